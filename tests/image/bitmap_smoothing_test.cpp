/*
 * Exercises the smoothing functions on small cairo surfaces whose pixels are written and read
 * directly in memory. Masked smoothing and antialiasing change an RGB24 surface in place and may
 * mark a mask, while BitmapToImage turns an A8 coverage surface into a new colour image over
 * white. Each function is also given a surface format it must refuse.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/bitmap_smoothing.h"

namespace {

// Owns one cairo surface for its lifetime; the accessors return references straight into its pixel
// memory.
struct Surface {
    Surface(int width, int height, cairo_format_t format = CAIRO_FORMAT_RGB24)
        : surface(cairo_image_surface_create(format, width, height))
    {
    }
    ~Surface() { cairo_surface_destroy(surface); }
    std::uint32_t& Pixel(int x, int y)
    {
        return reinterpret_cast<std::uint32_t*>(
            cairo_image_surface_get_data(surface) +
            std::size_t(y) * cairo_image_surface_get_stride(surface))[x];
    }
    BYTE& Byte(int x, int y)
    {
        return cairo_image_surface_get_data(surface)[std::size_t(y) *
                                                          cairo_image_surface_get_stride(surface) +
                                                      x];
    }
    // Cairo must be flushed before its memory is written directly and told afterwards that the
    // contents changed.
    void Fill(std::uint32_t value)
    {
        cairo_surface_flush(surface);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
                Pixel(x, y) = value;
        cairo_surface_mark_dirty(surface);
    }
    cairo_surface_t* surface;
};

TEST(SmoothBitmapMasked, RoundedMeanOfCountedNeighboursInsideTheBorder)
{
    Surface bitmap(4, 3);
    bitmap.Fill(0);
    bitmap.Pixel(0, 0) = 0x000005; // blue 5 among eight zeros: 5/9 + 0.5 truncates to 1
    // This pixel touches only (2, 1) and the blue one touches only (1, 1), so each inner pixel has
    // a single bright neighbour. 0x90 is 144, and 144 / 9 = 16 = 0x10.
    bitmap.Pixel(3, 1) = 0x900000;
    ASSERT_TRUE(SmoothBitmapMasked(bitmap.surface, nullptr));
    EXPECT_EQ(bitmap.Pixel(1, 1) & 0xFFFFFF, 0x000001u);
    EXPECT_EQ(bitmap.Pixel(2, 1) & 0xFFFFFF, 0x100000u); // red 0x90 / 9
    EXPECT_EQ(bitmap.Pixel(0, 0) & 0xFFFFFF, 0x000005u); // border pixels stay
    EXPECT_EQ(bitmap.Pixel(3, 1) & 0xFFFFFF, 0x900000u);

    // With a mask (rows of width - 1 bytes) only counted pixels take part; a pixel with none
    // keeps its value, and each averaged pixel is marked.
    Surface masked(4, 3);
    masked.Fill(0x404040);
    masked.Pixel(0, 0) = 0xA0A0A0;
    std::vector<BYTE> mask(3 * 3, 0);
    // Only the corner pixel (0, 0) counts. It is a neighbour of (1, 1), which takes its value
    // whole, but not of (2, 1).
    mask[0] = 1;
    ASSERT_TRUE(SmoothBitmapMasked(masked.surface, mask.data()));
    EXPECT_EQ(masked.Pixel(1, 1) & 0xFFFFFF, 0xA0A0A0u);
    EXPECT_EQ(masked.Pixel(2, 1) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(mask[1 * 3 + 1], 255);
    // Marking (1, 1) must not make it count for (2, 1) in the same run, or this pixel would be
    // averaged and marked as well.
    EXPECT_EQ(mask[1 * 3 + 2], 0);

    Surface alphaOnly(4, 4, CAIRO_FORMAT_A8);
    EXPECT_FALSE(SmoothBitmapMasked(alphaOnly.surface, nullptr));
}

TEST(BitmapToImage, ColourOverWhiteByCoverage)
{
    Surface coverage(3, 2, CAIRO_FORMAT_A8);
    cairo_surface_flush(coverage.surface);
    coverage.Byte(0, 0) = 0;
    coverage.Byte(1, 0) = 255;
    coverage.Byte(2, 0) = 128;
    cairo_surface_mark_dirty(coverage.surface);
    // The arguments after the surface are the first bitmap column and the image width; the caller
    // owns the returned image.
    std::unique_ptr<CDibImage> image(BitmapToImage(coverage.surface, 0, 4, RGB(200, 0, 100)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 2);
    COLORREF c = 0;
    image->GetPixelRGB(0, 0, &c);
    EXPECT_EQ(c, RGB(255, 255, 255));
    image->GetPixelRGB(1, 0, &c);
    EXPECT_EQ(c, RGB(200, 0, 100));
    image->GetPixelRGB(2, 0, &c);
    // Coverage 128 takes 128/255 of the colour and leaves 127 of white: 100 + 127 = 227 for red,
    // 127 for green and 50 + 127 = 177 for blue.
    EXPECT_EQ(c, RGB(200 * 128 / 255 + 127, 127, 100 * 128 / 255 + 127));
    image->GetPixelRGB(3, 0, &c); // past the bitmap
    EXPECT_EQ(c, RGB(255, 255, 255));

    // Starting at column -1 puts image column 0 to the left of the bitmap, where there is no
    // coverage and white shows.
    std::unique_ptr<CDibImage> shifted(BitmapToImage(coverage.surface, -1, 2, RGB(0, 0, 0)));
    ASSERT_NE(shifted, nullptr);
    shifted->GetPixelRGB(0, 0, &c);
    EXPECT_EQ(c, RGB(255, 255, 255));

    // An empty width gives no image, and neither does a surface that is not A8.
    EXPECT_EQ(BitmapToImage(coverage.surface, 0, 0, 0), nullptr);
    Surface colour(2, 2);
    EXPECT_EQ(BitmapToImage(colour.surface, 0, 2, 0), nullptr);
}

TEST(AntialiasBitmap, SoftensEdgesAndKeepsFlatAreas)
{
    Surface flat(6, 5);
    flat.Fill(0x336699);
    ASSERT_EQ(AntialiasBitmap(flat.surface, nullptr), 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(flat.Pixel(x, y) & 0xFFFFFF, 0x336699u);

    // A white column on black: its neighbour takes part of it.
    Surface edge(6, 5);
    edge.Fill(0);
    for (int y = 0; y < 5; ++y)
        edge.Pixel(3, y) = 0xFFFFFF;
    // The mask is 5 by 5 for a 6 by 5 surface, since its rows hold width - 1 bytes; 255 lets every
    // pixel take part.
    std::vector<BYTE> mask(5 * 5, 255);
    ASSERT_EQ(AntialiasBitmap(edge.surface, mask.data()), 1);
    // The picture is grey, so the low byte stands for all three colours.
    const std::uint32_t left = edge.Pixel(2, 2) & 0xFF;
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 255u);
    EXPECT_EQ(mask[2 * 5 + 2], 255);

    Surface coverage(4, 4, CAIRO_FORMAT_A8);
    EXPECT_EQ(AntialiasBitmap(coverage.surface, nullptr), 0);
}

} // namespace
