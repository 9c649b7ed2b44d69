// Canvas Size, Crop, Layer to Canvas Size, Fit Canvas to Layers, Trim and Auto Crop.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "document/AutoCropReference.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/ops/trim_frame.h"
#include "pixel/pixel_region.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"
#include "test_support_state.h"

namespace {

RECT RectOf(const CSprite* layer)
{
    RECT r{};
    layer->GetRect(&r);
    return r;
}

CanvasSizeRequest g_canvasAnswer;
TrimRequest g_trimAnswer;

// Each test gets a 100 x 100 document with an empty selection, a recording prompter, and dialogs
// that answer at once with the prepared request, so the commands run without a user.
class CanvasSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        doc.SetCanvasSize(100, 100);
        doc.SetSelection(CChannel::NewSelection(100, 100, &doc));
        TheDocumentDialogs().askCanvasSize = [](int, int, int, CanvasSizeRequest& request) {
            request = g_canvasAnswer;
            return TRUE;
        };
        TheDocumentDialogs().askTrim = [](TrimRequest& request) {
            request = g_trimAnswer;
            return TRUE;
        };
    }
    void TearDown() override
    {
        // The dialog table is shared beyond this fixture, so it goes back to its default state;
        // otherwise a later test would still be answered from g_canvasAnswer and g_trimAnswer.
        TheDocumentDialogs() = DocumentDialogs{};
        SetMessagePrompter(nullptr);
    }

    CSprite* Add(CSprite* layer) { return doc.AddLayer(layer, -1, FALSE, FALSE); }

    void CanvasSize(int width, int height, int position, BOOL allLayers = TRUE, int content = 0)
    {
        // The request takes content before position, the reverse of this helper's parameters. A
        // failed ASSERT returns from the helper only, so the calling test continues.
        g_canvasAnswer = {width, height, content, position, allLayers};
        ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_CANVAS_SIZE));
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

// Positions name the part of the old canvas that stays put: 0 keeps the top left, 4 the middle and
// 8 the bottom right. With 2, a change in height moves the content by the whole difference.
constexpr int kCenter = 4;
constexpr int kBottomLeft = 2;

TEST_F(CanvasSizeTest, TheAnchorPlacesTheOldCanvas)
{
    // In the centre the shift is half the difference, cut towards zero: (51 - 100) / 2 = -24.5
    // gives -24 and (151 - 100) / 2 = 25.5 gives 25. Position 8 takes the whole difference, 20 or
    // -20.
    const struct {
        int size, position, moved;
    } cases[] = {{51, kCenter, -24}, {151, kCenter, 25}, {201, kCenter, 50},
                 {120, 0, 0},        {120, 8, 20},       {80, 8, -20}};
    for (const auto& c : cases) {
        CSprite* layer = Add(NewImageLayer("L", 100, 100, 9));
        // FALSE leaves the layer at its own size, so its rectangle shows the shift directly. With
        // TRUE it would be fitted to the new canvas and start at 0.
        CanvasSize(c.size, c.size, c.position, FALSE);
        EXPECT_EQ(doc.GetWidth(), c.size);
        EXPECT_EQ(RectOf(layer).left, c.moved) << c.size << " " << c.position;
        EXPECT_EQ(RectOf(layer).top, c.moved);
        // Undo and then removal of the layer give the next case the same empty 100 x 100 document.
        doc.UndoLast(TRUE, FALSE, nullptr);
        EXPECT_EQ(doc.GetWidth(), 100);
        doc.RemoveLayer(layer, FALSE);
    }
}

TEST_F(CanvasSizeTest, GuidesMoveWithTheContentAndLeaveWhenOutside)
{
    Add(NewImageLayer("L", 100, 100, 9));
    GuideRecord* guide = doc.AddHorizontalGuide(10, FALSE);
    CanvasSize(100, 120, kBottomLeft);
    // The canvas grows by 20 rows above the content, so the guide goes from 10 to 30.
    EXPECT_EQ(guide->position, 30);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(guide->position, 10);

    CanvasSize(100, 80, kBottomLeft);
    // Shrinking by 20 rows would put the guide at 10 - 20 = -10, off the canvas. It leaves the
    // list with position -1, but the record itself stays alive, as Undo gives the same one its
    // position back.
    EXPECT_EQ(guide->position, -1);
    EXPECT_TRUE(doc.GetGuideList()->empty());
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(guide->position, 10);
}

