// Grey maps: HSV of a pixel, the value map and saturation mask, and grey by lightness or by
// luminance.

#include <gtest/gtest.h>

#include "image/color_models.h"
#include "ops_test_images.h"

namespace {

using ops_test::level;
using ops_test::make_flat_rgb;
using ops_test::pixel;

// Hue is a fraction of a full turn, so green sits at 1/3 and blue at 2/3. Grey and black have no
// hue of their own, and the expected result there is 0 for both hue and saturation.
TEST(GreyMaps, PixelToHsvOfPrimariesAndGrey)
{
    struct Case {
        BYTE rgb[3];
        double hue, saturation, value;
    };
    const Case cases[] = {
        {{255, 0, 0}, 0.0, 1.0, 1.0},
        {{0, 255, 0}, 1.0 / 3, 1.0, 1.0},
        {{0, 0, 255}, 2.0 / 3, 1.0, 1.0},
        // Magenta: red is the maximum and (G - B) / delta is -1, so the hue wraps to 5/6.
        {{255, 0, 255}, 5.0 / 6, 1.0, 1.0},
        {{128, 128, 128}, 0.0, 0.0, 128 / 255.0},
        {{0, 0, 0}, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // Starting at -1, outside the 0 to 1 range of the results, makes a component that is left
        // unwritten fail even where 0 is expected.
        double h = -1, s = -1, v = -1;
        PixelToHsv(c.rgb, h, s, v);
        // The bytes are cast to int so that a failure prints numbers instead of characters.
        EXPECT_NEAR(h, c.hue, 1e-12) << int(c.rgb[0]) << " " << int(c.rgb[1]) << " " << int(c.rgb[2]);
        EXPECT_NEAR(s, c.saturation, 1e-12);
        EXPECT_NEAR(v, c.value, 1e-12);
    }
}

TEST(GreyMaps, ValueMapAndSaturationMask)
{
    struct Case {
        COLORREF colour;
        int value, saturation;
    };
    // The value is the largest channel. Black has a largest channel of 0, which would be the
    // divisor of the saturation, and must still give 0.
    const Case cases[] = {
        {RGB(10, 200, 30), 200, 243}, // (200 - 10) / 200 x 255.999 = 243.2
        {RGB(255, 0, 0), 255, 255},
        {RGB(90, 90, 90), 90, 0},
        {RGB(0, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        auto image = make_flat_rgb(3, 2, c.colour);
        // An alpha of 77 lets the checks below tell the value map, which keeps it, from the mask,
        // which has none.
        image->CreateAlpha(77);
        std::unique_ptr<CDibImage> value(image->CreateValueMap());
        std::unique_ptr<CDibImage> mask(image->CreateSaturationMask());
        ASSERT_TRUE(value && mask);
        EXPECT_EQ(pixel(*value, 2, 1), RGB(c.value, c.value, c.value));
        EXPECT_EQ(value->GetAlpha(1, 1), 77); // the alpha comes along
        EXPECT_EQ(mask->GetBitCount(), 8);
        EXPECT_FALSE(mask->HasAlpha());
        EXPECT_EQ(level(*mask, 2, 1), c.saturation);
    }
    // A grey source gives neither map: both calls return null.
    auto grey = ops_test::make_grey(2, 2, [](int, int) { return 9; });
    EXPECT_EQ(grey->CreateValueMap(), nullptr);
    EXPECT_EQ(grey->CreateSaturationMask(), nullptr);
}

TEST(GreyMaps, DesaturateByLightnessAndByLuminance)
{
    struct Case {
        COLORREF colour;
        int lightness, luminance;
    };
    // Lightness is the mean of the largest and smallest channel, rounded down: (255 + 0) / 2 = 127
    // for each primary. Luminance weighs the channels unequally, so green comes out brightest.
    const Case cases[] = {
        {RGB(255, 0, 0), 127, 54},
        {RGB(0, 255, 0), 127, 182},
        {RGB(0, 0, 255), 127, 18},
        {RGB(40, 40, 40), 40, 40},
        {RGB(255, 255, 255), 255, 255},
    };
    for (const Case& c : cases) {
        // Each conversion changes its image in place, so each gets a fresh one.
        auto a = make_flat_rgb(2, 2, c.colour);
        auto b = make_flat_rgb(2, 2, c.colour);
        ASSERT_TRUE(a->DesaturateLightness(nullptr, 0));
        ASSERT_TRUE(b->DesaturateLuminance(nullptr, 0));
        EXPECT_EQ(pixel(*a, 1, 1), RGB(c.lightness, c.lightness, c.lightness));
        EXPECT_EQ(pixel(*b, 1, 1), RGB(c.luminance, c.luminance, c.luminance));
    }
}

} // namespace
