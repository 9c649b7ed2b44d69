/*
 * Reads and writes single pixels through a sampler and checks which bytes change, above all for
 * positions outside the image or the selection. The test image stores its own coordinates in its
 * colours, so a result shows which pixel it was taken from. Output buffers are filled with a
 * marker value before reading, which reveals bytes the sampler left alone. A sampler is made for
 * an image and an optional document, then given an edge mode or background, used, and freed by the
 * caller.
 */
#include "image/pixel_sampler.h"

#include <gtest/gtest.h>

#include <array>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/color.h"

namespace {

// A 10 x 6 image whose pixel (x, y) stores blue x, green y, red 100; alpha 200 + x.
CDibImage make_coordinates_image(bool withAlpha)
{
    CDibImage image;
    image.CreateDIB(10, 6, 24);
    if (withAlpha)
        image.CreateAlpha(0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            // Red is constant and blue carries x, so the first byte of a read, which is blue,
            // names the column.
            image.SetPixelRGB(x, y, RGB(100, y, x));
            if (withAlpha)
                image.SetAlpha(x, y, BYTE(200 + x));
        }
    return image;
}

using Bytes = std::array<BYTE, 5>;
// Differs from every byte make_coordinates_image stores (0 to 9, 100 and 200 to 209), so it cannot
// be mistaken for a value read from that image.
constexpr BYTE kUntouched = 0xEE;

TEST(PixelSampler, EdgeModesOutsideTheImage)
{
    struct Row {
        int mode;
        int x, y;
        Bytes expected; // blue, green, red, alpha, one byte past the pixel
    };
    // Wrapping also works more than one width away: x = -11 becomes -11 + 20 = 9, and y = -1
    // becomes 5. Clamping takes (40, 9) to the last pixel (9, 5). Black and background write the
    // three colour bytes and leave alpha alone, while an unknown mode such as 99 writes nothing,
    // like skip.
    const Row rows[] = {
        {PIXEL_SAMPLER_EDGE_WRAP, -1, 2, {9, 2, 100, 209, kUntouched}},
        {PIXEL_SAMPLER_EDGE_WRAP, 10, 2, {0, 2, 100, 200, kUntouched}},
        {PIXEL_SAMPLER_EDGE_WRAP, -11, -1, {9, 5, 100, 209, kUntouched}},
        {PIXEL_SAMPLER_EDGE_CLAMP, -5, 3, {0, 3, 100, 200, kUntouched}},
        {PIXEL_SAMPLER_EDGE_CLAMP, 40, 9, {9, 5, 100, 209, kUntouched}},
        {PIXEL_SAMPLER_EDGE_BLACK, -1, 0, {0, 0, 0, kUntouched, kUntouched}},
        // The default background is black and opaque; only the colour bytes are copied.
        {PIXEL_SAMPLER_EDGE_BACKGROUND, 3, 6, {0, 0, 0, kUntouched, kUntouched}},
        {PIXEL_SAMPLER_EDGE_SKIP, -1, 0, {kUntouched, kUntouched, kUntouched, kUntouched,
                                          kUntouched}},
        {99, -1, 0, {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}},
        // Inside the image every mode reads the pixel itself.
        {PIXEL_SAMPLER_EDGE_BLACK, 4, 1, {4, 1, 100, 204, kUntouched}},
        {PIXEL_SAMPLER_EDGE_SKIP, 4, 1, {4, 1, 100, 204, kUntouched}},
    };
    CDibImage image = make_coordinates_image(true);
    PixelSampler* sampler = pixel_sampler_new(&image, nullptr);
    ASSERT_TRUE(sampler);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " at " << row.x << "," << row.y);
        pixel_sampler_set_edge_mode(sampler, row.mode);
        Bytes out;
        // Refilled for each row, or bytes from the previous read would pass for new ones.
        out.fill(kUntouched);
        pixel_sampler_get(sampler, row.x, row.y, out.data());
        EXPECT_EQ(out, row.expected);
    }
    pixel_sampler_free(sampler);
}