TEST_F(CanvasSizeTest, GrowingPadsWithTheFillAndUndoGivesEveryByteBack)
{
    CSprite* layer = Add(NewImageLayer("L", 100, 100, 9));
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CChannel* channel = doc.AddChannel(CChannel::NewChannel(100, 100, "A", 50, nullptr, &doc));
    channel->GetImage()->SetPixel(0, 0, 77);
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 0, 0, 10, 10);
    const DocumentState before = CaptureDocument(doc);

    // The centre position moves the content by (110 - 100) / 2 = 5 and (104 - 100) / 2 = 2, so the
    // old pixel (0, 0) of image, channel and selection is looked for at (5, 2) below.
    CanvasSize(110, 104, kCenter);
    CDibImage* image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 110);
    // The opaque layer is padded with the white fill and gains no alpha, unlike in Layer to Canvas
    // Size, where the margin is transparent.
    EXPECT_FALSE(image->HasAlpha());
    COLORREF colour = 0;
    image->GetPixelRGB(0, 0, &colour);
    EXPECT_EQ(colour, RGB(255, 255, 255));
    image->GetPixelRGB(5, 2, &colour);
    EXPECT_EQ(colour, RGB(9, 9, 9));
    EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetWidth(), 110);
    EXPECT_EQ(channel->GetImage()->GetPixelValue(5, 2), 77);
    EXPECT_EQ(doc.GetSelection()->GetImage()->GetPixelValue(5, 2), 255);
    // Column 4 lies in the new margin, just left of the moved selection, and must stay unselected.
    EXPECT_EQ(doc.GetSelection()->GetImage()->GetPixelValue(4, 2), 0);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(CaptureDocument(doc) == before);
}

// After a canvas change, and after its undo, whatever asks for the composite first gets a
// blank one of the canvas size, opaque black until composited: a thumbnail taken before any
// view painted it shows it so instead of compositing the layers.
TEST_F(CanvasSizeTest, ACanvasChangeLeavesABlankCompositeOfTheNewSize)
{
    Add(NewImageLayer("L", 100, 100, 90));
    // Composited first so that the old composite holds real pixels; without that, a blank one
    // after the resize would prove nothing.
    doc.CompositeRegion(0, 0, 100, 100);
    ASSERT_EQ(doc.GetCompositeImage()->GetPixelValue(99, 99), LONG(RGB(90, 90, 90)));
    auto expectBlank = [&](int width, int height) {
        // The thumbnail is taken before GetCompositeImage is called, so it is the first to ask for
        // the composite. The caller owns the returned image.
        const std::unique_ptr<CDibImage> thumbnail(doc.CreateCompositeThumbnail(10, 10));
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->GetPixelValue(5, 5), 0);
        EXPECT_EQ(thumbnail->GetAlpha(5, 5), 255);
        const CDibImage* composite = doc.GetCompositeImage();
        ASSERT_NE(composite, nullptr);
        EXPECT_EQ(composite->GetWidth(), width);
        EXPECT_EQ(composite->GetHeight(), height);
        EXPECT_EQ(composite->GetPixelValue(width / 2, height / 2), 0);
        EXPECT_EQ(composite->GetAlpha(width - 1, height - 1), 255);
    };

    doc.ResizeCanvas(130, 110, 15, 5, FALSE, TRUE, 53033, nullptr);
    expectBlank(130, 110);
    // Compositing now brings the layer back at its new offset of (15, 5), which shows that only
    // the composite was blank and the layers kept their pixels.
    doc.CompositeRegion(0, 0, 130, 110);
    EXPECT_EQ(doc.GetCompositeImage()->GetPixelValue(15, 5), LONG(RGB(90, 90, 90)));
    doc.UndoLast(TRUE, TRUE, nullptr);
    expectBlank(100, 100);
}

