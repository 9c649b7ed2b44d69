/*
 * Checks the colour conversions between RGB and HSV, HLS, HSL and CMYK, in integers, bytes and
 * doubles, and the operations on colour records. Most integer conversions overwrite their three
 * arguments, so one table of function pointers can drive them all. Expected values pin down each
 * form's own range, its rounding or truncation, and what it does with a hue outside its turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pixel/color.h"

namespace {

// Three channels of whichever colour model the function at hand reads or writes; the order is that
// of its arguments.
struct Triple {
    int a, b, c;
};

using InPlaceFn = void (*)(int&, int&, int&);

// The triple is taken by value, so the conversion overwrites the copy and the table's input stays
// as it was.
Triple convert(InPlaceFn fn, Triple in)
{
    fn(in.a, in.b, in.c);
    return in;
}

void expect_triple(Triple actual, Triple expected)
{
    EXPECT_EQ(actual.a, expected.a);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.c, expected.c);
}

} // namespace

TEST(ColorConversions, IntegerFormsGiveTheirOwnRangesAndRounding)
{
    struct Case {
        const char* name;
        InPlaceFn fn;
        Triple in, out;
    };
    // Hue runs over 0 to 255 in the plain HSV form, so blue's 240 degrees become 240 * 255 / 360 =
    // 170, while the 360 form keeps degrees. Red has lightness 127.5, which rounds to 128; that is
    // why the way back gives 255, 1, 1 and not 255, 0, 0.
    const Case cases[] = {
        {"hsv red", color_rgb_to_hsv_int, {255, 0, 0}, {0, 255, 255}},
        {"hsv blue has hue 170", color_rgb_to_hsv_int, {0, 0, 255}, {170, 255, 255}},
        {"hsv grey", color_rgb_to_hsv_int, {90, 90, 90}, {0, 0, 90}},
        // Saturation 140 * 255 / 200 = 178.5 and hue 0.5 * 42.5 = 21.25 both truncate.
        {"hsv truncates", color_rgb_to_hsv_int, {200, 130, 60}, {21, 178, 200}},
        {"hsv hue 255 is hue 0", color_hsv_to_rgb_int, {255, 255, 255}, {255, 0, 0}},
        {"hsv back truncates", color_hsv_to_rgb_int, {156, 178, 200}, {60, 106, 200}},
        {"hsv hue past the turn is left alone", color_hsv_to_rgb_int, {300, 10, 20}, {300, 10, 20}},
        {"hsv360 green", color_rgb_to_hsv_int360, {0, 255, 0}, {120, 255, 255}},
        // Hue 359.6 rounds to 360, which comes out as 0.
        {"hsv360 hue rounding to 360", color_rgb_to_hsv_int360, {255, 0, 1}, {0, 255, 255}},
        {"hsv360 back", color_hsv_to_rgb_int360, {240, 255, 255}, {0, 0, 255}},
        {"hsv360 hue outside is left alone", color_hsv_to_rgb_int360, {361, 9, 9}, {361, 9, 9}},
        {"hls red", color_rgb_to_hls_int, {255, 0, 0}, {0, 128, 255}},
        {"hls grey", color_rgb_to_hls_int, {128, 128, 128}, {0, 128, 0}},
        {"hls without saturation copies L", color_hls_to_rgb_int, {77, 99, 0}, {99, 99, 99}},
        {"hls back", color_hls_to_rgb_int, {0, 128, 255}, {255, 1, 1}},
        {"hsl swaps S and L", color_rgb_to_hsl_int, {255, 0, 0}, {0, 255, 128}},
        {"hsl back", color_hsl_to_rgb_int, {0, 255, 128}, {255, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_triple(convert(c.fn, c.in), c.out);
    }
}

TEST(ColorConversions, HlsRoundTripKeepsSaturatedColours)
{
    // Yellow is left out on purpose: its hue 42.5 rounds to 43, which the way back no longer
    // reads as a pure sector edge.
    for (Triple rgb :
         {Triple{255, 0, 0}, Triple{0, 255, 0}, Triple{0, 0, 255}, Triple{200, 100, 50}}) {
        Triple hls = convert(color_rgb_to_hls_int, rgb);
        Triple back = convert(color_hls_to_rgb_int, hls);
        // A tolerance of 1 is needed because hue, lightness and saturation are each rounded to an
        // integer on the way.
        EXPECT_NEAR(back.a, rgb.a, 1);
        EXPECT_NEAR(back.b, rgb.b, 1);
        EXPECT_NEAR(back.c, rgb.c, 1);
    }
    EXPECT_EQ(color_rgb_to_lightness_int(255, 0, 0), 128);
    // Lightness is the mean of the largest and smallest channel, rounded: (31 + 10) / 2 = 20.5
    // gives 21. The middle channel has no part in it.
    EXPECT_EQ(color_rgb_to_lightness_int(10, 20, 31), 21);
}

TEST(ColorConversions, CmykIntegers)
{
    int r = 10, g = 20, b = 30, k = 0;
    // The three colours become C, M and Y in place. The last argument goes in as the percentage of
    // black to pull out and comes back as K.
    color_rgb_to_cmyk_int(r, g, b, k);
    expect_triple({r, g, b}, {245, 235, 225});
    EXPECT_EQ(k, 0) << "pull-out 0 leaves K untouched";

    // For black with full pull-out all the ink moves into K, leaving nothing in C, M and Y.
    r = g = b = 0;
    k = 100;
    color_rgb_to_cmyk_int(r, g, b, k);
    expect_triple({r, g, b}, {0, 0, 0});
    EXPECT_EQ(k, 255);

    // K = 225 * 50 / 100 = 112; C = (245 - 112) * 256 / 144 = 236.
    r = 10, g = 20, b = 30, k = 50;
    color_rgb_to_cmyk_int(r, g, b, k);
    expect_triple({r, g, b}, {236, 218, 200});
    EXPECT_EQ(k, 112);

    int c = 236, m = 218, y = 200;
    color_cmyk_to_rgb_int(c, m, y, 112);
    // The divisions drop their fractions, so the trip through CMYK ends one above the starting 10,
    // 20, 30 in each channel.
    expect_triple({c, m, y}, {11, 21, 31});
}

TEST(ColorRecords, ByteConversionClampsAndRounds)
{
    ColorRGBA c{0.5, -0.2, 1.7, 0.25};
    BYTE r = 0, g = 0, b = 0, a = 0;
    color_get_rgba_uchar(&c, &r, &g, &b, &a);
    // 0.5 * 255 = 127.5 rounds up to 128 and 0.25 * 255 = 63.75 to 64, where truncation would give
    // 127 and 63.
    EXPECT_EQ(r, 128);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(a, 64);
    color_get_rgb_uchar(&c, nullptr, &g, nullptr); // null outputs are skipped
    color_set_rgba_uchar(&c, 255, 0, 51, 102);
    EXPECT_DOUBLE_EQ(c.b, 0.2);
    EXPECT_DOUBLE_EQ(c.a, 0.4);
}

TEST(ColorRecords, CompositeNormalAndBehind)
{
    ColorRGBA dst{1, 0, 0, 1};
    ColorRGBA src{0, 1, 0, 0.5};
    // The result goes into the first argument. Green at alpha 0.5 over opaque red gives alpha 0.5
    // + 0.5 * 1 = 1 and green 0.5.
    color_composite(&dst, &src, COLOR_COMPOSITE_NORMAL);
    EXPECT_DOUBLE_EQ(dst.a, 1.0);
    EXPECT_DOUBLE_EQ(dst.g, 0.5);

    ColorRGBA opaque{0.2, 0.3, 0.4, 1};
    ColorRGBA under{1, 1, 1, 1};
    // An opaque colour hides whatever is put behind it.
    color_composite(&opaque, &under, COLOR_COMPOSITE_BEHIND);
    EXPECT_DOUBLE_EQ(opaque.r, 0.2);
    EXPECT_DOUBLE_EQ(opaque.a, 1.0);

    ColorRGBA untouched{0.1, 0.1, 0.1, 0.1};
    color_composite(&untouched, &under, 3);
    EXPECT_DOUBLE_EQ(untouched.r, 0.1);
}

TEST(ColorRecords, HslAndHsvRecords)
{
    ColorRGBA grey{0.4, 0.4, 0.4, 0.7};
    ColorHSLA hsl;
    color_rgb_to_hsl(&grey, &hsl);
    // Grey has no hue, and -1 marks that, so code reading h must not take it for an angle.
    EXPECT_DOUBLE_EQ(hsl.h, -1);
    EXPECT_DOUBLE_EQ(hsl.s, 0);
    EXPECT_DOUBLE_EQ(hsl.a, 0.7);

    ColorRGBA orange{1, 0.5, 0, 1};
    color_rgb_to_hsl(&orange, &hsl);
    ColorRGBA back{};
    color_hsl_to_rgb(&hsl, &back);
    EXPECT_NEAR(back.r, 1, 1e-12);
    EXPECT_NEAR(back.g, 0.5, 1e-12);
    EXPECT_NEAR(back.b, 0, 1e-12);

    ColorHSVA hsv{1.0, 1, 1, 0.5}; // h of exactly 1 is red
    color_hsv_to_rgb(&hsv, &back);
    EXPECT_DOUBLE_EQ(back.r, 1);
    EXPECT_DOUBLE_EQ(back.g, 0);
    EXPECT_DOUBLE_EQ(back.a, 0.5);

    ColorRGBA keep{0.3, 0.3, 0.3, 0};
    ColorHSVA outside{1.5, 1, 1, 0.9};
    color_hsv_to_rgb(&outside, &keep); // only the alpha is copied
    EXPECT_DOUBLE_EQ(keep.r, 0.3);
    EXPECT_DOUBLE_EQ(keep.a, 0.9);

    // The hue wraps round the turn, -2.25 + 3 = 0.75, while saturation and value are clamped to 0
    // and 1.
    ColorHSVA wrap{-2.25, 1.5, -1, 0.5};
    color_hsv_clamp(&wrap);
    EXPECT_DOUBLE_EQ(wrap.h, 0.75);
    EXPECT_DOUBLE_EQ(wrap.s, 1);
    EXPECT_DOUBLE_EQ(wrap.v, 0);
}

TEST(ColorRecords, DoubleAndByteHsv)
{
    double h = 0, s = 1, v = 1;
    // The arguments are overwritten, so h now holds red and s green.
    color_hsv_to_rgb_double(h, s, v);
    EXPECT_DOUBLE_EQ(h, 1);
    EXPECT_DOUBLE_EQ(s, 0);

    const BYTE blue[3] = {0, 0, 255};
    double hh, ss, vv;
    color_rgb_bytes_to_hsv(blue, &hh, &ss, &vv);
    EXPECT_NEAR(hh, 2.0 / 3, 1e-12);

    BYTE out[3];
    color_hsv_to_rgb_bytes(out, 2.0 / 3, 1, 1);
    EXPECT_EQ(out[2], 255);
    color_hsv_to_rgb_bytes(out, 2.0, 0.5, 0.25); // outside the turn: the values themselves
    EXPECT_EQ(out[0], 254);                      // 2 * 255 = 510 stored in a byte
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 63);
}

TEST(ColorRecords, GammaIntensityAndLuminance)
{
    ColorRGBA c{0.25, 0.5, 0.0, 1};
    // Gamma 0 has no usable exponent 1 / gamma; every channel becomes 1, even blue, which was 0.
    color_gamma_rgb(&c, 0);
    EXPECT_DOUBLE_EQ(c.r, 1);
    EXPECT_DOUBLE_EQ(c.b, 1);

    ColorRGBA d{0.25, 1, 0, 1};
    color_gamma_rgb(&d, 0.5);
    // The exponent is 1 / 0.5 = 2, and 0.25 squared is 0.0625.
    EXPECT_DOUBLE_EQ(d.r, 0.0625);

    ColorRGBA white{1, 1, 1, 1};
    EXPECT_EQ(color_intensity_uchar(&white), 255);
    ColorRGBA green{0, 1, 0, 1};
    EXPECT_EQ(color_luminance_uchar(&green), 182); // 0.7152 * 255 = 182.4
    EXPECT_DOUBLE_EQ(color_max_rgb(&d), 1);
    EXPECT_DOUBLE_EQ(color_min_rgb(&d), 0);
}
