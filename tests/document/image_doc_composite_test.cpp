/*
 * Composites small layer stacks into a document's image and checks single pixels of the result.
 * The tests push layers onto the layer list, ask for a rectangle with CompositeRegion, then read
 * colour and alpha back through GetCompositeImage. Marker colours written beforehand show which
 * pixels a call rewrites and, in the channel tests, whether a cached image was reused. The last
 * tests cover scaled image copies and turning an image into a layer, where the test deletes what
 * it gets back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "test_support_layers.h"

namespace {

int Blue(CDibImage* image, int x, int y)
{
    COLORREF c = 0;
    image->GetPixelRGB(x, y, &c);
    return GetBValue(c);
}

// Pushes the layer on top of the document's stack.
CSprite* AddOnTop(CImageDoc& doc, CSprite* layer, int mode, int opacity)
{
    // Mode and opacity are set before the layer joins the stack. Opacity is a percentage: 100 is
    // full strength, 50 is half.
    layer->StoreBlendMode(mode);
    layer->StoreOpacity(opacity);
    doc.GetLayerList().AddTop(layer);
    return layer;
}

} // namespace

TEST(ImageDocComposite, ThreeLayersOfDifferentModesOpacityAndOffsets)
{
    CImageDoc doc;
    doc.SetCanvasSize(4, 3);
    AddOnTop(doc, NewImageLayer("bottom", 4, 3, 100), LAYER_MODE_NORMAL, 100);
    // This layer covers (1,1) and (2,1) and the next one (2,1) and (3,1), so row 1 shows each of
    // them alone over the bottom layer and both together at x = 2.
    AddOnTop(doc, NewImageLayer("multiply", 2, 1, 200, 1, 1), LAYER_MODE_MULTIPLY, 100);
    AddOnTop(doc, NewImageLayer("screen", 2, 1, 50, 2, 1), LAYER_MODE_SCREEN, 50);

    doc.CompositeRegion(0, 0, 4, 3);
    CDibImage* out = doc.GetCompositeImage();
    ASSERT_NE(out, nullptr);
    struct Expect {
        int x, y, value;
    };
    // 100 alone; 100 x 200 / 255; screen of 50 over 78 and over 100 at half strength.
    for (const Expect& e : {Expect{0, 0, 100}, Expect{1, 1, 78}, Expect{2, 1, 95},
                            Expect{3, 1, 115}, Expect{3, 2, 100}}) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        // Screen of 50 over 78 is 255 - 205 x 177 / 255 = 113, and half way from 78 to 113 is 95.
        // Over 100 it gives 130, and half way is 115. The tolerance of 2 leaves room for rounding
        // at each step.
        EXPECT_NEAR(Blue(out, e.x, e.y), e.value, 2);
        EXPECT_EQ(out->GetAlpha(e.x, e.y), 255);
    }
}

TEST(ImageDocComposite, RectangleWithoutVisibleLayerEndsTransparentBlack)
{
    CImageDoc doc;
    doc.SetCanvasSize(3, 2);
    CSprite* hidden = AddOnTop(doc, NewImageLayer("hidden", 3, 2, 90), LAYER_MODE_NORMAL, 100);
    hidden->GetImage()->SetVisible(FALSE);
    // Without this marker, an untouched composite could pass for a cleared one.
    doc.GetCompositeImage()->FillRGB(9, 9, 9);

    doc.CompositeRegion(0, 0, 3, 2);
    EXPECT_EQ(Blue(doc.GetCompositeImage(), 2, 1), 0);
    EXPECT_EQ(doc.GetCompositeImage()->GetAlpha(2, 1), 0);
}

// What the composite held before never shows: a stack composited over leftovers gives the
// bytes it gives over a cleared composite, whether or not its lowest layer writes everything.
TEST(ImageDocComposite, LeftoversNeverShowThroughTheLowestLayer)
{
    struct Case {
        const char* name;
        int x, y; // the lowest layer's place
        int mode, opacity;
        bool mask, maskShown, redHidden;
    };
    const Case cases[] = {
        {"covering, with alpha", 0, 0, LAYER_MODE_NORMAL, 100, false, false, false},
        {"half opacity", 0, 0, LAYER_MODE_NORMAL, 50, false, false, false},
        {"multiply, enabled mask", 0, 0, LAYER_MODE_MULTIPLY, 100, true, false, false},
        {"dissolve", 0, 0, LAYER_MODE_DISSOLVE, 70, false, false, false},
        {"mask shown", 0, 0, LAYER_MODE_NORMAL, 100, true, true, false},
        {"red hidden", 0, 0, LAYER_MODE_NORMAL, 100, false, false, true},
        {"moved off a corner", 1, 1, LAYER_MODE_NORMAL, 100, false, false, false},
    };
    // Builds a new document on each call, so the run with leftovers and the run without share
    // nothing but the case. Returns colour and alpha of the whole canvas for an exact comparison.
    auto composite = [](const Case& c, bool leftovers) {
        CImageDoc doc;
        doc.SetCanvasSize(5, 4);
        CSprite* lowest =
            AddOnTop(doc, NewImageLayer("lowest", 5, 4, 0, c.x, c.y), c.mode, c.opacity);
        CDibImage* image = lowest->GetImage();
        image->CreateAlpha(255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                image->SetPixelRGB(x, y, RGB(40 * x, 50 * y, 200));
                // Alpha varies from pixel to pixel, from fully clear upwards. The cast wraps in
                // the last column: x = 4, y = 3 gives 270, stored as 14. Both runs wrap alike, so
                // the comparison still holds.
                image->SetAlpha(x, y, static_cast<BYTE>(60 * x + 10 * y));
            }
        if (c.mask) {
            CChannel* mask = lowest->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
            lowest->AttachMask(mask);
            // One partly masked pixel in a mask that otherwise reveals everything, so the mask has
            // a visible effect.
            mask->GetImage()->SetPixel(2, 1, 90);
            if (c.maskShown)
                lowest->ToggleMaskShown();
        }
        // Overlaps only the bottom right corner of the canvas, so pixels with and without a second
        // layer are both compared.
        AddOnTop(doc, NewImageLayer("upper", 2, 2, 120, 3, 2), LAYER_MODE_SCREEN, 60);
        if (c.redHidden)
            doc.SetChannelFlag(2, 0);
        CDibImage* out = doc.GetCompositeImage();
        if (leftovers) {
            out->FillRGB(9, 99, 199);
            // Leftover alpha is neither 0 nor 255, so it differs from a cleared and from an opaque
            // composite.
            out->SetAlphaRect(0, 0, 5, 4, 77);
        }
        doc.CompositeRegion(0, 0, 5, 4);
        std::vector<int> bytes;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                COLORREF colour = 0;
                out->GetPixelRGB(x, y, &colour);
                bytes.push_back(static_cast<int>(colour));
                bytes.push_back(out->GetAlpha(x, y));
            }
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(composite(c, true), composite(c, false));
    }
}

TEST(ImageDocComposite, ComposedOnlyInsideTheAskedRectangle)
{
    CImageDoc doc;
    doc.SetCanvasSize(4, 1);
    AddOnTop(doc, NewImageLayer("bottom", 4, 1, 70), LAYER_MODE_NORMAL, 100);
    doc.GetCompositeImage()->FillRGB(9, 9, 9);

    // The last two arguments are width and height: starting at x = 1 with width 2 covers columns 1
    // and 2, while columns 0 and 3 keep the marker.
    doc.CompositeRegion(1, 0, 2, 1);
    CDibImage* out = doc.GetCompositeImage();
    EXPECT_EQ(Blue(out, 0, 0), 9);
    EXPECT_EQ(Blue(out, 1, 0), 70);
    EXPECT_EQ(Blue(out, 2, 0), 70);
    EXPECT_EQ(Blue(out, 3, 0), 9);
}

TEST(ImageDocComposite, CompositeImageFollowsTheCanvasSize)
{
    CImageDoc doc;
    doc.SetCanvasSize(5, 4);
    CDibImage* first = doc.GetCompositeImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAlpha(4, 3), 255);
    doc.SetCanvasSize(6, 4);
    // The image is fetched again after the resize; the earlier pointer must not be relied on.
    EXPECT_EQ(doc.GetCompositeImage()->GetWidth(), 6);
}

TEST(ImageDocChannelComposite, CachedPerSizeUntilInvalidated)
{
    CImageDoc doc;
    doc.SetCanvasSize(640, 480);
    AddOnTop(doc, NewImageLayer("bottom", 640, 480, 120), LAYER_MODE_NORMAL, 100);

    CDibImage* red = doc.GetChannelComposite(0, 64, 48);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Blue(red, 10, 10), 120);
    red->FillRGB(1, 1, 1); // a marker that only a reuse keeps
    EXPECT_EQ(doc.GetChannelComposite(0, 64, 48), red);
    EXPECT_EQ(Blue(doc.GetChannelComposite(0, 64, 48), 0, 0), 1);
    EXPECT_TRUE(doc.IsChannelThumbnailValid(0));
    EXPECT_FALSE(doc.IsChannelThumbnailValid(1));

    // Another size forces a rebuild, so the layer's 120 is back in place of the marker.
    CDibImage* smaller = doc.GetChannelComposite(0, 32, 24);
    EXPECT_EQ(smaller->GetWidth(), 32);
    EXPECT_EQ(Blue(smaller, 0, 0), 120);

    doc.InvalidateChannelThumbnails();
    EXPECT_FALSE(doc.IsChannelThumbnailValid(0));
    // The marker written through channel 4 shows up for channel 2: at one size they share a single
    // cached image.
    doc.GetChannelComposite(4, 32, 24)->FillRGB(1, 1, 1);
    EXPECT_EQ(Blue(doc.GetChannelComposite(2, 32, 24), 0, 0), 1);
    EXPECT_EQ(doc.GetChannelComposite(5, 32, 24), nullptr);
    // Channel 5 has no composite, yet its thumbnail counts as valid after the request.
    EXPECT_TRUE(doc.IsChannelThumbnailValid(5));
}

TEST(ImageDocChannelComposite, NoVisibleLayerGivesOpaqueBlack)
{
    CImageDoc doc;
    doc.SetCanvasSize(10, 10);
    CDibImage* image = doc.GetChannelComposite(1, 5, 5);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Blue(image, 2, 2), 0);
    // Opaque here, whereas CompositeRegion leaves transparent black when no layer is visible.
    EXPECT_EQ(image->GetAlpha(2, 2), 255);
}

TEST(ImageDocChannelComposite, NegativeOffsetRoundsToColumnZero)
{
    CImageDoc doc;
    doc.SetCanvasSize(100, 10);
    // At a scale of 1/10 the offset -3 becomes -0.3 and must round to 0. The 20 pixel width then
    // fills columns 0 and 1; rounding down to -1 would leave column 1 black.
    AddOnTop(doc, NewImageLayer("left", 20, 10, 200, -3, 0), LAYER_MODE_NORMAL, 100);
    CDibImage* image = doc.GetChannelComposite(0, 10, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Blue(image, 0, 0), 200);
    EXPECT_EQ(Blue(image, 1, 0), 200);
    EXPECT_EQ(Blue(image, 2, 0), 0);
}

TEST(ScaledImageCopy, KeepsDepthAndAlpha)
{
    CDibImage* source = NewGreyImage(4, 2, 60);
    source->CreateAlpha(128);
    CDibImage* copy = CreateScaledImageCopy(source, 2, 1, 0, 0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBitCount(), 24);
    EXPECT_EQ(Blue(copy, 1, 0), 60);
    EXPECT_EQ(copy->GetAlpha(1, 0), 128);
    // A zero width yields null instead of an empty image.
    EXPECT_EQ(CreateScaledImageCopy(source, 0, 1, 0, 0, 0), nullptr);
    delete copy;
    delete source;
}

TEST(LayerFromImage, NamedOnlyWithADocument)
{
    CImageDoc doc;
    doc.SetCanvasSize(4, 3);
    CSprite* loose = CreateLayerFromImage(nullptr, NewGreyImage(2, 2, 5, 3, 3), "Layer", 40,
                                          LAYER_MODE_SCREEN, nullptr, nullptr);
    EXPECT_EQ(loose->GetName(), "");
    EXPECT_TRUE(loose->IsImageLayer());
    int x = -1, y = -1;
    loose->GetPosition(&x, &y);
    // The layer starts at 0, whatever place the image came with.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(loose->GetOpacity(), 40);
    EXPECT_EQ(loose->GetBlendMode(), LAYER_MODE_SCREEN);
    delete loose;

    doc.GetLayerList().AddTop(NewImageLayer("Layer"));
    CSprite* named = CreateLayerFromImage(nullptr, NewGreyImage(2, 2, 5), "Layer", 100,
                                          LAYER_MODE_NORMAL, nullptr, &doc);
    // "Layer" is already taken in the document, so the new name gets a numbered suffix.
    EXPECT_EQ(named->GetName(), "Layer#1");
    EXPECT_EQ(named->GetDocument(), &doc);
    delete named;
}
