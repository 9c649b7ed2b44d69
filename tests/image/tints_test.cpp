// Colorize, HSL adjustment, colour tune, multiplying two images, and the built-in pictures
// made into images.

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/hsl_convert.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "vector_levels.h"

using namespace ops_test;

namespace {

TEST(Colorize, MovesEachChannelTowardsItsTarget)
{
    // All percentages 0 and an opaque target change nothing and make no alpha plane.
    auto unchanged = make_flat_rgb(2, 2, RGB(10, 20, 30));
    const std::vector<BYTE> before = bytes_of(*unchanged);
    ASSERT_TRUE(unchanged->Colorize(0, 0, 0, 0, 255, 255, 255, 255));
    EXPECT_EQ(bytes_of(*unchanged), before);

    auto image = make_flat_rgb(2, 2, RGB(100, 20, 30));
    // The first four numbers are percentages and the last four the targets, for red, green, blue
    // and alpha. Red goes half of the way from 100 to 200, green stays, and blue lands on 77.
    ASSERT_TRUE(image->Colorize(50, 0, 100, 50, 200, 0, 77, 128));
    EXPECT_EQ(pixel(*image, 1, 1), RGB(150, 20, 77));
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(*image->GetAlphaPtr(1, 1), 192); // 255 * 50 % + 128 * 50 % = 191.5

    auto grey = make_grey(2, 2, [](int, int) { return 5; });
    EXPECT_FALSE(grey->Colorize(50, 50, 50, 0, 0, 0, 0, 255));
}

TEST(AdjustHsl, ShiftsHueAndScalesSaturationAndLightness)
{
    struct Case {
        COLORREF in;
        double hue, saturation, lightness;
        COLORREF out;
    };
    // A hue of 100 is neutral and each 100 away is half a turn, so 0 and 200 agree; the other two
    // are plain percentages. For RGB(200, 100, 50) at 80 and 150, saturation goes from 0.6 to 0.48
    // and lightness from 0.49 to 0.735, which gives RGB(220, 177, 155).
    const Case cases[] = {
        {RGB(200, 100, 50), 100, 100, 100, RGB(200, 100, 50)}, // neutral settings
        {RGB(12, 240, 77), 100, 100, 100, RGB(12, 240, 77)},
        {RGB(255, 0, 0), 0, 100, 100, RGB(0, 255, 255)},       // half a turn
        {RGB(255, 0, 0), 200, 100, 100, RGB(0, 255, 255)},
        {RGB(200, 100, 50), 100, 80, 150, RGB(220, 177, 155)}, // less saturated, lighter
        {RGB(200, 200, 200), 100, 100, 300, RGB(255, 255, 255)}, // lightness past 1 clamps
    };
    for (const Case& c : cases) {
        // COLORREF holds blue in its highest colour byte, so the hexadecimal value reads blue,
        // green, red.
        SCOPED_TRACE(testing::Message() << std::hex << c.in << std::dec << " " << c.hue << " "
                                        << c.saturation << " " << c.lightness);
        auto image = make_flat_rgb(1, 1, c.in);
        ASSERT_TRUE(image->AdjustHSL(c.hue, c.saturation, c.lightness));
        EXPECT_EQ(pixel(*image, 0, 0), c.out) << std::hex << pixel(*image, 0, 0);
    }
    // With equal channels the hue would divide by a zero range, so both hue and saturation are
    // defined as 0.
    const HslColor grey = rgb_to_hsl(90, 90, 90);
    EXPECT_EQ(grey.h, 0);
    EXPECT_EQ(grey.s, 0);
}

TEST(ColorTune, LightAreasTakeTheTintAndDarkOnesKeepTheirColour)
{
    const COLORREF tint = RGB(30, 140, 220);
    // A pixel's own grey is its weight: white, 255, becomes the tint and black, 0, stays.
    // Inverting swaps the two.
    auto image = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(255) : grey(0); });
    ASSERT_TRUE(image->ColorTune(nullptr, tint, 100, FALSE));
    EXPECT_EQ(pixel(*image, 0, 0), tint);
    EXPECT_EQ(pixel(*image, 1, 0), grey(0));

    auto inverted = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(255) : grey(0); });
    ASSERT_TRUE(inverted->ColorTune(nullptr, tint, 100, TRUE));
    EXPECT_EQ(pixel(*inverted, 0, 0), grey(255));
    EXPECT_EQ(pixel(*inverted, 1, 0), tint);

    auto palette = make_grey(2, 2, [](int, int) { return 1; });
    EXPECT_FALSE(palette->ColorTune(nullptr, tint, 100, FALSE));
}

// Every pixel against the tint's formula, at every vector level: the weight is the pixel's
// grey (inverted when asked), and each channel moves that far towards the tint, the quotient
// rounded in single precision. The rows hold groups of sixteen and a rest.
class ColorTuneForms : public VectorLevelTest {};

