/*
 * Turns polygon outlines into selection masks and compares the result with expected pixels. A
 * helper feeds polylines to one converter in order and returns the finished mask; another writes
 * that mask out as text runs, so a whole shape can be compared as one string. The remaining tests
 * probe single pixels of a self-overlapping outline and check which converter sizes are refused
 * and how null converters are handled.
 */
#include "document/selection/scan_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"

namespace {

// Lets a unique_ptr release the converter through its own free function on every way out of a
// scope.
struct ConverterDeleter {
    void operator()(ScanConverter* sc) const { scan_convert_free(sc); }
};
using ConverterPtr = std::unique_ptr<ScanConverter, ConverterDeleter>;

// Runs of equal non-zero values of each mask row, as "y: x1-x2=v ..." lines; empty rows left
// out.
std::string Runs(const CChannel& channel)
{
    const CDibImage* mask = channel.GetImage();
    std::string text;
    for (int y = 0; y < mask->GetHeight(); ++y) {
        std::string line;
        for (int x = 0; x < mask->GetWidth();) {
            const LONG v = mask->GetPixelValue(x, y);
            // Starts one past x, so each pass moves forward by at least one pixel even when the
            // next value differs.
            int end = x + 1;
            while (end < mask->GetWidth() && mask->GetPixelValue(end, y) == v)
                ++end;
            // Zero runs are skipped but still advance x. The end is printed inclusively, so pixels
            // 10 to 19 at 255 read "10-19=255".
            if (v)
                line += " " + std::to_string(x) + "-" + std::to_string(end - 1) + "=" +
                        std::to_string(v);
            x = end;
        }
        if (!line.empty())
            text += std::to_string(y) + ":" + line + "\n";
    }
    return text;
}

// The expected text for rows first..last each holding one run.
std::string Rows(int first, int last, int x1, int x2, int value)
{
    // Must match the run text character for character: Rows(11, 12, 10, 19, 255) gives "11:
    // 10-19=255" and "12: 10-19=255", each ending in a newline.
    std::string text;
    for (int y = first; y <= last; ++y)
        text += std::to_string(y) + ": " + std::to_string(x1) + "-" + std::to_string(x2) + "=" +
                std::to_string(value) + "\n";
    return text;
}

std::unique_ptr<CChannel> Convert(unsigned size, unsigned factor,
                                  const std::vector<std::vector<Vector2>>& polylines)
{
    ConverterPtr sc(scan_convert_new(size, size, factor));
    // The ASSERT macros need a function returning void, so the failure is recorded here and null
    // is returned for the caller to assert on.
    EXPECT_NE(sc, nullptr);
    if (!sc)
        return nullptr;
    // All polylines go into the same converter, where they continue one outline rather than
    // forming separate shapes.
    for (const auto& polyline : polylines)
        scan_convert_add_points(sc.get(), static_cast<unsigned>(polyline.size()),
                                polyline.data());
    // The mask is built before the converter is freed at the end of the scope, and the caller owns
    // the returned channel.
    return std::unique_ptr<CChannel>(scan_convert_to_mask(sc.get(), nullptr));
}

TEST(ScanConvert, PolygonsToMasks)
{
    const std::vector<Vector2> square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    struct Case {
        const char* name;
        unsigned factor;
        std::vector<std::vector<Vector2>> polylines;
        std::string expected;
    };
    // At factor 1 the square fills rows 11 to 20. At factor 2 it covers subrows 21 to 40, so rows
    // 10 and 20 each have one of two subrows filled and get 127, half of 255 rounded down.
    // Fractional points are cut to whole numbers, 20.99 to 20, which gives the plain square again.
    const Case cases[] = {
        // The top edge's crossings pair up with those of the sides into empty spans; the
        // bottom edge fills row 20.
        {"rectangle", 1, {square}, Rows(11, 20, 10, 19, 255)},
        {"rectangle supersampled", 2, {square},
         Rows(10, 10, 10, 19, 127) + Rows(11, 19, 10, 19, 255) + Rows(20, 20, 10, 19, 127)},
        {"rectangle as two joined polylines", 1,
         {{{10, 10}, {20, 10}}, {{20, 20}, {10, 20}}}, Rows(11, 20, 10, 19, 255)},
        {"closed explicitly", 1, {{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}},
         Rows(11, 20, 10, 19, 255)},
        {"triangle", 1, {{{10, 10}, {20, 10}, {15, 20}}},
         Rows(11, 12, 11, 18, 255) + Rows(13, 14, 12, 17, 255) + Rows(15, 16, 13, 16, 255) +
             Rows(17, 18, 14, 15, 255)},
        {"fractions never move an edge", 1, {{{10.9, 10.9}, {20.9, 10.2}, {20.5, 20.99}, {10.1, 20}}},
         Rows(11, 20, 10, 19, 255)},
        // Clamped onto rows and columns 0 .. 29: the last column never fills, and row 0
        // holds only the empty pairs of the top edge.
        {"points outside are clamped to the border", 1,
         {{{-5, -5}, {45, -5}, {45, 1e30}, {-1e30, 45}}}, Rows(1, 29, 0, 28, 255)},
        {"too few points give nothing", 1, {{{4, 4}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto channel = Convert(30, c.factor, c.polylines);
        // Holds for the single-point case too: it yields a full-sized mask with no filled pixels,
        // not null.
        ASSERT_NE(channel, nullptr);
        // The mask keeps the requested size whatever the supersampling factor is.
        EXPECT_EQ(channel->GetWidth(), 30);
        EXPECT_EQ(Runs(*channel), c.expected);
    }
}

// The fill is even-odd. The squares cover rows 1 to 10, columns 0 to 9, and rows 6 to 15, columns
// 5 to 14. Pixel (7, 8) lies in both and stays 0, while (2, 8) and (12, 8) lie in one and are
// filled. The diagonal between the corners is walked out and back, so its crossings cancel.
TEST(ScanConvert, FigureEightLeavesTheTwiceCoveredPartEmpty)
{
    // Two overlapping squares in one outline, joined corner to corner.
    const auto channel = Convert(30, 1, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                                         {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}});
    ASSERT_NE(channel, nullptr);
    const CDibImage* mask = channel->GetImage();
    struct Probe {
        int x, y, value;
    };
    for (const Probe p : {Probe{2, 3, 255}, Probe{7, 3, 255}, Probe{2, 8, 255},
                          Probe{7, 8, 0}, Probe{9, 9, 0}, Probe{12, 8, 255}, Probe{12, 12, 255},
                          Probe{7, 13, 255}, Probe{20, 20, 0}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(mask->GetPixelValue(p.x, p.y), p.value);
    }
}

TEST(ScanConvert, RefusesZeroAndOversizedConverters)
{
    EXPECT_EQ(scan_convert_new(0, 10, 1), nullptr);
    EXPECT_EQ(scan_convert_new(10, 0, 1), nullptr);
    EXPECT_EQ(scan_convert_new(10, 10, 0), nullptr);
    // 0x40000000 times 3 is 3221225472, beyond the range of a signed 32-bit integer.
    EXPECT_EQ(scan_convert_new(0x40000000u, 10, 3), nullptr);
    // Null converters and empty lists are ignored.
    scan_convert_add_points(nullptr, 1, nullptr);
    EXPECT_EQ(scan_convert_to_mask(nullptr, nullptr), nullptr);
    scan_convert_free(nullptr);
}

} // namespace
