/*
 * Checks the web colour table, the lookups over it and RgbHslColor's conversions against fixed
 * values. Two names can share one colour, so the lookups are compared by the end of the table they
 * search from. RgbHslColor holds RGB and HSL forms, and the tests set one form and read the other
 * to see that it is brought up to date.
 */
#include "image/web_colors.h"

#include <gtest/gtest.h>

#include "image/RgbHslColor.h"

TEST(WebColors, TableLookups)
{
    EXPECT_STREQ(GetWebColorName(0), "aliceblue");
    EXPECT_STREQ(GetWebColorName(17), "cornflower");
    EXPECT_STREQ(GetWebColorName(139), "yellowgreen");
    EXPECT_EQ(GetWebColorTable()[17].color, RGB(100, 149, 237));
    EXPECT_EQ(GetWebColorTable()[33].color, RGB(143, 188, 139));

    struct Row {
        COLORREF color;
        int index;
        const char* name;   // FindWebColorName, first from the front
        const char* latest; // RgbHslColor::GetName, first from the back
    };
    // RGB(0, 255, 255) is in the table twice: the forward search stops at index 2, "aqua", while
    // GetName reports "cyan". A colour not in the table gives -1, leaves the name as it was, and
    // GetName falls back to hex text.
    const Row rows[] = {
        {RGB(0, 255, 255), 2, "aqua", "cyan"},
        {RGB(255, 0, 255), 45, "fuchsia", "magenta"},
        {RGB(211, 211, 211), 68, "lightgrey", "lightgrey"},
        {RGB(1, 2, 3), -1, "untouched", "#010203"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.latest);
        std::string name = "untouched";
        EXPECT_EQ(FindWebColorName(row.color, name), row.index);
        EXPECT_EQ(name, row.name);
        RgbHslColor found;
        EXPECT_EQ(FindWebColor(row.color, found), row.index);
        RgbHslColor color;
        color.SetColorRef(row.color);
        EXPECT_EQ(color.GetName(), row.latest);
    }
    RgbHslColor navy;
    EXPECT_EQ(GetWebColor(navy, 95).GetColorRef(), RGB(0, 0, 128));
}

TEST(RgbHslColor, ConvertsBetweenForms)
{
    RgbHslColor red;
    red.SetColorRef(RGB(255, 0, 0));
    EXPECT_FLOAT_EQ(red.GetHue(), 360.0f); // 360 itself is not reduced
    EXPECT_FLOAT_EQ(red.GetSaturation(), 1.0f);
    EXPECT_FLOAT_EQ(red.GetLightness(), 0.5f);
    red.SetHue(red.GetHue()); // makes RGB stale: it is recomputed from HSL
    EXPECT_EQ(red.GetColorRef(), RGB(255, 0, 0));

    RgbHslColor grey;
    grey.SetColorRef(RGB(128, 128, 128));
    EXPECT_FLOAT_EQ(grey.GetHue(), 0.0f);
    EXPECT_FLOAT_EQ(grey.GetSaturation(), 0.0f);
    // Lightness is (max + min) / (2 * 255), here (128 + 128) / 510, or about 0.502.
    EXPECT_FLOAT_EQ(grey.GetLightness(), 256.0f / 510.0f);

    RgbHslColor built;
    built.SetHSL(240.0f, 0.5f, 1.0f); // hue, lightness, saturation
    EXPECT_EQ(built.GetColorRef(), RGB(0, 0, 255));
    built.SetRGB(10, 20, 30); // red, blue, green
    EXPECT_EQ(built.GetColorRef(), RGB(10, 30, 20));
}

TEST(RgbHslColor, HexText)
{
    RgbHslColor color;
    color.SetColorRef(RGB(255, 0, 128));
    EXPECT_EQ(color.FormatHex(), "FF0080");
    EXPECT_TRUE(color.ParseHex("336699"));
    EXPECT_EQ(color.GetColorRef(), RGB(0x33, 0x66, 0x99));
    EXPECT_TRUE(color.ParseHex("aBcDeF"));
    EXPECT_EQ(color.GetColorRef(), RGB(0xAB, 0xCD, 0xEF));
    for (const char* bad : {"12345", "", "33669G"}) {
        SCOPED_TRACE(bad);
        // A non-black start shows that a failed parse overwrites the colour with black, even when
        // "33669G" begins with five good digits.
        color.SetColorRef(RGB(9, 9, 9));
        EXPECT_FALSE(color.ParseHex(bad));
        EXPECT_EQ(color.GetColorRef(), RGB(0, 0, 0));
    }
}