TEST_P(ColorTuneForms, EveryPixelFollowsTheWeightedTintFormula)
{
    // ColorTune changes the image in place, so the input is a function of the position and can be
    // asked again for the expected value.
    const auto colour = [](int x, int y) {
        return RGB((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 7) % 256);
    };
    // 67 is four groups of sixteen and a rest of three.
    const int width = 67, height = 23;
    for (COLORREF tint : {RGB(34, 43, 109), RGB(247, 218, 174), RGB(0, 255, 1)}) {
        for (BOOL invert : {FALSE, TRUE}) {
            auto image = make_rgb(width, height, colour);
            ASSERT_TRUE(image->ColorTune(nullptr, tint, 100, invert));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const COLORREF in = colour(x, y);
                    const int in3[3] = {GetRValue(in), GetGValue(in), GetBValue(in)};
                    const int tint3[3] = {GetRValue(tint), GetGValue(tint), GetBValue(tint)};
                    int w = clamp_to_byte(float(0.30 * in3[0] + 0.59 * in3[1] + 0.11 * in3[2]));
                    if (invert)
                        w = 255 - w;
                    int out[3];
                    // With w = 51, a channel of 100 and a tint of 200 give (204 * 100 + 51 * 200)
                    // / 255 = 120. The whole-number sum is divided in double and narrowed to float
                    // before clamp_to_byte; another order could move a value that lies near a
                    // rounding step.
                    for (int c = 0; c < 3; ++c)
                        out[c] = clamp_to_byte(
                            float(double((255 - w) * in3[c] + w * tint3[c]) / 255));
                    ASSERT_EQ(pixel(*image, x, y), RGB(out[0], out[1], out[2])) << x << ", " << y;
                }
        }
    }
}

VELMORA_VECTOR_LEVELS(ColorTuneForms);

TEST(MultiplyWith, ScalesByTheOtherImageAndRefusesAnotherSize)
{
    auto image = make_flat_rgb(3, 3, RGB(200, 100, 50));
    auto half = make_flat_rgb(3, 3, grey(128));
    // 128 is about half of 255, so 200, 100 and 50 are halved.
    ASSERT_TRUE(image->MultiplyWith(half.get()));
    EXPECT_EQ(pixel(*image, 1, 1), RGB(100, 50, 25));

    // Only the width differs, so comparing heights alone would not catch it.
    auto smaller = make_flat_rgb(2, 3, grey(255));
    EXPECT_FALSE(image->MultiplyWith(smaller.get()));
}

TEST(BuiltInPictures, BitmapsKeepTheirAlphaWithColoursUnpremultiplied)
{
    cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(bitmap));
    // Dividing by the alpha restores the colours: 64 * 255 / 128 = 127.5, 32 gives 63.75 and 16
    // gives 31.875, rounded to 128, 64 and 32. The second pixel has alpha 0, which leaves nothing
    // to divide by, so only its alpha is checked.
    data[0] = 0x80402010; // alpha 128, premultiplied (64, 32, 16)
    data[1] = 0x00000000;
    // Cairo must be told of pixels written directly into its memory before the surface is used
    // again.
    cairo_surface_mark_dirty(bitmap);
    std::unique_ptr<CDibImage> image(GdiplusBitmapToDib(bitmap));
    // The surface goes before the checks, so the image must hold pixels of its own.
    cairo_surface_destroy(bitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 24);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(128, 64, 32));
    EXPECT_EQ(*image->GetAlphaPtr(0, 0), 128);
    EXPECT_EQ(*image->GetAlphaPtr(1, 0), 0);
    EXPECT_EQ(GdiplusBitmapToDib(nullptr), nullptr);
}

TEST(BuiltInPictures, FramesStretchToTheImageAndGrainComesInFourSizes)
{
    auto photo = make_flat_rgb(120, 80, RGB(10, 200, 30));
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<CDibImage> frame(photo->MakeDecorativeFrame(nullptr, nullptr, type));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetWidth(), 120);
        EXPECT_EQ(frame->GetHeight(), 80);
        ASSERT_TRUE(frame->HasAlpha());
        EXPECT_EQ(*frame->GetAlphaPtr(0, 0), 255);  // the border covers the photo
        EXPECT_EQ(*frame->GetAlphaPtr(60, 40), 0);  // the opening shows it
    }
    std::vector<std::vector<BYTE>> grains;
    for (int size = 0; size < 4; ++size) {
        std::unique_ptr<CDibImage> grain(LoadGrainTexture(size));
        ASSERT_NE(grain, nullptr);
        grains.push_back(bytes_of(*grain));
        // Each size is compared with all earlier ones, so the four textures must differ pairwise.
        for (int earlier = 0; earlier < size; ++earlier)
            EXPECT_NE(grains[earlier], grains[size]);
    }
    std::unique_ptr<CDibImage> swatch(LoadBuiltInPicture2());
    EXPECT_NE(swatch, nullptr);
}

} // namespace
