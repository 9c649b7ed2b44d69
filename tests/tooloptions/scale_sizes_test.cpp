/*
 * Checks the arithmetic that expresses a start size and a new size in pixels, percent, inches and
 * centimetres. ShowBox takes both sizes from box corners, SetTyped replaces the new size of one
 * axis, and FollowAspect then derives the other axis from it.
 */
#include "tooloptions/ScaleSizes.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleSizes, ABoxShowsInEveryUnit)
{
    ScaleSizes sizes(72);
    // The first four numbers are the start box, 100 by 50, and the last four the new one, 150 by
    // 75. At 72 pixels per inch, 150 pixels are 2.083 inches, and times 2.54 that is 5.292 cm.
    sizes.ShowBox(10, 20, 110, 70, 10, 20, 160, 95);
    EXPECT_EQ(sizes.StartLabel(SCALE_AXIS_WIDTH), "100");
    EXPECT_EQ(sizes.StartLabel(SCALE_AXIS_HEIGHT), "50");
    const struct {
        int unit;
        const char* text;
    } fields[] = {{SCALE_UNIT_PIXELS, "150"},
                  {SCALE_UNIT_PERCENT, "150.000"},
                  {SCALE_UNIT_INCHES, "2.083"},
                  {SCALE_UNIT_CM, "5.292"}};
    for (const auto& f : fields)
        EXPECT_EQ(sizes.FieldText(SCALE_AXIS_WIDTH, f.unit), f.text) << f.unit;
    EXPECT_EQ(sizes.FieldText(SCALE_AXIS_HEIGHT, SCALE_UNIT_PERCENT), "150.000");
    EXPECT_NEAR(sizes.Start(SCALE_AXIS_WIDTH, SCALE_UNIT_INCHES), 1.389, 5e-4);
    EXPECT_NEAR(sizes.Start(SCALE_AXIS_WIDTH, SCALE_UNIT_CM), 3.528, 5e-4);
}

TEST(ScaleSizes, TypedSizesAndTheKeptAspect)
{
    ScaleSizes sizes(72);
    sizes.ShowBox(0, 0, 101, 50, 0, 0, 101, 50);
    sizes.SetTyped(SCALE_AXIS_WIDTH, SCALE_UNIT_PERCENT, 50);
    // Half of 101 is kept as 50.5, though the pixel field shows a whole number.
    EXPECT_DOUBLE_EQ(sizes.NewPixels(SCALE_AXIS_WIDTH), 50.5);
    EXPECT_EQ(sizes.FieldText(SCALE_AXIS_WIDTH, SCALE_UNIT_PIXELS), "50");

    sizes.ShowBox(0, 0, 100, 50, 0, 0, 100, 50);
    sizes.SetTyped(SCALE_AXIS_WIDTH, SCALE_UNIT_PIXELS, 133);
    sizes.FollowAspect(SCALE_AXIS_HEIGHT, SCALE_UNIT_PIXELS);
    // A width of 133 from 100 scales the height of 50 to 66.5, which is held as 67 whole pixels.
    EXPECT_DOUBLE_EQ(sizes.NewPixels(SCALE_AXIS_HEIGHT), 67);
    EXPECT_EQ(sizes.FieldText(SCALE_AXIS_HEIGHT, SCALE_UNIT_PIXELS), "67");
    sizes.SetTyped(SCALE_AXIS_WIDTH, SCALE_UNIT_INCHES, 2);
    EXPECT_DOUBLE_EQ(sizes.NewPixels(SCALE_AXIS_WIDTH), 144);
    // Two inches are 144 pixels, so the percentage is 144 of the 100 pixel start; FollowAspect
    // then gives half of 144, 72.
    EXPECT_DOUBLE_EQ(sizes.New(SCALE_AXIS_WIDTH, SCALE_UNIT_PERCENT), 2 * 100 / (100.0 / 72));
    sizes.FollowAspect(SCALE_AXIS_HEIGHT, SCALE_UNIT_CM);
    EXPECT_DOUBLE_EQ(sizes.NewPixels(SCALE_AXIS_HEIGHT), 72);
}

TEST(ScaleSizes, AZeroStartOrResolutionDividesAsOne)
{
    ScaleSizes sizes(0);
    EXPECT_EQ(sizes.PixelsPerInch(), 1);
    // The start box is empty and the new one is 20 by 10. With the start size taken as 1, these
    // come out as 2000 and 1000 percent, and the typed 3 pixels as 300.
    sizes.ShowBox(5, 5, 5, 5, 5, 5, 25, 15);
    EXPECT_DOUBLE_EQ(sizes.New(SCALE_AXIS_WIDTH, SCALE_UNIT_PERCENT), 2000);
    EXPECT_DOUBLE_EQ(sizes.New(SCALE_AXIS_HEIGHT, SCALE_UNIT_PERCENT), 1000);
    sizes.SetTyped(SCALE_AXIS_HEIGHT, SCALE_UNIT_PIXELS, 3);
    EXPECT_DOUBLE_EQ(sizes.New(SCALE_AXIS_HEIGHT, SCALE_UNIT_PERCENT), 300);
}

} // namespace