TEST_F(CanvasSizeTest, LayersAndChannelsOutsideTheNewCanvas)
{
    CSprite* inside = Add(NewImageLayer("In", 20, 20, 1, 0, 0));
    CSprite* outside = Add(NewImageLayer("Out", 10, 10, 2, 80, 80));
    CChannel* channel = doc.AddChannel(CChannel::NewChannel(100, 100, "A", 50, nullptr, &doc));
    channel->CombineRect(CHANNEL_OP_REPLACE, 70, 70, 30, 30);
    ASSERT_EQ(doc.GetLayerList().GetCount(), 2);
    // The 50 x 50 canvas covers the layer at the origin but misses both the layer at (80, 80) and
    // the channel's block from (70, 70). The layer is taken out of the stack; the channel stays in
    // the document.
    doc.ResizeCanvas(50, 50, 0, 0, FALSE, TRUE, 53033, nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(doc.GetLayerList().GetAt(0), inside);
    // A channel that misses the new canvas is an empty mask of the new size.
    EXPECT_EQ(channel->GetWidth(), 50);
    EXPECT_TRUE(channel->IsEmpty());
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    // The same layer object returns, so a pointer to a removed layer stays good while its undo
    // step can still bring it back.
    EXPECT_TRUE(doc.IsLayerInStack(outside));
}

TEST_F(CanvasSizeTest, ZeroSizeChangesNothing)
{
    Add(NewImageLayer("L", 100, 100, 9));
    // One zero side is enough to refuse the resize, and the refusal must leave no undo step
    // behind.
    doc.ResizeCanvas(0, 40, 0, 0, FALSE, TRUE, 53033, nullptr);
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

TEST_F(CanvasSizeTest, CropCutsToTheSelectionBounds)
{
    CSprite* layer = Add(NewImageLayer("L", 100, 100, 9));
    CCmdUI ui(ID_IMAGE_CROP);
    doc.UpdateCommand(&ui);
    // The fixture's selection is empty, so there are no bounds to crop to. The same ui object is
    // updated again once something is selected.
    EXPECT_FALSE(ui.enabled);
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 10, 20, 30, 40);
    doc.UpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_CROP));
    EXPECT_EQ(doc.GetWidth(), 30);
    EXPECT_EQ(doc.GetHeight(), 40);
    const RECT r = RectOf(layer);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(doc.GetUndoName(), "Crop");
}

TEST_F(CanvasSizeTest, LayerToCanvasSizeKeepsAlphaAndMakesTheNewAreaTransparent)
{
    CSprite* layer = Add(NewImageLayer("L", 40, 30, 9, 10, 10));
    layer->GetImage()->CreateAlpha(128);
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_TO_CANVAS_SIZE));
    CDibImage* image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(RectOf(layer).left, 0);
    // The layer now starts at the canvas origin, so its old first pixel lies at (10, 10) of the
    // larger image and keeps alpha 128, while the margin around it gets 0.
    EXPECT_EQ(image->GetAlpha(10, 10), 128);
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_EQ(doc.GetWidth(), 100);

    // An opaque layer without alpha gets a transparent margin too.
    CSprite* opaque = Add(NewImageLayer("O", 50, 50, 9, 0, 0));
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_TO_CANVAS_SIZE));
    ASSERT_TRUE(opaque->GetImage()->HasAlpha());
    EXPECT_EQ(opaque->GetImage()->GetAlpha(60, 60), 0);
    EXPECT_EQ(opaque->GetImage()->GetAlpha(10, 10), 255);
    // Undo must take away the alpha that the command added as well as restore the size.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_FALSE(opaque->GetImage()->HasAlpha());
    EXPECT_EQ(opaque->GetImage()->GetWidth(), 50);
}