// Column 12 wraps to 12 - 10 = 2. With no alpha plane the fourth byte stays as the caller left it,
// so callers that need an alpha value must set it beforehand. The edge mode setter returns the
// sampler, which allows the nested call.
TEST(PixelSampler, WithoutAlphaPlaneAReadFillsOnlyTheColourBytes)
{
    CDibImage image = make_coordinates_image(false);
    PixelSampler* sampler = pixel_sampler_set_edge_mode(pixel_sampler_new(&image, nullptr),
                                                        PIXEL_SAMPLER_EDGE_WRAP);
    Bytes out;
    out.fill(kUntouched);
    pixel_sampler_get(sampler, 12, 0, out.data());
    EXPECT_EQ(out, (Bytes{2, 0, 100, kUntouched, kUntouched}));
    pixel_sampler_free(sampler);
}

// With a document the working rectangle is the bounds of its selection, not the whole image. No
// edge mode is set before the first reads, so they also check that a new sampler leaves the buffer
// alone outside that rectangle.
TEST(PixelSampler, SkipModeAndWritesKeepToTheSelectionBounds)
{
    CImageDoc doc;
    doc.SetCanvasSize(10, 6);
    doc.SetSelection(CChannel::NewSelection(10, 6, &doc));
    // The arguments are x, y, width and height. Right and bottom are exclusive, so column 1 is
    // just outside and (4, 4) is the last pixel inside.
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 2, 3, 3); // (2, 2) to (5, 5)
    CDibImage image = make_coordinates_image(true);
    PixelSampler* sampler = pixel_sampler_new(&image, &doc);
    ASSERT_TRUE(sampler);

    Bytes out;
    out.fill(kUntouched);
    pixel_sampler_get(sampler, 1, 3, out.data());
    EXPECT_EQ(out[0], kUntouched);
    pixel_sampler_get(sampler, 2, 3, out.data());
    EXPECT_EQ(out, (Bytes{2, 3, 100, 202, kUntouched}));

    // Writes are refused outside the working rectangle whatever the edge mode.
    pixel_sampler_set_edge_mode(sampler, PIXEL_SAMPLER_EDGE_CLAMP);
    // Blue, green, red, alpha, the same order as a read; hence RGB(9, 8, 7) and alpha 10 below.
    const BYTE in[4] = {7, 8, 9, 10};
    pixel_sampler_put(sampler, 1, 3, in);
    pixel_sampler_put(sampler, 4, 4, in);
    // Still the original 200 + 1: clamping redirects reads, but a write at (1, 3) is dropped and
    // not moved to the edge.
    EXPECT_EQ(image.GetAlpha(1, 3), 201);
    EXPECT_EQ(image.GetAlpha(4, 4), 10);
    pixel_sampler_free(sampler);
    COLORREF colour = 0;
    image.GetPixelRGB(4, 4, &colour);
    EXPECT_EQ(colour, RGB(9, 8, 7));
}

TEST(PixelSampler, BackgroundTakesTheColourByBytesPerPixel)
{
    const ColorRGBA orange{1.0, 0.5, 0.0, 1.0};
    CDibImage colour = make_coordinates_image(false);
    PixelSampler* sampler = pixel_sampler_new(&colour, nullptr);
    pixel_sampler_set_background(sampler, &orange);
    // A null colour keeps the background already set, and a null sampler is accepted without
    // effect; the values below are still those of orange.
    pixel_sampler_set_background(sampler, nullptr);
    pixel_sampler_set_background(nullptr, &orange);
    EXPECT_EQ(sampler->background[0], 255);
    // 0.5 x 255 = 127.5, rounded up.
    EXPECT_EQ(sampler->background[1], 128);
    EXPECT_EQ(sampler->background[2], 0);
    EXPECT_EQ(sampler->background[3], 255);
    pixel_sampler_free(sampler);

    CDibImage mask;
    mask.CreateGrayDIB(4, 4);
    // On an image with one byte a pixel the background is reduced to the colour's luminance in the
    // first byte, and a read outside copies that single byte.
    sampler = pixel_sampler_new(&mask, nullptr);
    pixel_sampler_set_background(sampler, &orange);
    EXPECT_EQ(sampler->background[0], color_luminance_uchar(&orange));
    pixel_sampler_set_edge_mode(sampler, PIXEL_SAMPLER_EDGE_BACKGROUND);
    Bytes out;
    out.fill(kUntouched);
    pixel_sampler_get(sampler, -1, -1, out.data());
    EXPECT_EQ(out, (Bytes{color_luminance_uchar(&orange), kUntouched, kUntouched, kUntouched,
                          kUntouched}));
    pixel_sampler_free(sampler);
}

} // namespace
