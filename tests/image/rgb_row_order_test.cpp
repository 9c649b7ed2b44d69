/*
 * Checks the two routines that reorder the bytes of a pixel row, with a guard byte after each
 * output to catch writes past its end.
 */
#include "image/rgb_row_order.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Every width around the vector steps, with a guard byte after the row that must stay.
TEST(RgbRowOrder, SwapsRedAndBlueOfEveryPixelAndNothingBeyond)
{
    for (std::size_t width = 0; width <= 40; ++width) {
        // Width 0 leaves just the guard byte, which must survive too.
        std::vector<BYTE> row(3 * width + 1);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = BYTE(i * 37 + 5);
        std::vector<BYTE> expected = row;
        for (std::size_t x = 0; x < width; ++x)
            std::swap(expected[3 * x], expected[3 * x + 2]);
        swap_red_blue_row(row.data(), width);
        EXPECT_EQ(row, expected) << width;
    }
}

TEST(RgbRowOrder, SplitsRgbaIntoBgrAndAlpha)
{
    // Three pixels: 1, 2, 3, 4 becomes 3, 2, 1 in the colour row and 4 in the alpha row.
    const std::vector<BYTE> rgba = {1, 2, 3, 4, 10, 20, 30, 40, 255, 0, 128, 7};
    std::vector<BYTE> bgr(9 + 1, 0xEE);
    std::vector<BYTE> alpha(3 + 1, 0xEE);
    split_rgba_row(rgba.data(), 3, bgr.data(), alpha.data());
    EXPECT_EQ(bgr, (std::vector<BYTE>{3, 2, 1, 30, 20, 10, 128, 0, 255, 0xEE}));
    EXPECT_EQ(alpha, (std::vector<BYTE>{4, 40, 7, 0xEE}));
}

} // namespace
