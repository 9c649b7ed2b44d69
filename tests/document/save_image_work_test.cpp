// The image an export writes after the Save Image preview: its palette, matte and alpha.

#include <gtest/gtest.h>

#include <set>

#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/OptimizeDlg.h"
#include "document/SaveImageWork.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/gdi_palette.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kSide = 20; // 400 pixels

// A 24-bit image of `colours` distinct colours, repeated over its pixels; with `alphaOf` an
// alpha plane of those values.
CDibImage ColourImage(int colours, BYTE (*alphaOf)(int x, int y) = nullptr)
{
    CDibImage image;
    image.CreateDIB(kSide, kSide, 24);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int n = (y * kSide + x) % colours;
            image.SetPixel(x, y, RGB(n, 255 - n, (n * 7) & 0xFF));
        }
    if (alphaOf) {
        image.CreateAlpha(255);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image.GetAlphaPlane()[y * kSide + x] = alphaOf(x, y);
    }
    return image;
}

// The colours of a built image's pixels, looked up in its palette when it has one.
COLORREF ColourAt(const CDibImage& image, int x, int y)
{
    CDibImage plain(image);
    if (!plain.Is24Bit())
        plain.ConvertTo24Bit();
    DWORD value = 0;
    plain.GetPixel(x, y, &value);
    return value;
}

// The images are built for a PNG export, the format of the checks that keep transparency.
class SaveImageWork : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentSaveFormat(kSaveFormatPng); }
    void TearDown() override { SetCurrentSaveFormat(previous); }

    const int previous = GetCurrentSaveFormat();
};

