/*
 * Loads built-in pictures by resource id and type name and checks the cairo surface each load
 * leaves behind. Two helpers read that surface directly, one pixel at a time or as a full byte
 * copy, and the byte copy lets pictures be compared after their loader has gone out of scope. The
 * cases cover frames with alpha, JPEG pictures without it, and loads that fail.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/GResource.h"
#include "res/built_in_pictures.h"

namespace {

// The stride counts bytes, so the row offset is added before the cast and only x counts in 32-bit
// pixels.
std::uint32_t pixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                  y * cairo_image_surface_get_stride(surface))[x];
}

// The copy takes whole strides, so it includes any padding at the row ends.
std::vector<unsigned char> bytes_of(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return {data, data + cairo_image_surface_get_stride(surface) *
                             cairo_image_surface_get_height(surface)};
}

} // namespace

TEST(GResource, FramesDecodeWithAnOpaqueBorderAndATransparentOpening)
{
    for (UINT id : {IDR_FRAME_JAGGED, IDR_FRAME_OLD_BLACK, IDR_FRAME_VINTAGE_MATTE}) {
        GResource frame;
        ASSERT_TRUE(frame.Load(id, "PNG")) << id;
        cairo_surface_t* bitmap = frame.GetBitmap();
        ASSERT_EQ(cairo_image_surface_get_format(bitmap), CAIRO_FORMAT_ARGB32);
        const int w = cairo_image_surface_get_width(bitmap);
        const int h = cairo_image_surface_get_height(bitmap);
        // The top byte of an ARGB32 pixel is its alpha: 255 at the corner is opaque, 0 in the
        // middle is clear.
        EXPECT_EQ(pixel(bitmap, 0, 0) >> 24, 255u) << id;
        EXPECT_EQ(pixel(bitmap, w / 2, h / 2) >> 24, 0u) << id;
    }
}

TEST(GResource, FourDifferentGrainPicturesAndTheSwatch)
{
    std::vector<std::vector<unsigned char>> grains;
    for (UINT id : {IDR_GRAIN_LARGE, IDR_GRAIN_MEDIUM, IDR_GRAIN_SMALL, IDR_GRAIN_TINY}) {
        GResource grain;
        ASSERT_TRUE(grain.Load(id, kPictureTypeJpeg)) << id;
        EXPECT_EQ(cairo_image_surface_get_format(grain.GetBitmap()), CAIRO_FORMAT_RGB24);
        grains.push_back(bytes_of(grain.GetBitmap()));
    }
    for (std::size_t i = 0; i < grains.size(); ++i)
        for (std::size_t j = i + 1; j < grains.size(); ++j)
            EXPECT_NE(grains[i], grains[j]) << i << " " << j;
    GResource swatch;
    EXPECT_TRUE(swatch.Load(IDR_PICTURE_SWATCH, "png")); // types compare without case
}

TEST(GResource, AFailedLoadLeavesTheObjectEmpty)
{
    GResource resource;
    ASSERT_TRUE(resource.Load(IDR_FRAME_JAGGED, "PNG"));
    // The object already holds a picture here, so a failed load must also drop the old surface.
    EXPECT_FALSE(resource.Load(4242, "PNG"));
    EXPECT_EQ(resource.GetBitmap(), nullptr);
    EXPECT_FALSE(resource.Load(IDR_FRAME_JAGGED, "JPG")); // the id exists only as PNG
    EXPECT_FALSE(resource.Load(IDR_FRAME_JAGGED, nullptr));
    EXPECT_EQ(resource.GetBitmap(), nullptr);
}
