/*
 * Checks the bilinear blend of four corner samples for doubles, integers, RGBA records and whole
 * byte pixels. The corners come row by row, left before right, and x and y give the position
 * between them. The expected numbers also fix where the integer forms truncate and how alpha
 * weighs colour.
 */
#include <gtest/gtest.h>

#include "pixel/bilinear.h"

namespace {

TEST(Bilinear, OnlyTheFractionCounts)
{
    const double v[4] = {0, 100, 200, 300};
    EXPECT_DOUBLE_EQ(bilinear_interpolate(-0.25, 0, v), 75.0); // xx = 0.75
    EXPECT_DOUBLE_EQ(bilinear_interpolate(3.0, 0, v), 0.0);    // left corners only
    EXPECT_DOUBLE_EQ(bilinear_interpolate(0.5, 0.5, v), 150.0);
}

TEST(Bilinear, IntegerFormsTruncate)
{
    // Both rows hold the same pair, so y changes nothing and x = 0.5 lands on a half: 127.5,
    // 32767.5 and 1.5 all lose it.
    const std::uint8_t bytes[4] = {0, 255, 0, 255};
    EXPECT_EQ(bilinear_interpolate_u8(0.5, 0.0, bytes), 127);
    const std::uint16_t words[4] = {0, 65535, 0, 65535};
    EXPECT_EQ(bilinear_interpolate_u16(0.5, 0.3, words), 32767);
    const std::uint32_t longs[4] = {0, 3, 0, 3};
    EXPECT_EQ(bilinear_interpolate_u32(0.5, 0.9, longs), 1u);
}

TEST(Bilinear, AlphaWeightsColour)
{
    // With every alpha 0 the total weight is 0, so the colour cannot be divided by it and must
    // come out as plain zeros.
    const ColorRGBA transparent[4] = {{1, 1, 1, 0}, {1, 0, 1, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
    const ColorRGBA none = bilinear_interpolate_rgba(0.5, 0.5, transparent);
    EXPECT_EQ(none.r, 0.0);
    EXPECT_EQ(none.g, 0.0);
    EXPECT_EQ(none.b, 0.0);
    EXPECT_EQ(none.a, 0.0);

    // A transparent red corner lends nothing: the blend of opaque blue stays blue.
    const ColorRGBA mixed[4] = {{1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    const ColorRGBA blue = bilinear_interpolate_rgba(0.5, 0.5, mixed);
    EXPECT_DOUBLE_EQ(blue.r, 0.0);
    EXPECT_DOUBLE_EQ(blue.b, 1.0);
    EXPECT_DOUBLE_EQ(blue.a, 0.75);

    const ColorRGBA plain = bilinear_interpolate_rgb(0.5, 0.0, mixed);
    EXPECT_DOUBLE_EQ(plain.r, 0.5);
    EXPECT_DOUBLE_EQ(plain.b, 0.5);
}

TEST(Bilinear, Pixels)
{
    const std::uint8_t a[4] = {200, 100, 0, 255}, b[4] = {0, 100, 200, 255};
    const std::uint8_t* opaque[4] = {a, b, a, b};
    std::uint8_t dest[4] = {};
    bilinear_interpolate_pixels(dest, 0.5, 0.0, 3, false, opaque);
    EXPECT_EQ(dest[0], 100);
    EXPECT_EQ(dest[2], 100);

    // Once the blended alpha truncates to 0, only the alpha byte is written and the destination
    // keeps its colour 9, 8, 7.
    const std::uint8_t faint[4] = {200, 100, 0, 1}, clear[4] = {0, 0, 0, 0};
    const std::uint8_t* fading[4] = {faint, clear, clear, clear};
    std::uint8_t kept[4] = {9, 8, 7, 6};
    bilinear_interpolate_pixels(kept, 0.5, 0.5, 4, true, fading); // alpha 0.25 -> 0
    EXPECT_EQ(kept[0], 9);
    EXPECT_EQ(kept[1], 8);
    EXPECT_EQ(kept[2], 7);
    EXPECT_EQ(kept[3], 0);

    const std::uint8_t* half[4] = {a, clear, a, clear};
    bilinear_interpolate_pixels(kept, 0.5, 0.0, 4, true, half);
    EXPECT_EQ(kept[3], 127);
    EXPECT_EQ(kept[0], 200); // colour of the opaque side only
}

} // namespace