std::set<COLORREF> PaletteColours(const CDibImage& image)
{
    std::set<COLORREF> colours;
    PALETTEENTRY entries[256];
    const UINT count = GetPaletteEntries(image.GetPalette(), 0, 256, entries);
    for (UINT i = 0; i < count; ++i)
        colours.insert(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
    return colours;
}

TEST_F(SaveImageWork, ReducedImagesKeepExactlyTheColoursThatShow)
{
    CImageDoc doc;
    const CDibImage source = ColourImage(200);
    CDibImage work;
    ASSERT_EQ(BuildSaveImage(&doc, source, TRUE, kNoMatte, FALSE, work), SaveImageBuild::Built);
    EXPECT_EQ(work.GetBitCount(), 8);
    EXPECT_EQ(PaletteColours(work).size(), 200u);
    for (int y = 0; y < kSide; y += 3)
        for (int x = 0; x < kSide; x += 3)
            ASSERT_EQ(ColourAt(work, x, y), ColourAt(source, x, y)) << x << "," << y;
    EXPECT_FALSE(work.HasAlpha());

    // Pixels that do not show leave room for the ones that do: 300 colours of which the
    // hidden ones hold 100 still fit. The file gives them an entry of their own as it is
    // written, so the matte takes none here.
    const CDibImage half = ColourImage(300, [](int x, int y) {
        return BYTE((y * kSide + x) % 300 >= 200 ? 0 : 255);
    });
    ASSERT_EQ(BuildSaveImage(&doc, half, TRUE, kRed, TRUE, work), SaveImageBuild::Built);
    const std::set<COLORREF> palette = PaletteColours(work);
    EXPECT_EQ(palette.size(), 200u);
    EXPECT_FALSE(palette.count(kRed));
    ASSERT_TRUE(work.HasAlpha());
    EXPECT_EQ(ColourAt(work, 5, 0), ColourAt(half, 5, 0));
}

TEST_F(SaveImageWork, TheMatteTakesAnEntryOnlyWhereAPixelShowsIt)
{
    CImageDoc doc;
    CDibImage work;
    // 256 colours and an alpha plane without a transparent pixel: nothing shows the matte.
    const CDibImage opaque = ColourImage(256, [](int, int) { return BYTE(255); });
    ASSERT_EQ(BuildSaveImage(&doc, opaque, TRUE, kRed, FALSE, work), SaveImageBuild::Built);
    EXPECT_EQ(work.GetBitCount(), 8);
    EXPECT_EQ(PaletteColours(work).size(), 256u);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(ColourAt(work, x, y), ColourAt(opaque, x, y)) << x << "," << y;

    // Where the 256 colours and the matte cannot share a palette, a PNG is built in true
    // colour, a GIF keeps every opaque colour and maps the blended ones to their nearest.
    const CDibImage edged = ColourImage(256, [](int x, int y) {
        return BYTE(y == kSide - 1 ? 128 : 255);
    });
    // The last row repeats colours that show whole elsewhere: the blended ones are new.
    for (int format : {kSaveFormatPng, kSaveFormatGif}) {
        SCOPED_TRACE(format);
        SetCurrentSaveFormat(format);
        ASSERT_EQ(BuildSaveImage(&doc, edged, TRUE, kRed, FALSE, work), SaveImageBuild::Built);
        EXPECT_EQ(work.GetBitCount(), format == kSaveFormatPng ? 24 : 8);
        for (int y = 0; y < kSide - 1; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_EQ(ColourAt(work, x, y), ColourAt(edged, x, y)) << x << "," << y;
    }
}

TEST_F(SaveImageWork, TransparencyKeptOrLaidOnTheMatte)
{
    CImageDoc doc;
    // Columns: hidden, half shown, shown.
    const CDibImage source = ColourImage(50, [](int x, int) {
        return BYTE(x % 3 == 0 ? 0 : x % 3 == 1 ? 100 : 255);
    });
    const COLORREF half = ColourAt(source, 1, 0);
    CDibImage work;

    ASSERT_EQ(BuildSaveImage(&doc, source, FALSE, kRed, TRUE, work), SaveImageBuild::Built);
    ASSERT_TRUE(work.HasAlpha());
    EXPECT_EQ(work.GetBitCount(), 24);
    EXPECT_EQ(work.GetAlpha(1, 0), 100);
    EXPECT_EQ(ColourAt(work, 1, 0), half) << "a kept alpha keeps the colour under it";

    ASSERT_EQ(BuildSaveImage(&doc, source, FALSE, kRed, FALSE, work), SaveImageBuild::Built);
    EXPECT_FALSE(work.HasAlpha());
    EXPECT_EQ(ColourAt(work, 0, 0), kRed);
    const auto blend = [](int c, int m) { return (c * 100 + m * 155) / 255; };
    EXPECT_NEAR(GetRValue(ColourAt(work, 1, 0)), blend(GetRValue(half), 255), 1);
    EXPECT_NEAR(GetGValue(ColourAt(work, 1, 0)), blend(GetGValue(half), 0), 1);
    EXPECT_EQ(ColourAt(work, 2, 0), ColourAt(source, 2, 0));

    // No matte: white with a hard edge.
    ASSERT_EQ(BuildSaveImage(&doc, source, FALSE, kNoMatte, FALSE, work), SaveImageBuild::Built);
    EXPECT_EQ(ColourAt(work, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(ColourAt(work, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(ColourAt(work, 2, 0), ColourAt(source, 2, 0));

    // An opaque image asked for transparency loses the pixels of the matte colour.
    CDibImage opaque = ColourImage(50);
    opaque.SetPixel(4, 4, kRed);
    ASSERT_EQ(BuildSaveImage(&doc, opaque, FALSE, kRed, TRUE, work), SaveImageBuild::Built);
    ASSERT_TRUE(work.HasAlpha());
    EXPECT_EQ(work.GetAlpha(4, 4), 0);
    EXPECT_EQ(work.GetAlpha(5, 4), 255);
}

TEST_F(SaveImageWork, PreviewShowsTransparencyOverTheCheckerboard)
{
    CImageDoc doc;
    const CDibImage source = ColourImage(50, [](int x, int) { return BYTE(x < 10 ? 0 : 255); });
    CDibImage work, kept, flat;
    ASSERT_EQ(BuildSaveImage(&doc, source, TRUE, kRed, TRUE, work), SaveImageBuild::Built);
    ASSERT_TRUE(MakeSaveImagePreview(work, kept));
    EXPECT_EQ(kept.GetBitCount(), 24);
    EXPECT_NE(ColourAt(kept, 0, 0), kRed) << "the checkerboard, not the matte";
    EXPECT_EQ(ColourAt(kept, 15, 0), ColourAt(source, 15, 0));
    ASSERT_EQ(BuildSaveImage(&doc, source, TRUE, kRed, FALSE, work), SaveImageBuild::Built);
    ASSERT_TRUE(MakeSaveImagePreview(work, flat));
    EXPECT_EQ(ColourAt(flat, 0, 0), kRed);
}

TEST_F(SaveImageWork, FormatsThatKeepTransparency)
{
    for (int format : {kSaveFormatGif, kSaveFormatTiff, kSaveFormatPng, kSaveFormatTga})
        EXPECT_TRUE(SaveFormatKeepsTransparency(format)) << format;
    for (int format : {kSaveFormatJpeg, kSaveFormatBmp, kSaveFormatPcx})
        EXPECT_FALSE(SaveFormatKeepsTransparency(format)) << format;
}

TEST_F(SaveImageWork, TransparencyStartsFromTheImageUntilTheUserChoseAndOnlyWhereKept)
{
    const CDibImage clear = ColourImage(5, [](int x, int) { return BYTE(x ? 255 : 0); });
    const CDibImage opaquePlane = ColourImage(5, [](int, int) { return BYTE(255); });
    const CDibImage noPlane = ColourImage(5);
    enum Choice { kNone, kChoseOff, kChoseOn };
    struct Case {
        const char* name;
        const CDibImage* image;
        int format;
        Choice choice;
        bool on;
        bool refused; // the image, written as it is, would keep refused transparency
    } cases[] = {
        {"transparent PNG", &clear, kSaveFormatPng, kNone, true, false},
        {"transparent TGA", &clear, kSaveFormatTga, kNone, true, false},
        {"transparent TIFF", &clear, kSaveFormatTiff, kNone, true, false},
        {"transparent GIF", &clear, kSaveFormatGif, kNone, true, false},
        {"transparent JPEG", &clear, kSaveFormatJpeg, kNone, false, false},
        {"transparent BMP", &clear, kSaveFormatBmp, kNone, false, false},
        {"opaque plane", &opaquePlane, kSaveFormatPng, kNone, false, false},
        {"no plane", &noPlane, kSaveFormatPng, kNone, false, false},
        {"unticked before", &clear, kSaveFormatPng, kChoseOff, false, true},
        {"unticked before, TIFF", &clear, kSaveFormatTiff, kChoseOff, false, true},
        {"unticked before, opaque plane", &opaquePlane, kSaveFormatPng, kChoseOff, false, false},
        {"unticked before, JPEG", &clear, kSaveFormatJpeg, kChoseOff, false, false},
        {"ticked before", &opaquePlane, kSaveFormatGif, kChoseOn, true, false},
        {"ticked before, transparent", &clear, kSaveFormatPng, kChoseOn, true, false},
        {"ticked before, JPEG", &clear, kSaveFormatJpeg, kChoseOn, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptimizeDlg settings(nullptr);
        settings.m_bTransparencyChosen = c.choice != kNone;
        settings.m_bTransparent = c.choice == kChoseOn;
        EXPECT_EQ(StartsWithTransparency(settings, *c.image, c.format), c.on);
        EXPECT_EQ(KeepsRefusedTransparency(settings, *c.image, c.format), c.refused);
    }
}

} // namespace
