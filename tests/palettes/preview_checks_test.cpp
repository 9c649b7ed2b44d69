/*
 * Pins down how a layer preview is composed over a light and dark check pattern. The blend
 * function is tested alone first, then whole results of RenderPreviewOverChecks are read back
 * pixel by pixel, for a layer with and without alpha, one placed out of sight, and single
 * channels. The renderer returns a raw pointer that the caller owns, so each image received goes
 * straight into a unique_ptr.
 */
#include "palettes/preview_checks.h"

#include <gtest/gtest.h>

#include <memory>

#include "image/DibImage.h"

namespace {

std::unique_ptr<CDibImage> SolidImage(int width, int height, COLORREF color)
{
    auto image = std::make_unique<CDibImage>();
    // EXPECT and not ASSERT, because a fatal gtest assertion returns void and cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelRGB(x, y, color);
    return image;
}

COLORREF PixelAt(const CDibImage& image, int x, int y)
{
    DWORD color = 0;
    image.GetPixel(x, y, &color);
    return color;
}

COLORREF Grey(int value)
{
    return RGB(value, value, value);
}

// The check under pixel (j, i) of a result.
COLORREF CheckAt(int j, int i)
{
    // Squares of 4 by 4 pixels, light at the top left: (0, 0) gives 0 and is light, (4, 0) and (0,
    // 4) give 4 and are dark, (4, 4) gives 8 & 4 = 0 and is light again.
    return ((j + (i & 4)) & 4) ? Grey(kPreviewCheckDark) : Grey(kPreviewCheckLight);
}

} // namespace

TEST(PreviewChecks, BlendTablesHoldTheValueSeenOverEachCheck)
{
    struct Case {
        BYTE alpha, value;
        BYTE dark, light;
    };
    // Divisions truncate: alpha 1 over the dark check is 102 * 254 / 255 = 101.6, expected as 101.
    const Case cases[] = {
        {0, 200, 102, 153},
        {255, 200, 200, 200},
        {128, 200, (128 * 200 + 102 * 127) / 255, (128 * 200 + 153 * 127) / 255},
        {1, 0, 101, 152},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewCheckBlend(true, c.alpha, c.value), c.dark) << int(c.alpha);
        EXPECT_EQ(PreviewCheckBlend(false, c.alpha, c.value), c.light) << int(c.alpha);
    }
}

TEST(PreviewChecks, LayerWithoutAlphaLiesOnBlackAndWithAlphaOnChecks)
{
    auto layer = SolidImage(8, 6, RGB(200, 100, 50));
    std::unique_ptr<CDibImage> plain(RenderPreviewOverChecks(layer.get(), 32, 20, 10, 10, -1, TRUE));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetWidth(), 32);
    EXPECT_EQ(plain->GetHeight(), 20);
    EXPECT_EQ(PixelAt(*plain, 5, 5), Grey(0));
    EXPECT_EQ(PixelAt(*plain, 10, 10), RGB(200, 100, 50));
    // The 8 by 6 layer at (10, 10) covers columns 10 to 17 and rows 10 to 15, so this is its last
    // pixel and the next two probes lie just outside.
    EXPECT_EQ(PixelAt(*plain, 17, 15), RGB(200, 100, 50));
    EXPECT_EQ(PixelAt(*plain, 18, 15), Grey(0));
    EXPECT_EQ(PixelAt(*plain, 10, 16), Grey(0));

    layer->CreateAlpha(255);
    layer->SetAlpha(0, 0, 0);
    layer->SetAlpha(1, 0, 128);
    std::unique_ptr<CDibImage> checked(
        RenderPreviewOverChecks(layer.get(), 32, 20, 10, 10, -1, TRUE));
    ASSERT_TRUE(checked);
    for (int i : {0, 4, 5, 19})
        for (int j : {0, 3, 4, 9, 31})
            EXPECT_EQ(PixelAt(*checked, j, i), CheckAt(j, i)) << j << "," << i;
    EXPECT_EQ(PixelAt(*checked, 10, 10), CheckAt(10, 10));
    const bool dark = CheckAt(11, 10) == Grey(kPreviewCheckDark);
    // Column 11 in row 10 is on a light square, so red is (128 * 200 + 153 * 127) / 255 = 176.
    EXPECT_EQ(PixelAt(*checked, 11, 10),
              RGB(PreviewCheckBlend(dark, 128, 200), PreviewCheckBlend(dark, 128, 100),
                  PreviewCheckBlend(dark, 128, 50)));
    EXPECT_EQ(PixelAt(*checked, 12, 11), RGB(200, 100, 50));
}

TEST(PreviewChecks, PreviewOutsideTheResultLeavesOnlyBackground)
{
    auto layer = SolidImage(8, 8, RGB(255, 255, 255));
    // The 8 by 8 layer ends at column -2 for x = -9 and at row -1 for y = -8; 32 and 20 are the
    // first column and row past the result.
    for (POINT at : {POINT{-9, 0}, POINT{32, 0}, POINT{0, -8}, POINT{0, 20}}) {
        std::unique_ptr<CDibImage> result(
            RenderPreviewOverChecks(layer.get(), 32, 20, at.x, at.y, -1, TRUE));
        ASSERT_TRUE(result);
        for (int i = 0; i < 20; i += 3)
            for (int j = 0; j < 32; j += 3)
                ASSERT_EQ(PixelAt(*result, j, i), Grey(0)) << at.x << "," << at.y;
    }
    EXPECT_EQ(RenderPreviewOverChecks(layer.get(), 33, 20, 0, 0, -1, TRUE), nullptr);
}

TEST(PreviewChecks, ChannelThumbnailsShowTheChannelAsGrey)
{
    // BGR bytes 30 (blue), 60 (green), 90 (red).
    auto composite = SolidImage(4, 4, RGB(90, 60, 30));
    const BYTE expected[] = {30, 60, 90};
    for (int channel = 0; channel < 3; ++channel) {
        std::unique_ptr<CDibImage> grey(
            RenderPreviewOverChecks(composite.get(), 4, 4, 0, 0, channel, FALSE));
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->GetBitCount(), 8);
        DWORD value = 0;
        // In the 8-bit result the pixel value is the grey level itself, not a COLORREF.
        grey->GetPixel(2, 2, &value);
        EXPECT_EQ(value, expected[channel]) << channel;
        std::unique_ptr<CDibImage> color(
            RenderPreviewOverChecks(composite.get(), 4, 4, 0, 0, channel, TRUE));
        EXPECT_EQ(PixelAt(*color, 1, 1), Grey(expected[channel])) << channel;
    }
}