TEST_F(CanvasSizeTest, FitCanvasToLayersEnclosesThemAll)
{
    CSprite* left = Add(NewImageLayer("A", 50, 50, 9, -10, 0));
    CSprite* right = Add(NewImageLayer("B", 10, 10, 5, 100, 20));
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_FIT_CANVAS_TO_LAYERS));
    // The layers span columns -10 to 110 and rows 0 to 50, so the canvas becomes 120 x 50 and the
    // content moves right by 10.
    EXPECT_EQ(doc.GetWidth(), 120);
    EXPECT_EQ(doc.GetHeight(), 50);
    for (CSprite* layer : {left, right}) {
        // Both layers are also padded to the whole canvas, so their rectangles no longer tell
        // where the old pixels are; the alpha checks below do. B's old left edge, 100, is now
        // column 110, and column 109 is margin.
        const RECT r = RectOf(layer);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 120);
        EXPECT_EQ(r.bottom, 50);
    }
    ASSERT_TRUE(left->GetImage()->HasAlpha());
    EXPECT_EQ(left->GetImage()->GetAlpha(0, 0), 255);
    EXPECT_EQ(left->GetImage()->GetAlpha(60, 0), 0);
    EXPECT_EQ(right->GetImage()->GetAlpha(110, 20), 255);
    EXPECT_EQ(right->GetImage()->GetAlpha(109, 20), 0);
}

// A white image with a dark block at (left, top) of the size.
CSprite* Framed(int width, int height, int left, int top, int w, int h, int x = 0, int y = 0)
{
    // The block's position is relative to the image, while x and y place the layer on the canvas.
    CSprite* layer = NewImageLayer("F", width, height, 255, x, y);
    layer->GetImage()->FillRect(left, top, w, h, RGB(20, 30, 40));
    return layer;
}

TEST_F(CanvasSizeTest, TrimCutsTheCanvasToTheLayersContent)
{
    Add(Framed(100, 100, 10, 20, 30, 40));
    // The top-left pixel is part of the white frame, so white is the colour trimmed away on each
    // side, and the 30 x 40 block is what remains.
    g_trimAnswer = {kTrimTopLeftColour, kTrimAllSides, 0};
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_TRIM));
    EXPECT_EQ(doc.GetWidth(), 30);
    EXPECT_EQ(doc.GetHeight(), 40);
    EXPECT_EQ(doc.GetUndoName(), "Trim");
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(CanvasSizeTest, TrimFindingNothingSaysSo)
{
    // With one colour throughout, the whole image matches the reference and no content is left to
    // keep. The command is still handled: it shows the message and changes neither size nor undo
    // list.
    Add(NewImageLayer("L", 100, 100, 9));
    g_trimAnswer = {kTrimTopLeftColour, kTrimAllSides, 0};
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_TRIM));
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed or nothing to be trimmed from the image");
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

TEST_F(CanvasSizeTest, AutoCropCutsTransparentBordersWhateverTheirColour)
{
    CSprite* layer = Add(NewImageLayer("L", 100, 100, 9));
    CDibImage* image = layer->GetImage();
    image->CreateAlpha(0);
    // SetAlphaRect takes left, top, right and bottom, so the opaque part is 60 - 20 = 40 wide and
    // 50 - 10 = 40 high; FillRect on the next line takes a width and a height.
    image->SetAlphaRect(20, 10, 60, 50, 255);
    image->FillRect(0, 0, 10, 5, RGB(200, 0, 0)); // colour under alpha 0
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_AUTO_CROP));
    EXPECT_EQ(doc.GetWidth(), 40);
    EXPECT_EQ(doc.GetHeight(), 40);
    EXPECT_EQ(doc.GetUndoName(), "Auto Crop");
}

TEST_F(CanvasSizeTest, AutoCropLayerKeepsTheRemainingPixelsInPlace)
{
    CSprite* layer = Add(Framed(30, 30, 5, 7, 20, 20, 40, 30));
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_AUTO_CROP));
    const RECT r = RectOf(layer);
    // The layer moves by the border cut off, 40 + 5 = 45 and 30 + 7 = 37, so the block stays where
    // it was on the canvas.
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.top, 37);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_EQ(doc.GetUndoName(), "Auto Crop Layer");
}

TEST_F(CanvasSizeTest, AutoCropOfAUniformImageRecordsNothing)
{
    // Nothing but border would be left of a single-colour image, so the command is handled without
    // any change.
    Add(NewImageLayer("L", 100, 100, 9));
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_AUTO_CROP));
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

