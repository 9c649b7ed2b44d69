/*
 * Checks the checkerboard fill, blending over a repeated tile, drawing through cairo, and turning
 * a palette index transparent. Drawing results are read back from the memory of a cairo image
 * surface and converted to the byte order of COLORREF, so they compare directly with RGB values.
 * The checkerboard takes its two colours from the global settings, so tests that use it hold a
 * guard object that fixes them first.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>

#include "base/settings/app_settings.h"
#include "image/DibImage.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xC0C0C0;

// Sets the two global checker colours for one scope. The destructor puts the old ones back even
// when a failed ASSERT leaves the test early, so other tests see unchanged settings. It must exist
// before the first FillCheckerboard call.
class CheckerColours {
public:
    CheckerColours() : m_saved{g_appSettings.checkerColor1, g_appSettings.checkerColor2}
    {
        g_appSettings.checkerColor1 = kWhite;
        g_appSettings.checkerColor2 = kGrey;
    }
    ~CheckerColours()
    {
        g_appSettings.checkerColor1 = m_saved[0];
        g_appSettings.checkerColor2 = m_saved[1];
    }

private:
    COLORREF m_saved[2];
};

// The RGB24 value of a surface pixel as 0x00BBGGRR.
COLORREF surface_pixel(cairo_surface_t* surface, int x, int y)
{
    // Cairo requires a flush before its pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface);
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
    const std::uint32_t v = row[x];
    // Cairo keeps red in bits 16 to 23, COLORREF in the lowest byte, so red and blue change
    // places: 0xFF0000 becomes 0x0000FF. The unused top byte is dropped.
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

TEST(DibImageDraw, CheckerboardCellsFollowTheBandsFromTheTopLeft)
{
    CheckerColours colours;
    CDibImage image;
    // Neither size is a multiple of the 10-pixel cell. With 15 rows, counting cells from the
    // bottom would put row 0 in the second band and swap the colours.
    ASSERT_TRUE(image.CreateDIB(25, 15, 24));
    image.FillCheckerboard();
    struct Probe {
        int x, y;
        COLORREF colour;
    } probes[] = {{0, 0, kWhite},   {9, 9, kWhite},  {10, 0, kGrey},  {0, 10, kGrey},
                  {24, 14, kGrey},  {20, 0, kWhite}, {20, 14, kGrey}, {10, 10, kWhite}};
    // A cell is white when x / 10 + y / 10 is even: (10, 10) gives 2 and is white, (24, 14) gives
    // 2 + 1 = 3 and is grey.
    for (const Probe& p : probes)
        EXPECT_EQ(image.GetPixelValue(p.x, p.y), LONG(p.colour)) << p.x << ", " << p.y;
}

TEST(DibImageDraw, BlendOverTileAnchorsTheTileAtTheImageCorner)
{
    CheckerColours colours;
    CDibImage tile;
    ASSERT_TRUE(tile.CreateDIB(20, 20, 24));
    tile.FillCheckerboard();
    // One odd pixel in the tile shows which tile pixel is used. Image column 25 maps to tile
    // column 25 - 20 = 5, so (25, 3) must pick it up.
    tile.SetPixel(5, 3, RGB(1, 2, 3));

    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(30, 30, 24));
    image.FillRect(0, 0, 30, 30, RGB(200, 100, 50));
    image.BlendOverTile(0, 0, 30, 30, tile); // no alpha plane: nothing changes
    EXPECT_EQ(image.GetPixelValue(25, 3), LONG(RGB(200, 100, 50)));

    image.CreateAlpha(255);
    image.SetAlpha(25, 3, 0);
    image.SetAlpha(1, 1, 128);
    image.SetAlpha(2, 0, 0);
    image.SetAlpha(6, 0, 0);
    image.BlendOverTile(-5, 0, 10, 30, tile); // columns 0 to 4 only
    EXPECT_EQ(image.GetPixelValue(2, 0), LONG(kWhite));
    // Fully transparent, yet unchanged, because column 6 lies outside the clipped area.
    EXPECT_EQ(image.GetPixelValue(6, 0), LONG(RGB(200, 100, 50)));
    // Red is (25600 + 32385) / 255 = 227; green and blue come to 177 and 152.
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB((200 * 128 + 255 * 127) / 255,
                                                  (100 * 128 + 255 * 127) / 255,
                                                  (50 * 128 + 255 * 127) / 255)));
    image.BlendOverTile(0, 0, 30, 30, tile);
    EXPECT_EQ(image.GetPixelValue(25, 3), LONG(RGB(1, 2, 3)));
    // Blending changes the colour only; the pixel's alpha is still 0.
    EXPECT_EQ(image.GetAlpha(25, 3), 0);
}

TEST(DibImageDraw, DrawCopiesOneToOneOrStretches)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(4, 2, 24));
    image.FillRect(0, 0, 4, 2, RGB(0, 0, 255));
    image.SetPixel(0, 0, RGB(255, 0, 0));
    image.SetPixel(3, 1, RGB(0, 255, 0));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 4);
    cairo_t* cr = cairo_create(surface);
    ASSERT_TRUE(image.Draw(cr));
    EXPECT_EQ(surface_pixel(surface, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(surface_pixel(surface, 3, 1), RGB(0, 255, 0));
    // A new cairo image surface starts zeroed, so 0 means that nothing was drawn here.
    EXPECT_EQ(surface_pixel(surface, 4, 0), 0u); // outside the destination

    // Each source pixel covers a 2 x 2 block. Pixels (1, 1) and (6, 2) touch blue neighbours but
    // must keep pure colours, so the stretch may not smooth between source pixels.
    const RECT doubled{0, 0, 8, 4};
    ASSERT_TRUE(image.Draw(cr, &doubled));
    EXPECT_EQ(surface_pixel(surface, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(surface_pixel(surface, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(surface_pixel(surface, 7, 3), RGB(0, 255, 0));
    EXPECT_EQ(surface_pixel(surface, 6, 2), RGB(0, 255, 0));

    const RECT part{3, 1, 4, 2}; // one source pixel to the destination's origin
    const RECT one{0, 0, 1, 1};
    ASSERT_TRUE(image.Draw(cr, &one, &part));
    EXPECT_EQ(surface_pixel(surface, 0, 0), RGB(0, 255, 0));

    // Left equals right, so the width is zero although the height is 1. Such a rectangle is
    // refused both as destination and as source.
    const RECT empty{2, 2, 2, 3};
    EXPECT_FALSE(image.Draw(cr, &empty));
    EXPECT_FALSE(image.Draw(cr, nullptr, &empty));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(DibImageDraw, PaletteImagesDrawThroughTheirColourTable)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateGrayDIB(3, 1));
    image.SetPixel(1, 0, 77);
    cairo_surface_t* section = image.CreateDibSection();
    ASSERT_NE(section, nullptr);
    // The stored byte is index 77, and the grey colour table turns it into equal red, green and
    // blue.
    EXPECT_EQ(surface_pixel(section, 1, 0), RGB(77, 77, 77));
    EXPECT_EQ(surface_pixel(section, 0, 0), 0u);
    cairo_surface_destroy(section);
}

} // namespace

namespace {

TEST(DibImageColors, SetTransparentIndexClearsExactlyThatIndex)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 2, 8));
    image.SetPixel(1, 0, 5);
    image.SetPixel(2, 1, 5);
    // No pixel uses index 9, so the answer is -1, yet the image now has an alpha plane and its
    // pixels stay opaque. When pixels do use the index, the call returns the index itself.
    EXPECT_EQ(image.SetTransparentIndex(0, 9), -1);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(1, 0), 255);
    EXPECT_EQ(image.SetTransparentIndex(0, 5), 5);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.GetAlpha(x, y), (x == 1 && y == 0) || (x == 2 && y == 1) ? 0 : 255);
}

} // namespace
