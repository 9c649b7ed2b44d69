/*
 * Checks how CDibImage turns colours into transparency, how its palette is replaced, remapped,
 * sorted and counted, and how the colour model conversions behave. The tests build tiny images
 * with image24 or image8, run one operation and read back single pixels, alpha values or palette
 * entries. 24-bit images start without an alpha plane, so tests that need given alpha values call
 * CreateAlpha first. Palette changes on an image attached to a CImageDoc are also followed through
 * undo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/color_models.h"
#include "image/palette.h"
#include "image/palette_sort.h"
#include "platform/crt_random.h"

namespace {

std::unique_ptr<CDibImage> image24(int width, int height, COLORREF fill)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    image->FillRect(0, 0, width, height, fill);
    return image;
}

// An 8-bit image with a four-colour palette: black, red, green, blue.
std::unique_ptr<CDibImage> image8()
{
    // Entry 0 is not written, so its black comes from the block starting out zeroed.
    PaletteBlock block;
    LOGPALETTE* entries = block.get();
    entries->palVersion = kPaletteVersion;
    entries->palNumEntries = 4;
    entries->palPalEntry[1] = {255, 0, 0, 0};
    entries->palPalEntry[2] = {0, 255, 0, 0};
    entries->palPalEntry[3] = {0, 0, 255, 0};
    HPALETTE palette = CreatePalette(entries);
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(4, 2, 8, palette));
    // The handle is deleted as soon as the image exists, so nothing the tests read later may
    // depend on it.
    DeleteObject(palette);
    // Row 0 holds the indices 0, 1, 2, 3 and row 1 holds only 3, so five of the eight pixels are
    // blue.
    for (int x = 0; x < 4; ++x) {
        image->SetPixel(x, 0, DWORD(x));
        image->SetPixel(x, 1, 3);
    }
    return image;
}

void make_palette(CPalette& palette, std::initializer_list<PALETTEENTRY> colours)
{
    PaletteBlock block;
    block.get()->palVersion = kPaletteVersion;
    for (const PALETTEENTRY& e : colours)
        block.get()->palPalEntry[block.get()->palNumEntries++] = e;
    ASSERT_TRUE(palette.CreatePalette(block.get()));
}

COLORREF colour_of_pixel(const CDibImage& image, int x, int y)
{
    DWORD value = 0;
    image.GetPixel(x, y, &value);
    return value;
}

} // namespace

TEST(MakeColorTransparent, ThresholdZeroTakesOnlyOpaquePixelsOfExactlyTheKey)
{
    auto image = image24(3, 1, RGB(255, 255, 255));
    image->SetPixel(2, 0, RGB(254, 255, 255));
    ASSERT_TRUE(image->CreateAlpha(255));
    image->SetAlpha(1, 0, 128);
    // The three pixels separate the conditions: the first matches the key and is opaque, the
    // second matches but has alpha 128, and the third is opaque but one step off in red. Only the
    // first may change.
    ASSERT_TRUE(image->MakeColorTransparent(0, RGB(255, 255, 255), 0, FALSE));
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_EQ(image->GetAlpha(1, 0), 128);
    EXPECT_EQ(image->GetAlpha(2, 0), 255);
}

TEST(MakeColorTransparent, ThresholdReplacesEveryAlphaByDistance)
{
    struct Case {
        COLORREF pixel;
        BOOL antialias;
        BYTE alpha;
    };
    // Key (100, 150, 200), threshold 10: with antialias x = 1.5 - d / 10.
    const Case cases[] = {
        {RGB(110, 150, 200), FALSE, 0},   // d = 10: inside
        {RGB(100, 139, 200), FALSE, 255}, // d = 11: outside
        {RGB(100, 150, 200), TRUE, 0},    // x = 1.5
        {RGB(100, 150, 212), TRUE, 102},  // x = 0.3: 153 close
        {RGB(85, 150, 200), TRUE, 255},   // x = 0
    };
    for (const Case& c : cases) {
        auto image = image24(1, 1, c.pixel);
        ASSERT_TRUE(image->CreateAlpha(0)); // transparent pixels are judged again too
        ASSERT_TRUE(image->MakeColorTransparent(0, RGB(100, 150, 200), 10, c.antialias));
        EXPECT_EQ(image->GetAlpha(0, 0), c.alpha) << std::hex << c.pixel << " " << c.antialias;
    }
}

TEST(ColorToAlpha, RemovesTheColourIntoAlpha)
{
    struct Case {
        COLORREF removed, pixel;
        BYTE alphaBefore;
        COLORREF colour;
        BYTE alpha;
    };
    // The new alpha is the smallest that can still reproduce the pixel over the removed colour.
    // Grey 128 over white needs (255 - 128) / 255 of black, so alpha 127, and black at 127 over
    // white gives 128 again. With an alpha of 128 before, 128 * 127 / 255 = 63.75 rounds to 64. A
    // pixel equal to the removed colour gets alpha 0 and keeps its colour.
    const Case cases[] = {
        {RGB(255, 255, 255), RGB(255, 255, 255), 255, RGB(255, 255, 255), 0},
        {RGB(255, 255, 255), RGB(128, 128, 128), 255, RGB(0, 0, 0), 127},
        {RGB(0, 0, 0), RGB(255, 0, 0), 255, RGB(255, 0, 0), 255},
        // Half the alpha stays half: alpha multiplies.
        {RGB(255, 255, 255), RGB(128, 128, 128), 128, RGB(0, 0, 0), 64},
        // Red over white: blue and green channels are what gives the pixel away.
        {RGB(255, 255, 255), RGB(255, 128, 128), 255, RGB(255, 0, 0), 127},
    };
    for (const Case& c : cases) {
        auto image = image24(1, 1, c.pixel);
        ASSERT_TRUE(image->CreateAlpha(c.alphaBefore));
        ASSERT_TRUE(image->ColorToAlpha(c.removed));
        EXPECT_EQ(colour_of_pixel(*image, 0, 0), c.colour) << std::hex << c.pixel;
        EXPECT_EQ(image->GetAlpha(0, 0), c.alpha) << std::hex << c.pixel;
    }
}

TEST(ColorToAlpha, GivesAnImageWithoutAlphaAnOpaquePlaneFirstAndRefusesIndexImages)
{
    auto image = image24(2, 1, RGB(10, 20, 30));
    ASSERT_TRUE(image->ColorToAlpha(RGB(200, 0, 0)));
    ASSERT_TRUE(image->HasAlpha());
    // The result is multiplied by the alpha already there, so a plane that started at 0 would
    // leave 0 here.
    EXPECT_GT(image->GetAlpha(1, 0), 0);

    auto indexed = image8();
    // Both operations report failure on an 8-bit image.
    EXPECT_FALSE(indexed->ColorToAlpha(RGB(0, 0, 0)));
    EXPECT_FALSE(indexed->MakeColorTransparent(0, RGB(0, 0, 0), 0, FALSE));
}

TEST(AddSemiTransparentColors, AppendsEachHalfCoveredValueOnceBlendedOverTheMatte)
{
    auto image = image24(4, 2, RGB(200, 100, 0));
    ASSERT_TRUE(image->CreateAlpha(255));
    image->SetAlpha(1, 0, 128); // the first semi-transparent pixel
    // Duplicates are recognised by the stored colour and not by the blended one: alpha 100 would
    // blend to another value than 128, yet nothing is added.
    image->SetAlpha(2, 0, 100); // same value again: not added
    image->SetPixel(0, 1, RGB(0, 0, 255));
    image->SetAlpha(0, 1, 51);
    image->SetAlpha(1, 1, 0); // fully transparent: never added
    PaletteBlock block;
    LOGPALETTE* palette = block.get();
    // Starting with one entry shows that new colours are appended after existing ones.
    palette->palNumEntries = 1;
    image->AddSemiTransparentColors(RGB(255, 255, 255), palette, 10);
    ASSERT_EQ(palette->palNumEntries, 3);
    const PALETTEENTRY first = palette->palPalEntry[1];
    // The blend is (colour * alpha + matte * (255 - alpha)) / 255 with the fraction dropped: red
    // is (25600 + 32385) / 255 = 227. For the blue pixel with alpha 51, red becomes 204 and blue
    // 51 + 204 = 255.
    EXPECT_EQ(first.peRed, (200 * 128 + 127 * 255) / 255);
    EXPECT_EQ(first.peGreen, (100 * 128 + 127 * 255) / 255);
    EXPECT_EQ(first.peBlue, 127);
    const PALETTEENTRY second = palette->palPalEntry[2];
    EXPECT_EQ(second.peRed, 204);
    EXPECT_EQ(second.peBlue, 255);

    palette->palNumEntries = 1;
    // The last argument limits how many colours are added and not the total: one entry plus one
    // gives two.
    image->AddSemiTransparentColors(RGB(255, 255, 255), palette, 1);
    EXPECT_EQ(palette->palNumEntries, 2);
}

TEST(AddSemiTransparentColors, NeverWritesPastTheBlock)
{
    auto image = image24(300, 1, 0);
    BYTE* bits = image->GetBits();
    // Red repeats after 256 pixels, but green then becomes 1, so the 300 colours are all different
    // and none is dropped as a duplicate. The writes use the pointer from GetBits, before the
    // GlobalUnlock below.
    for (int x = 0; x < 300; ++x)
        image->SetPixel(x, 0, RGB(x & 0xFF, x >> 8, 7), bits);
    GlobalUnlock(image->GetHandle());
    ASSERT_TRUE(image->CreateAlpha(128));
    PaletteBlock block;
    block.get()->palNumEntries = 250;
    // 250 entries plus the 100 allowed would be 350. Adding must stop at 256.
    image->AddSemiTransparentColors(0, block.get(), 100);
    EXPECT_EQ(block.get()->palNumEntries, 256);
}

TEST(PaletteChange, ReplaceKeepsIndicesAndRemapFollowsColours)
{
    CPalette swapped;
    make_palette(swapped, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}});

    auto replaced = image8();
    // Replacing swaps the table only, so pixel (1, 0) keeps index 1 and turns from red to green.
    ASSERT_TRUE(replaced->ReplacePaletteEntries(&swapped));
    EXPECT_EQ(replaced->GetPixelValue(1, 0), 1);
    PALETTEENTRY entry{};
    ASSERT_EQ(GetPaletteEntries(replaced->GetPalette(), 1, 1, &entry), 1u);
    EXPECT_EQ(entry.peGreen, 255);
    EXPECT_NE(replaced->GetPalette(), swapped.GetSafeHandle()); // a copy of its own

    auto remapped = image8();
    ASSERT_TRUE(remapped->RemapToPalette(&swapped));
    // Red (index 1) is now entry 2, blue (index 3) entry 0, black (0) entry 3.
    EXPECT_EQ(remapped->GetPixelValue(0, 0), 3);
    EXPECT_EQ(remapped->GetPixelValue(1, 0), 2);
    EXPECT_EQ(remapped->GetPixelValue(3, 1), 0);
}

TEST(PaletteChange, IsUndoneWithTheDocumentAndRolledBackOnFailure)
{
    CImageDoc doc;
    auto image = image8();
    image->SetDocument(&doc);
    CPalette swapped;
    make_palette(swapped, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}});
    // The test calls no SaveUndo: the palette change records its own undo step when the image has
    // a document. The undo takes pixel (1, 0) from index 2 back to 1.
    ASSERT_TRUE(image->RemapToPalette(&swapped));
    EXPECT_TRUE(doc.CanUndo());
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(image->GetPixelValue(1, 0), 1);

    // Seven colours do not fit a 2-colour DIB's table: nothing changes, nothing is left
    // to undo.
    auto mono = std::make_unique<CDibImage>();
    ASSERT_TRUE(mono->CreateDIB(2, 2, 1));
    mono->SetDocument(&doc);
    // The state is recorded instead of assumed, so the check holds whether or not earlier steps
    // remain. A failed replacement must leave no undo step of its own behind.
    const BOOL couldUndo = doc.CanUndo();
    CPalette seven;
    make_palette(seven, {{1, 0, 0, 0},
                         {2, 0, 0, 0},
                         {3, 0, 0, 0},
                         {4, 0, 0, 0},
                         {5, 0, 0, 0},
                         {6, 0, 0, 0},
                         {7, 0, 0, 0}});
    EXPECT_FALSE(mono->ReplacePaletteEntries(&seven));
    EXPECT_EQ(doc.CanUndo(), couldUndo);
    image->SetDocument(nullptr);
    mono->SetDocument(nullptr);
}

TEST(PaletteSort, OrdersByLightnessHueAndUsage)
{
    CPalette palette;
    // The fourth value is peFlags, which palette_sorted_by_usage reads as the usage count. The
    // lightness and hue sorts order by colour instead.
    make_palette(palette, {{0, 0, 0, 3},       // black
                           {0, 0, 255, 9},     // blue, hue 240
                           {255, 255, 255, 1}, // white
                           {255, 0, 0, 0},     // red, hue 0
                           {0, 255, 0, 5}});   // green, hue 120
    LOGPALETTE* byLightness = palette_sorted_copy(kPaletteSortByLightness, palette);
    ASSERT_NE(byLightness, nullptr);
    EXPECT_EQ(byLightness->palPalEntry[0].peRed, 255);
    EXPECT_EQ(byLightness->palPalEntry[0].peBlue, 255);
    EXPECT_EQ(byLightness->palPalEntry[4].peRed + byLightness->palPalEntry[4].peBlue, 0);
    mem_free(byLightness);

    // Hue sorts downwards, with 240 before 120 before 0. Greys have no hue of their own and count
    // as 0, so lightness orders white, red and black among themselves.
    LOGPALETTE* byHue = palette_sorted_copy(kPaletteSortByHue, palette);
    ASSERT_NE(byHue, nullptr);
    EXPECT_EQ(byHue->palPalEntry[0].peBlue, 255); // blue 240 first
    EXPECT_EQ(byHue->palPalEntry[1].peGreen, 255);
    // Red and the greys share hue 0: the lighter comes first.
    EXPECT_EQ(byHue->palPalEntry[2].peGreen, 255); // white (127) before red and black
    EXPECT_EQ(byHue->palPalEntry[3].peRed, 255);
    EXPECT_EQ(byHue->palPalEntry[4].peRed, 0);
    mem_free(byHue);

    LOGPALETTE* byUsage = palette_sorted_by_usage(palette);
    ASSERT_NE(byUsage, nullptr);
    // The counts 3, 9, 1, 0, 5 in descending order: blue, green, black, white, red.
    const BYTE expected[] = {9, 5, 3, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(byUsage->palPalEntry[i].peFlags, expected[i]);
    mem_free(byUsage);

    EXPECT_EQ(palette_sorted_copy(kPaletteSortByHue, nullptr), nullptr);
}

TEST(PaletteUsage, CountsPixelsPerEntryMostUsedFirstWithFlagsCleared)
{
    auto image = image8(); // index 3 four times (blue), 0, 1 and 2 once
    // The caller owns the returned block and releases it with mem_free. Blue moves from index 3 to
    // the front because most pixels use it.
    LOGPALETTE* usage = image->GetPaletteUsage();
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->palPalEntry[0].peBlue, 255);
    EXPECT_EQ(usage->palPalEntry[0].peRed, 0);
    for (int i = 0; i < usage->palNumEntries; ++i)
        EXPECT_EQ(usage->palPalEntry[i].peFlags, 0);
    mem_free(usage);
}

TEST(ImageColourHelpers, FillOpaqueTopLeftPixel)
{
    auto image = image24(2, 1, RGB(1, 2, 3));
    EXPECT_EQ(image->GetTopLeftPixel(), RGB(1, 2, 3));
    ASSERT_TRUE(image->CreateAlpha(255));
    // Alpha 0 excludes the second pixel from the fill, so it must keep its old colour.
    image->SetAlpha(1, 0, 0);
    ASSERT_TRUE(image->FillOpaque(RGB(9, 8, 7)));
    EXPECT_EQ(colour_of_pixel(*image, 0, 0), RGB(9, 8, 7));
    EXPECT_EQ(colour_of_pixel(*image, 1, 0), RGB(1, 2, 3));

    auto indexed = image8();
    // The palette has no (0, 250, 0), so the fill uses the nearest entry, green at index 2.
    // Without an alpha plane the whole image is filled.
    ASSERT_TRUE(indexed->FillOpaque(RGB(0, 250, 0)));
    EXPECT_EQ(indexed->GetPixelValue(3, 1), 2);
    CDibImage empty;
    EXPECT_EQ(empty.GetTopLeftPixel(), 0u);
}

TEST(ColorModels, HueWhitenessBlacknessAndValueRoundTrip)
{
    float h, w, b;
    rgb_to_hwb(0.5f, 0.5f, 0.5f, &h, &w, &b);
    // A grey has no hue, which is reported as kUndefinedHue. Whiteness is the smallest channel and
    // blackness is 1 minus the largest, so both are 0.5 here.
    EXPECT_EQ(h, kUndefinedHue);
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    rgb_to_hsv(0.0f, 0.0f, 1.0f, &h, &w, &b);
    // Hue is measured in sixths of the circle, so blue at 240 degrees is 4. From here on w and b
    // also carry saturation and value.
    EXPECT_FLOAT_EQ(h, 4.0f);
    EXPECT_FLOAT_EQ(w, 1.0f);
    // The colours cover red, green and blue as the largest channel, a tie between red and green,
    // and a grey. The grey must survive the round trip although its hue is undefined.
    const float colours[][3] = {{0.9f, 0.2f, 0.1f}, {0.1f, 0.8f, 0.3f}, {0.2f, 0.3f, 0.7f},
                                {0.6f, 0.1f, 0.5f}, {0.7f, 0.7f, 0.1f}, {0.3f, 0.3f, 0.3f}};
    for (const auto& c : colours) {
        float r, g, bl;
        rgb_to_hwb(c[0], c[1], c[2], &h, &w, &b);
        hwb_to_rgb(h, w, b, &r, &g, &bl);
        EXPECT_NEAR(r, c[0], 1e-5f);
        EXPECT_NEAR(g, c[1], 1e-5f);
        EXPECT_NEAR(bl, c[2], 1e-5f);
        rgb_to_hsv(c[0], c[1], c[2], &h, &w, &b);
        hsv_to_rgb(h, w, b, &r, &g, &bl);
        EXPECT_NEAR(r, c[0], 1e-5f);
        EXPECT_NEAR(g, c[1], 1e-5f);
        EXPECT_NEAR(bl, c[2], 1e-5f);
    }
}

TEST(ColorModels, RandomUnitStepsOf255ths)
{
    crt_srand(1);
    for (int i = 0; i < 100; ++i) {
        const float v = random_unit();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A value must be k / 255 for a whole k from 0 to 255, so multiplying by 255 has to give a
        // whole number up to float rounding. Both 0 and 1 are allowed.
        EXPECT_FLOAT_EQ(v * 255.0f, std::round(v * 255.0f));
    }
}