// One-byte pixels of a 4 x 4 image: corners TL (0, 0), TR (3, 0), BL (0, 3), BR (3, 3); edge
// neighbours N1 (1, 0), N2 (3, 1), N3 (0, 2), N4 (2, 3); the rest 99.
struct ReferenceCase {
    BYTE tl, tr, bl, br, n1, n2, n3, n4;
    // 3 when three corners agree, 2 for two corners, 1 for a corner that matches only its edge
    // neighbour, and 0 when nothing matches and the mean of the corners is used.
    int certainty;
    BYTE reference;
};

TEST(FindReferencePixel, RulesInOrder)
{
    const ReferenceCase cases[] = {
        {1, 2, 2, 2, 9, 9, 9, 9, 3, 2},  // TR, BL and BR agree
        {1, 1, 1, 2, 9, 9, 9, 9, 3, 1},  // TL with TR and BL
        {1, 1, 2, 3, 9, 9, 9, 9, 2, 1},  // TL with one other
        {1, 2, 3, 2, 9, 9, 9, 9, 2, 2},  // TR with BR
        {1, 2, 3, 3, 9, 9, 9, 9, 2, 3},  // BR with BL
        {1, 2, 3, 4, 1, 9, 9, 9, 1, 1},  // TL with its neighbour
        {1, 2, 3, 4, 9, 2, 9, 9, 1, 2},  // TR with its neighbour
        {1, 2, 3, 4, 9, 9, 3, 9, 1, 3},  // BL with its neighbour
        {1, 2, 3, 4, 9, 9, 9, 4, 1, 4},  // BR with its neighbour
        {10, 20, 30, 41, 9, 9, 9, 9, 0, 25}, // the mean
    };
    for (const ReferenceCase& c : cases) {
        BYTE pixels[16];
        // 99 occurs in no case, so a rule that read a pixel other than the corners and the four
        // neighbours would give a visibly wrong result.
        std::fill(std::begin(pixels), std::end(pixels), BYTE{99});
        pixels[0] = c.tl;
        pixels[3] = c.tr;
        pixels[12] = c.bl;
        pixels[15] = c.br;
        // The index is y * 4 + x: N2 at (3, 1) is 7, N3 at (0, 2) is 8 and N4 at (2, 3) is 14. In
        // the last case the mean is 101 / 4 = 25.25, returned as 25.
        pixels[1] = c.n1;
        pixels[7] = c.n2;
        pixels[8] = c.n3;
        pixels[14] = c.n4;
        PixelRegion region;
        pixel_region_attach_data(&region, pixels, 0, 0, 4, 4, 1, false, 4, 4);
        BYTE out = 0;
        EXPECT_EQ(FindReferencePixel(&region, 4, 4, 1, FALSE, &out), c.certainty) << int(c.tl);
        EXPECT_EQ(out, c.reference) << int(c.tl) << " " << int(c.tr);
    }
}

TEST(FindReferencePixel, TwoTransparentCornersOnASideGiveTransparency)
{
    // Two bytes a pixel: grey then alpha. TL and TR transparent with different greys.
    BYTE pixels[4 * 4 * 2];
    for (int i = 0; i < 16; ++i) {
        pixels[2 * i] = static_cast<BYTE>(i * 10);
        pixels[2 * i + 1] = 255;
    }
    // Pixels 0 and 3, the top corners, get alpha 0 but keep greys 0 and 30, so they can agree only
    // if colour under zero alpha is ignored.
    pixels[1] = 0;
    pixels[3 * 2 + 1] = 0;
    PixelRegion region;
    pixel_region_attach_data(&region, pixels, 0, 0, 4, 4, 2, false, 4, 4);
    // Starts with values other than 0, so that the zeros expected below must have been written by
    // the call.
    BYTE out[2] = {7, 7};
    EXPECT_EQ(FindReferencePixel(&region, 4, 4, 2, TRUE, out), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // The second byte is alpha: a and b differ in grey but are both fully transparent, so they
    // count as equal; a and c share the grey, yet alpha 0 and 1 differ.
    const BYTE a[2] = {5, 0}, b[2] = {9, 0}, c[2] = {5, 1};
    EXPECT_TRUE(ComparePixels(a, b, 2));
    EXPECT_FALSE(ComparePixels(a, c, 2));
}

} // namespace
