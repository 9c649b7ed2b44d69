/*
 * Tests layer and mask previews and the box scaling of pixel regions. Previews are kept in a cache
 * on the layer's image, so the tests count its entries and compare pointers to see when one is
 * reused, built or dropped. A last test checks the averaging of colour and alpha on two pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/preview_cache.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

int CachedCount(const CDibImage& image)
{
    // An image has no cache object until a preview needs one, so a null pointer counts as 0.
    return image.m_pPreviewCache ? static_cast<int>(image.m_pPreviewCache->GetCount()) : 0;
}

class LayerPreviewTest : public ::testing::Test {
protected:
    CSprite* AddLayer(int canvasWidth, int canvasHeight, BYTE grey)
    {
        doc.SetCanvasSize(canvasWidth, canvasHeight);
        return doc.AddLayer(NewImageLayer("Layer", canvasWidth, canvasHeight, grey), -1, FALSE,
                            FALSE);
    }

    PaletteSet palettes;
    CImageDoc doc;
};

TEST_F(LayerPreviewTest, PreviewsComeFromTheCacheUntilThePixelsChange)
{
    CSprite* layer = AddLayer(400, 300, 0x50);
    CDibImage* image = layer->GetImage();
    CDibImage* small = layer->GetPreview(40, 30);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 40);
    // The small preview is scaled from the 112 x 112 one, and both stay cached.
    EXPECT_EQ(CachedCount(*image), 2) << "the 112 x 112 preview was made first";
    EXPECT_EQ(layer->GetPreview(40, 30), small);
    EXPECT_EQ(CachedCount(*image), 2);
    EXPECT_EQ(small->GetPixelValue(3, 3), 0x505050);

    image->FillRGB(0x90, 0x90, 0x90);
    image->NotifyChanged();
    // The old previews are gone after the change, so small must not be used any more. The pixel
    // value is checked, as a new image could reuse the old address.
    CDibImage* rebuilt = layer->GetPreview(40, 30);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetPixelValue(3, 3), 0x909090);
    EXPECT_EQ(CachedCount(*image), 2);

    CDibImage* big = layer->GetPreview(112, 112);
    EXPECT_EQ(big->GetWidth(), 112);
    // A size of 0 is raised to 1.
    EXPECT_EQ(layer->MakePreview(0, 0)->GetWidth(), 1);
}

TEST_F(LayerPreviewTest, ASmallCanvasScalesStraightFromTheLayer)
{
    CSprite* layer = AddLayer(100, 300, 0x20);
    layer->GetPreview(20, 20);
    // This canvas is only 100 wide, less than 112, so no intermediate preview is made and one
    // entry remains.
    EXPECT_EQ(CachedCount(*layer->GetImage()), 1);
}

TEST_F(LayerPreviewTest, MaskPreviewsAreGreyAndNeedAMask)
{
    CSprite* layer = AddLayer(300, 300, 0x20);
    EXPECT_EQ(layer->GetMaskPreview(20, 20), nullptr);
    EXPECT_EQ(layer->MakeMaskPreview(20, 20), nullptr);
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CDibImage* preview = layer->GetMaskPreview(20, 20);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetBitCount(), 8);
    EXPECT_EQ(preview->GetPixelValue(10, 10), 255);
    // Asking again by the other method gives the cached image, so the caller must not delete it.
    EXPECT_EQ(layer->MakeMaskPreview(20, 20), preview);
}

TEST(BoxScaleRegion, AveragesAlphaLikeTheColourBytes)
{
    // 2 x 1 into 1 x 1: white at alpha 0 beside black at alpha 255 gives the plain means.
    CDibImage source, target;
    source.CreateDIB(2, 1, 24);
    source.CreateAlpha(255);
    source.SetPixel(0, 0, RGB(255, 255, 255));
    source.SetAlpha(0, 0, 0);
    target.CreateDIB(1, 1, 24);
    target.CreateAlpha(255);
    PixelRegion from, to;
    pixel_region_attach_image(&from, &source, 0, 0, 2, 1, false);
    pixel_region_attach_image(&to, &target, 0, 0, 1, 1, true);
    ASSERT_TRUE(BoxScaleRegion(&from, &to, 1));
    // (255 + 0) / 2 rounds up to 128, or 0x80. Were colours weighted by alpha, the transparent
    // white would drop out and leave black.
    EXPECT_EQ(target.GetPixelValue(0, 0), 0x808080);
    EXPECT_EQ(target.GetAlpha(0, 0), 128);
}

} // namespace
