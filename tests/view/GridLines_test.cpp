#include "view/GridLines.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLines, SpacingTable)
{
    struct Case {
        float size;
        int unit;
        float dpi, zoom, expected;
    };
    const Case cases[] = {
        {10.0f, 0, 72.0f, 1.0f, 10.0f}, {0.0f, 0, 72.0f, 1.0f, 10.0f}, // 0 falls back to 10
        {1.0f, 1, 72.0f, 1.0f, 72.0f},  {2.54f, 2, 100.0f, 1.0f, 100.0f},
        {1.0f, 1, 0.0f, 2.0f, 2.0f},    // no resolution: pixels
        {0.5f, 0, 72.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GridScreenSpacing(c.size, c.unit, c.dpi, c.zoom), c.expected, 1e-4)
            << c.size << " unit " << c.unit;
}

TEST(GridLines, NoLinesUnlessSpacingAboveOnePixel)
{
    EXPECT_TRUE(GridLinePositions(0, 0, 100, 1.0f).empty());
    // fsize 0.5 at 400 %: a line on every second screen pixel
    EXPECT_EQ(GridLinePositions(0, 0, 8, 2.0f), (std::vector<int>{-1, 1, 3, 5}));
}

TEST(GridLines, PositionsFollowTheImageWhenScrolled)
{
    // Lines every 10 screen pixels from the image edge; the drawn part starts 25 pixels in.
    EXPECT_EQ(GridLinePositions(25, 0, 30, 10.0f), (std::vector<int>{4, 14, 24}));
    // The image starts 5 pixels into the area.
    EXPECT_EQ(GridLinePositions(0, 5, 20, 10.0f), (std::vector<int>{4, 14}));
    // Fractional spacing accumulates in hundredths.
    EXPECT_EQ(GridLinePositions(0, 0, 10, 2.5f), (std::vector<int>{-1, 1, 4, 6}));
}

} // namespace
