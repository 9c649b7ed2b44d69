/*
 * Checks the median, smoothing and oil paint filters of CDibImage against results worked out the
 * slow way. For the two rank filters, window gathers one channel around a pixel, median_of or
 * smooth_of picks a value from it, and expect_rank_filtered compares that with the filtered image
 * pixel by pixel. The filters change the image in place, so these tests copy it or its bytes first
 * and take the expected values from that copy. Oil paint is checked on small hand-made
 * neighbourhoods and by which rows and columns it leaves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "document_ops_fixture.h"
#include "image/DibImage.h"

using namespace ops_test;

namespace {

// The window of side n as stated, shifted inward at the edges: channel `shift` (0 red, 8
// green, 16 blue) of each pixel, rows top to bottom, columns left to right.
std::vector<int> window(const CDibImage& image, int x, int y, int n, int shift)
{
    // The window moves inward rather than shrinking, so it holds n * n values even in a corner.
    // With 8 rows and n = 5, y = 7 gives min(5, 3) = 3, hence rows 3 to 7. This needs n to be no
    // larger than either side; otherwise the start turns negative.
    const int t = std::min(std::max(y - n / 2, 0), image.GetHeight() - n);
    const int c = std::min(std::max(x - n / 2, 0), image.GetWidth() - n);
    std::vector<int> values;
    for (int r = t; r < t + n; ++r)
        for (int i = c; i < c + n; ++i)
            values.push_back(int((pixel(image, i, r) >> shift) & 0xFF));
    return values;
}

// Index size / 2 is the upper middle for an even count: the third smallest of 4, the fifth of 9.
// The vector comes by value because sorting reorders it.
int median_of(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Smooth's walk over the sorted window, as stated.
int smooth_of(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    const int len = int(v.size());
    // A single value has no neighbour to walk to; the loop below would end at k = 1, past the end.
    if (len == 1)
        return v[0];
    const int value = v[len / 2], lo = v[0], hi = v[len - 1];
    int k;
    // A median equal to the minimum moves up to the first larger value: 5, 5, 5, 9 has median 5
    // and gives 9. In a flat window k stops at the last index, which holds the same value.
    if (value == lo) {
        for (k = 1; k < len - 1 && v[k] == lo; ++k) {
        }
        return v[k];
    }
    // The mirror case walks down: 0, 7, 7, 7 has median 7, equal to the maximum, and gives 0.
    if (value == hi) {
        for (k = len - 2; k > 0 && v[k] == hi; --k) {
        }
        return v[k];
    }
    return value;
}

// Few distinct levels, so that windows repeat their extremes.
COLORREF speckled(int x, int y)
{
    const COLORREF n = noisy(x, y);
    return RGB(GetRValue(n) % 3 * 100, GetGValue(n) % 4 * 60, GetBValue(n) % 5 * 50);
}

using RankFn = std::function<int(std::vector<int>)>;

// The ASSERT leaves only this helper at the first differing pixel; the calling test carries on
// with its next checks.
void expect_rank_filtered(const CDibImage& before, const CDibImage& after, int n, const RankFn& f)
{
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x) {
            // Each channel is ranked on its own, so the expected colour need not occur in the
            // window.
            const COLORREF expected =
                RGB(f(window(before, x, y, n, 0)), f(window(before, x, y, n, 8)),
                    f(window(before, x, y, n, 16)));
            ASSERT_EQ(pixel(after, x, y), expected) << x << "," << y;
        }
}

} // namespace

TEST(RankFilters, MedianAndSmoothMatchTheSortedWindows)
{
    struct Case {
        const char* name;
        bool smooth;
        unsigned radius;
        COLORREF (*colour)(int, int);
    };
    const Case cases[] = {
        {"median radius 1 (2 x 2)", false, 1, noisy}, {"median radius 2", false, 2, noisy},
        {"median radius 4", false, 4, speckled},      {"smooth radius 0", true, 0, noisy},
        {"smooth radius 1", true, 1, speckled},       {"smooth radius 2", true, 2, speckled},
        {"smooth radius 3", true, 3, noisy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides exceed the largest window here, 5 for radius 4, as the reference window
        // requires.
        auto image = make_rgb(11, 8, c.colour);
        const CDibImage before(*image, TRUE);
        RecordingProgress progress;
        ASSERT_TRUE(c.smooth ? image->Smooth(c.radius, &progress)
                             : image->Median(c.radius, &progress));
        // The window side is radius + 1, so radius 0 looks at the pixel alone and must leave it
        // unchanged.
        expect_rank_filtered(before, *image, int(c.radius) + 1,
                             c.smooth ? RankFn(smooth_of) : RankFn(median_of));
        EXPECT_TRUE(followed_row_scheme(progress, 8));
    }
}

TEST(RankFilters, MedianOfTwoByTwoTakesTheThirdSmallestFromAboveAndLeft)
{
    // Rows y - 1 and y, columns x - 1 and x: at (2, 2) the window holds 10, 20, 30 and 40.
    auto image = make_flat_rgb(4, 4, grey(0));
    image->SetPixelRGB(1, 1, grey(10));
    image->SetPixelRGB(2, 1, grey(40));
    image->SetPixelRGB(1, 2, grey(30));
    image->SetPixelRGB(2, 2, grey(20));
    // A window reaching down and right would hold 20, 0, 0 and 250 and give 20 instead of 30.
    image->SetPixelRGB(3, 3, grey(250)); // below and right: never in (2, 2)'s window
    ASSERT_TRUE(image->Median(1));
    EXPECT_EQ(pixel(*image, 2, 2), grey(30));
    // Channels come from different pixels.
    auto mixed = make_rgb(2, 2, [](int x, int) { return x ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    ASSERT_TRUE(mixed->Median(1));
    // Red and blue each read 0, 0, 255, 255 once sorted, and index 2 is 255 for both, a colour
    // neither column had.
    EXPECT_EQ(pixel(*mixed, 1, 1), RGB(255, 0, 255));
}

TEST(RankFilters, AlphaIsFilteredUnlessKept)
{
    for (BOOL keep : {FALSE, TRUE}) {
        SCOPED_TRACE(keep);
        auto image = make_flat_rgb(6, 6, grey(9));
        image->CreateAlpha(255);
        image->SetAlpha(3, 3, 0);
        ASSERT_TRUE(image->Median(2, nullptr, keep));
        // The 3 x 3 window holds eight 255s and one 0, so filtering lifts the transparent pixel to
        // 255, while keeping alpha leaves its 0.
        EXPECT_EQ(image->GetAlpha(3, 3), keep ? 0 : 255);
    }
    // Smooth treats alpha as a colour: a window whose median is its maximum takes the next
    // smaller value, here the one transparent pixel.
    auto image = make_flat_rgb(6, 6, grey(9));
    image->CreateAlpha(255);
    image->SetAlpha(3, 3, 0);
    ASSERT_TRUE(image->Smooth(2));
    EXPECT_EQ(image->GetAlpha(2, 2), 0);
    // The corner's window is shifted to rows and columns 0 to 2 and misses (3, 3), so it is flat
    // and stays 255.
    EXPECT_EQ(image->GetAlpha(0, 0), 255);
    EXPECT_EQ(pixel(*image, 2, 2), grey(9));
}

TEST(RankFilters, ImagesSmallerThanTheWindowStayAndSucceed)
{
    auto image = make_rgb(3, 7, noisy);
    const auto before = bytes_of(*image);
    // Windows of side 4 and 6 do not fit a width of 3. That counts as success with nothing
    // changed, unlike the image without pixels below, which fails.
    EXPECT_TRUE(image->Median(3));
    EXPECT_TRUE(image->Smooth(5));
    EXPECT_EQ(bytes_of(*image), before);
    CDibImage empty;
    EXPECT_FALSE(empty.Median(1));
    EXPECT_FALSE(empty.OilPaint(1));
}

TEST(OilPaint, ColourOfTheFirstPixelToReachTheLargestCount)
{
    struct Case {
        const char* name;
        int radius;
        std::vector<std::pair<POINT, COLORREF>> pixels; // on a 5 x 5 grey 50 image
        COLORREF expected;                              // at (2, 2)
    };
    // Radius 1 visits above, below, left, centre, right.
    const Case cases[] = {
        {"all luminances differ: the pixel above wins",
         1,
         {{{2, 1}, grey(10)},
          {{2, 3}, grey(20)},
          {{1, 2}, grey(30)},
          {{2, 2}, grey(40)},
          {{3, 2}, grey(60)}},
         grey(10)},
        {"two alike below and right beat one above",
         1,
         {{{2, 1}, grey(10)},
          {{2, 3}, RGB(90, 90, 90)},
          {{1, 2}, grey(30)},
          {{2, 2}, grey(40)},
          {{3, 2}, RGB(90, 90, 90)}},
         RGB(90, 90, 90)},
        {"equal luminance, other colour: the first to reach the count",
         1,
         {{{2, 1}, grey(10)},
          {{2, 3}, RGB(0, 0, 0)},
          {{1, 2}, RGB(1, 0, 0)},
          {{2, 2}, grey(40)},
          {{3, 2}, grey(70)}},
         RGB(1, 0, 0)},
        {"radius 0 keeps the pixel", 0, {{{2, 2}, grey(40)}, {{2, 1}, grey(10)}}, grey(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Six rows put (2, 2) inside rows 1 to 3, the ones radius 1 processes.
        auto image = make_flat_rgb(5, 6, grey(50));
        for (const auto& [at, colour] : c.pixels)
            image->SetPixelRGB(at.x, at.y, colour);
        ASSERT_TRUE(image->OilPaint(c.radius));
        EXPECT_EQ(pixel(*image, 2, 2), c.expected);
    }
}

TEST(OilPaint, ProcessesOnlyRowsAAndBelowWithAWiderBottomMargin)
{
    // Radius 1 on 6 rows: rows 1 .. 3 change, row 4 does not; columns 1 .. 3 of 5.
    auto image = make_rgb(5, 6, noisy);
    const CDibImage before(*image, TRUE);
    RecordingProgress progress;
    ASSERT_TRUE(image->OilPaint(1, &progress));
    int changedInside = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x) {
            // Spells out the area radius 1 may touch; every pixel outside it must equal the copy.
            const bool processed = y >= 1 && y <= 3 && x >= 1 && x <= 3;
            if (processed) {
                // A processed pixel may happen to keep its colour, so changes are counted and one
                // is enough.
                changedInside += pixel(*image, x, y) != pixel(before, x, y);
                continue;
            }
            EXPECT_EQ(pixel(*image, x, y), pixel(before, x, y)) << x << "," << y;
        }
    EXPECT_GT(changedInside, 0);
    // Progress is expected for the full height of 6, not just for the three processed rows.
    EXPECT_TRUE(followed_row_scheme(progress, 6));

    // 2a + 1 rows: nothing to process.
    auto low = make_rgb(9, 5, noisy);
    const auto lowBefore = bytes_of(*low);
    ASSERT_TRUE(low->OilPaint(2));
    EXPECT_EQ(bytes_of(*low), lowBefore);
}
