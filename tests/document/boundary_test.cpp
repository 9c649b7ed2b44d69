/*
 * Traces the outline of an 8-bit mask as horizontal and vertical segments, and sorts such segments
 * into closed outlines. Coordinates name pixel edges, so a pixel at (3, 4) is bounded by x = 3 and
 * 4 and y = 4 and 5. Tracing can look inside a rectangle or at everything around it, and its
 * segments always run towards larger coordinates. Sorting takes these segments, turns some round
 * so that each begins where the previous one ended, and puts a separator after each group.
 */
#include "document/selection/boundary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {

// An 8-bit mask of the size with the given values set.
struct MaskFixture {
    CDibImage image;
    MaskFixture(int width, int height) { EXPECT_TRUE(image.CreateGrayDIB(width, height)); }
    void Set(int x, int y, BYTE value) { image.SetPixel(x, y, value); }
    // Fills a half-open rectangle: x2 and y2 themselves stay untouched.
    void Fill(int x1, int y1, int x2, int y2, BYTE value = 255)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                Set(x, y, value);
    }
    // Traces the whole image through a region and returns the segments as a vector. The array from
    // the tracer is owned here and released with delete[] once copied.
    std::vector<BoundarySegment> Trace(int type, int x1, int y1, int x2, int y2)
    {
        PixelRegion region;
        pixel_region_attach_image(&region, &image, 0, 0, image.GetWidth(), image.GetHeight(),
                                  false);
        int count = -1;
        std::unique_ptr<BoundarySegment[]> segments(
            boundary_find_segments(&region, &count, type, x1, y1, x2, y2));
        // No segments must mean a null array and a count of 0 together; the copy below then runs
        // over an empty range. Starting the count at -1 reveals a tracer that never sets it.
        EXPECT_EQ(segments == nullptr, count == 0);
        return {segments.get(), segments.get() + count};
    }
};

bool Same(const BoundarySegment& s, int x1, int y1, int x2, int y2, int open)
{
    return s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2 && s.open == open;
}

// Total edge length of the segments, and whether each is horizontal or vertical in order.
int Perimeter(const std::vector<BoundarySegment>& segments)
{
    int length = 0;
    for (const auto& s : segments) {
        // A segment lies along exactly one axis and has a positive length, so the sum below needs
        // no absolute values.
        EXPECT_TRUE((s.y1 == s.y2 && s.x1 < s.x2) || (s.x1 == s.x2 && s.y1 < s.y2));
        length += (s.x2 - s.x1) + (s.y2 - s.y1);
    }
    return length;
}

TEST(BoundaryTrace, SinglePixelGivesTopLeftRightBottom)
{
    MaskFixture mask(8, 8);
    mask.Set(3, 4, 255);
    const auto segments = mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 8, 8);
    ASSERT_EQ(segments.size(), 4u);
    // The open flag is 1 on the top and left edges, where the inside begins, and 0 on the right
    // and bottom edges, where it ends.
    EXPECT_TRUE(Same(segments[0], 3, 4, 4, 4, 1));
    EXPECT_TRUE(Same(segments[1], 3, 4, 3, 5, 1));
    EXPECT_TRUE(Same(segments[2], 4, 4, 4, 5, 0));
    EXPECT_TRUE(Same(segments[3], 3, 5, 4, 5, 0));
}

TEST(BoundaryTrace, InsideStartsAt128)
{
    MaskFixture mask(4, 1);
    mask.Set(1, 0, 127);
    EXPECT_TRUE(mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 4, 1).empty());
    mask.Set(1, 0, 128);
    EXPECT_EQ(mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 4, 1).size(), 4u);
}

TEST(BoundaryTrace, BoundsThatLeaveNothingGiveNoSegments)
{
    MaskFixture mask(6, 6);
    mask.Fill(1, 1, 5, 5);
    // Ignoring a rectangle that covers the whole mask leaves nothing to trace, and so does staying
    // within a rectangle of no size.
    EXPECT_TRUE(mask.Trace(BOUNDARY_IGNORE_BOUNDS, 0, 0, 6, 6).empty());
    EXPECT_TRUE(mask.Trace(BOUNDARY_WITHIN_BOUNDS, 3, 3, 3, 3).empty());
}

TEST(BoundaryTrace, RunTouchingTheLastColumnClosesAfterIt)
{
    MaskFixture mask(5, 1);
    mask.Fill(3, 0, 5, 1);
    const auto segments = mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 5, 1);
    ASSERT_EQ(segments.size(), 4u);
    // The run fills columns 3 and 4, the last of the mask, so its right edge lies at x = 5, one
    // past the final column.
    EXPECT_TRUE(Same(segments[2], 5, 0, 5, 1, 0));
}

TEST(BoundaryTrace, IgnoreBoundsKeepsTheOutlineOutsideTheRectangle)
{
    // A 10 x 10 square cut at x = 25: the part right of the cut, closed along it.
    MaskFixture mask(100, 100);
    mask.Fill(20, 20, 30, 30);
    const auto outer = mask.Trace(BOUNDARY_IGNORE_BOUNDS, 0, 0, 25, 100);
    const auto inner = mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 25, 100);
    // The cut splits the square into two pieces of 5 x 10, each with a perimeter of 2 * (5 + 10) =
    // 30, counting the new edge along x = 25.
    EXPECT_EQ(Perimeter(outer), 30);
    EXPECT_EQ(Perimeter(inner), 30);
    for (const auto& s : outer)
        EXPECT_GE(s.x1, 25);
    for (const auto& s : inner)
        EXPECT_LE(s.x2, 25);
}

