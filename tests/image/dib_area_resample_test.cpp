/*
 * Checks area resampling of 24-bit rows on images small enough to work out by hand. The weights
 * are tested first, then the shrinking and enlarging that blend pixels by covered area, then sizes
 * that go the wrong way. GreyRows packs a table of values into padded rows and Blues unpacks the
 * result for comparison.
 */
#include "image/dib_area_resample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of grey 24-bit pixels, each row padded to 4 bytes; the pad bytes hold 0xEE.
std::vector<BYTE> GreyRows(const std::vector<std::vector<int>>& values)
{
    // The first row sets the width, so there must be at least one row and the others must be as
    // long.
    const int width = static_cast<int>(values[0].size());
    // Rounds up to a multiple of 4: two pixels take 6 bytes and get a stride of 8.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> rows(static_cast<std::size_t>(stride) * values.size(), 0xEE);
    for (std::size_t y = 0; y < values.size(); ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                rows[y * stride + 3 * x + k] = static_cast<BYTE>(values[y][x]);
    return rows;
}

// The blue values of rows of `width` pixels.
std::vector<std::vector<int>> Blues(const std::vector<BYTE>& rows, int width, int height)
{
    // Has to round as GreyRows does, or rows after the first would be read from the wrong offset.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::vector<int>> values(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values[y][x] = rows[y * stride + 3 * x];
    return values;
}

// There is one weight pair for each of the n finer elements. w0 is the share in the current coarse
// element and w1 the share in the next; 0 means the element ends inside, -1 that it ends exactly
// on the border. In 3 onto 2 an element covers 2/3 of a target, so the middle one gives 1/3 to
// each side.
TEST(AreaResample, WeightsSplitElementsAtTheBorders)
{
    const struct {
        const char* name;
        int n, m;
        bool shrink;
        std::vector<AreaWeight> expected;
    } rows[] = {
        {"4 onto 2", 4, 2, true, {{0.5f, 0}, {0.5f, -1}, {0.5f, 0}, {0.5f, -1}}},
        {"3 onto 2", 3, 2, true, {{2 / 3.0f, 0}, {1 / 3.0f, 1 / 3.0f}, {2 / 3.0f, -1}}},
        {"3 over 2", 3, 2, false, {{1, 0}, {0.5f, 0.5f}, {1, -1}}},
        {"1 onto 1", 1, 1, true, {{1, -1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<AreaWeight> weights = area_weights(row.n, row.m, row.shrink);
        ASSERT_EQ(weights.size(), row.expected.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            EXPECT_FLOAT_EQ(weights[i].w0, row.expected[i].w0) << i;
            EXPECT_FLOAT_EQ(weights[i].w1, row.expected[i].w1) << i;
        }
    }
}

// In the first row the left target pixel averages 10, 20, 50 and 60 to 35. In 3 to 2 the left one
// is 0 x 2/3 + 90 x 1/3 = 30.
TEST(AreaResample, ShrinkingAveragesTheCoveredArea)
{
    const struct {
        const char* name;
        std::vector<std::vector<int>> source;
        int dw, dh;
        std::vector<std::vector<int>> expected;
    } rows[] = {
        {"4 x 2 to 2 x 1", {{10, 20, 30, 40}, {50, 60, 70, 80}}, 2, 1, {{35, 55}}},
        {"3 to 2 shares the middle pixel", {{0, 90, 180}}, 2, 1, {{30, 150}}},
        {"same size copies", {{1, 2, 3}, {4, 5, 6}}, 3, 2, {{1, 2, 3}, {4, 5, 6}}},
        {"4 rows to 2", {{8}, {16}, {100}, {200}}, 1, 2, {{12}, {150}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> src = GreyRows(row.source);
        // GreyRows is used here just to get a zeroed buffer with the right stride.
        std::vector<BYTE> dst = GreyRows(std::vector<std::vector<int>>(row.dh, std::vector<int>(row.dw)));
        ASSERT_TRUE(area_shrink_rgb(src.data(), static_cast<int>(row.source[0].size()),
                                    static_cast<int>(row.source.size()), dst.data(), row.dw, row.dh));
        EXPECT_EQ(Blues(dst, row.dw, row.dh), row.expected);
    }
}

// The centre of the 3 x 3 result overlaps all four source pixels equally: (0 + 100 + 200 + 40) / 4
// = 85.
TEST(AreaResample, EnlargingBlendsTheOverlappedPixels)
{
    const struct {
        const char* name;
        std::vector<std::vector<int>> source;
        int dw, dh;
        std::vector<std::vector<int>> expected;
    } rows[] = {
        {"2 to 3", {{0, 100}}, 3, 1, {{0, 50, 100}}},
        {"2 x 2 to 3 x 3", {{0, 100}, {200, 40}}, 3, 3, {{0, 50, 100}, {100, 85, 70}, {200, 120, 40}}},
        {"1 to 4 repeats", {{77}}, 4, 1, {{77, 77, 77, 77}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> src = GreyRows(row.source);
        std::vector<BYTE> dst = GreyRows(std::vector<std::vector<int>>(row.dh, std::vector<int>(row.dw)));
        ASSERT_TRUE(area_enlarge_rgb(src.data(), static_cast<int>(row.source[0].size()),
                                     static_cast<int>(row.source.size()), dst.data(), row.dw, row.dh));
        EXPECT_EQ(Blues(dst, row.dw, row.dh), row.expected);
    }
}

TEST(AreaResample, WrongWaySizesAreRefused)
{
    BYTE pixels[64] = {};
    EXPECT_FALSE(area_shrink_rgb(pixels, 2, 2, pixels, 3, 2));
    EXPECT_FALSE(area_shrink_rgb(pixels, 2, 2, pixels, 0, 1));
    EXPECT_FALSE(area_enlarge_rgb(pixels, 2, 2, pixels, 1, 2));
    EXPECT_FALSE(area_enlarge_rgb(pixels, 0, 2, pixels, 2, 2));
}

} // namespace
