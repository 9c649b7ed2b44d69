/*
 * Checks that the sRGB transfer functions undo each other on a 0 to 255 scale, and the Rec. 709
 * luminance weights.
 */
#include "image/color_transfer.h"

#include <gtest/gtest.h>

TEST(ColorTransfer, SrgbAndLinearAreInverse)
{
    EXPECT_FLOAT_EQ(srgb_to_linear(255.0f), 255.0f);
    EXPECT_FLOAT_EQ(srgb_to_linear(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear_to_srgb(255.0f), 255.0f);
    // 10 and 10.5 straddle the standard's switch from linear to power segment, at 0.04045 x 255 =
    // 10.3.
    for (float v : {1.0f, 10.0f, 10.5f, 64.0f, 128.0f, 200.0f, 254.0f})
        EXPECT_NEAR(linear_to_srgb(srgb_to_linear(v)), v, 1e-3) << v;
    EXPECT_NEAR(srgb_to_linear(128.0f), 55.0f, 0.1f);
}

TEST(ColorTransfer, Luminance709WeighsGreenMost)
{
    const unsigned char green[3] = {0, 255, 0};
    EXPECT_NEAR(luminance_709(0, green), 0.715158f * 255, 1e-3);
    EXPECT_EQ(luminance_709(1, green), 0.0f);
    const unsigned char white[3] = {255, 255, 255};
    EXPECT_NEAR(luminance_709(0, white), 255.0f, 1e-2);
}