// Every segment of a mask with long runs, short runs and values either side of 128, traced
// within a rectangle and around one, pinned as one number.
TEST(BoundaryTrace, SegmentsOfAMixedMask)
{
    MaskFixture mask(203, 61);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 203; ++x) {
            // The product wraps in unsigned arithmetic, which is well defined, so its top eight
            // bits give the same 0 to 255 pattern on each run.
            const unsigned noise = (unsigned(x * 7919 + y * 104729) * 2654435761u) >> 24;
            // Divides the mask into a chequerboard of blocks 37 wide and 9 high, alternating
            // between the two kinds of content.
            const bool longRun = (x / 37 + y / 9) % 2 == 0;
            // Long-run blocks hold 120 to 135, on both sides of the threshold of 128. The others
            // are mostly 0, with scattered values up to 39 * 6 = 234, of which those from 22 * 6 =
            // 132 upwards count as inside.
            mask.Set(x, y, BYTE(longRun ? 120 + (noise & 15) : (noise < 40 ? noise * 6 : 0)));
        }
    mask.Fill(150, 20, 203, 45);
    struct Case {
        int type, x1, y1, x2, y2;
        std::uint64_t digest;
    };
    // The first and last digests are equal, because ignoring an empty rectangle must give the same
    // segments as tracing the full mask.
    const Case cases[] = {
        {BOUNDARY_WITHIN_BOUNDS, 0, 0, 203, 61, 3918051968459780220u},
        {BOUNDARY_WITHIN_BOUNDS, 13, 5, 190, 50, 958522147483095968u},
        {BOUNDARY_IGNORE_BOUNDS, 40, 10, 171, 33, 12666716195989314760u},
        {BOUNDARY_IGNORE_BOUNDS, 0, 0, 0, 0, 3918051968459780220u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.x1 << "," << c.y1);
        // Each number is mixed in by xor and then a multiplication that wraps at 64 bits, so the
        // digest depends on the order of the segments as well as their values. A change in tracing
        // order alone fails this test.
        std::uint64_t hash = 1469598103934665603ull;
        for (const BoundarySegment& s : mask.Trace(c.type, c.x1, c.y1, c.x2, c.y2))
            for (int v : {s.x1, s.y1, s.x2, s.y2, s.open}) {
                hash ^= std::uint64_t(unsigned(v));
                hash *= 1099511628211ull;
            }
        EXPECT_EQ(hash, c.digest);
    }
}

TEST(BoundarySort, SinglePixelIsOneClosedGroup)
{
    MaskFixture mask(4, 4);
    mask.Set(1, 1, 255);
    auto segments = mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 4, 4);
    int groups = 0;
    std::unique_ptr<BoundarySegment[]> sorted(
        boundary_sort(segments.data(), static_cast<int>(segments.size()), &groups));
    ASSERT_TRUE(sorted);
    EXPECT_EQ(groups, 1);
    // The four edges now form one walk: (1, 1), (2, 1), (2, 2), (1, 2) and back to (1, 1).
    // Reversing a segment swaps its ends but keeps its open flag.
    EXPECT_TRUE(Same(sorted[0], 1, 1, 2, 1, 1)); // top unchanged
    EXPECT_TRUE(Same(sorted[1], 2, 1, 2, 2, 0)); // right unchanged
    EXPECT_TRUE(Same(sorted[2], 2, 2, 1, 2, 0)); // bottom reversed
    EXPECT_TRUE(Same(sorted[3], 1, 2, 1, 1, 1)); // left reversed
    // Each group is followed by a separator of -1 coordinates, so the sorted array is longer than
    // the input: five entries for four segments.
    EXPECT_TRUE(Same(sorted[4], -1, -1, -1, -1, 0));
}

TEST(BoundarySort, FrameWithAHoleGivesTwoOutlines)
{
    MaskFixture mask(10, 10);
    mask.Fill(1, 1, 9, 9);
    mask.Fill(3, 3, 7, 7, 0);
    auto segments = mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 10, 10);
    // The outer square has sides of 8 and the hole sides of 4, which gives 32 + 16 = 48.
    EXPECT_EQ(Perimeter(segments), 4 * 8 + 4 * 4);
    int groups = 0;
    std::unique_ptr<BoundarySegment[]> sorted(
        boundary_sort(segments.data(), static_cast<int>(segments.size()), &groups));
    ASSERT_TRUE(sorted);
    ASSERT_EQ(groups, 2);
    // Each group closes on its first point; the outer one runs on x = 1 and 9, the hole's on
    // x = 3 and 7.
    int index = 0;
    std::vector<int> groupLengths;
    for (int g = 0; g < groups; ++g) {
        const BoundarySegment first = sorted[index];
        BoundarySegment last = first;
        int length = 0;
        // Real coordinates start at 0, so an x1 of -1 can only be the separator that ends the
        // group.
        for (; sorted[index].x1 != -1; ++index) {
            last = sorted[index];
            // Sorted segments may run backwards, so the lengths need absolute values here.
            length += std::abs(last.x2 - last.x1) + std::abs(last.y2 - last.y1);
        }
        ++index; // the separator
        EXPECT_EQ(last.x2, first.x1);
        EXPECT_EQ(last.y2, first.y1);
        groupLengths.push_back(length);
    }
    EXPECT_EQ(groupLengths, (std::vector<int>{32, 16}));
}

TEST(BoundarySort, EmptyInputGivesNothingWhateverCameBefore)
{
    MaskFixture mask(4, 4);
    mask.Set(1, 1, 255);
    mask.Trace(BOUNDARY_WITHIN_BOUNDS, 0, 0, 4, 4);
    // Starting from 7 shows that the sort writes the 0 itself; the trace before it checks that
    // earlier work leaves nothing behind.
    int groups = 7;
    EXPECT_EQ(boundary_sort(nullptr, 0, &groups), nullptr);
    EXPECT_EQ(groups, 0);
}

} // namespace
