// Flips and quarter turns of the canvas and of the active image.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TransformSelectionMode.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/transform_strings.h"
#include "test_support.h"
#include "test_support_layers.h"
#include "test_support_state.h"

namespace {

// A layer whose every pixel differs, so that any misplaced pixel shows.
CSprite* PatternLayer(int width, int height, int x, int y)
{
    CSprite* layer = NewImageLayer("Pattern", width, height, 0, x, y);
    // Red carries the column and green the row. RGB keeps only the low byte of each part, so
    // column 29 gives 581, stored as 69; steps of 20 repeat modulo 256 only after 64 of them, so a
    // 30 x 20 layer still has no two equal pixels.
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            layer->GetImage()->SetPixel(px, py, RGB(px * 20 + 1, py * 20 + 2, 7));
    return layer;
}

// Coordinates are within the layer's own image, not on the canvas, so a pixel check does not
// depend on where the layer lies; RectOf is used for that.
COLORREF PixelAt(const CSprite* layer, int x, int y)
{
    COLORREF colour = 0;
    layer->GetImage()->GetPixelRGB(x, y, &colour);
    return colour;
}

RECT RectOf(const CSprite* layer)
{
    RECT r{};
    layer->GetRect(&r);
    return r;
}

// Each test starts with a 30 x 20 document and an empty selection of the same size. The sides
// differ so that a quarter turn that failed to swap width and height would show.
class CanvasOrientationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        doc.SetCanvasSize(30, 20);
        doc.SetSelection(CChannel::NewSelection(30, 20, &doc));
        // The mode is a global that ID_TRANSFORM_SELECTION changes. It is cleared here and again
        // in TearDown, because a mode left on would make the layer commands of a later test turn
        // the selection mask instead of the pixels.
        g_transformSelectionMode = 0;
    }
    void TearDown() override
    {
        g_transformSelectionMode = 0;
        SetMessagePrompter(nullptr);
    }

    // The added layer becomes the active one, which the commands under test need before they are
    // enabled.
    CSprite* Add(CSprite* layer) { return doc.AddLayer(layer, -1, FALSE, FALSE); }

    // Runs the command and checks that it makes one undo group that gives every byte back.
    void RunAndUndo(UINT command, const std::function<void()>& check)
    {
        const DocumentState before = CaptureDocument(doc);
        // A command may add several entries to the array, so the check after it asks for more than
        // this count, not for exactly one more. A single UndoLast must then take the whole group
        // off and return to this count.
        const size_t steps = doc.GetUndoArray().size();
        ASSERT_TRUE(doc.ExecuteCommand(command));
        // Runs between the command and its undo, the only time the changed document can be seen. A
        // failed ASSERT in this helper returns from the helper alone; the calling test goes on.
        check();
        ASSERT_GT(doc.GetUndoArray().size(), steps);
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(doc.GetUndoArray().size(), steps);
        EXPECT_TRUE(CaptureDocument(doc) == before);
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    // Declared ahead of doc: members are built in this order and destroyed in reverse, so the undo
    // level is in force for the document's whole life.
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(CanvasOrientationTest, QuarterTurnsSwapTheCanvasAndAHalfTurnKeepsIt)
{
    Add(PatternLayer(30, 20, 0, 0));
    const struct {
        UINT command;
        int width, height;
    } cases[] = {{ID_IMAGE_ROTATE_90_CW, 20, 30},
                 {ID_IMAGE_ROTATE_90_CCW, 20, 30},
                 {ID_IMAGE_ROTATE_180, 30, 20}};
    // The cases share one document, which works because RunAndUndo puts the 30 x 20 canvas back
    // before the next turn.
    for (const auto& c : cases) {
        RunAndUndo(c.command, [&] {
            EXPECT_EQ(doc.GetWidth(), c.width);
            EXPECT_EQ(doc.GetHeight(), c.height);
            const RECT r = RectOf(doc.GetActiveLayer());
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.right, c.width);
            EXPECT_EQ(r.bottom, c.height);
            // The selection is empty here, yet its mask must still take on the size of the turned
            // canvas.
            EXPECT_EQ(doc.GetSelection()->GetWidth(), c.width);
        });
    }
}

TEST_F(CanvasOrientationTest, ClockwiseTurnMovesPixelsAndGuidesAndACounterTurnRestoresThem)
{
    CSprite* layer = Add(PatternLayer(30, 20, 0, 0));
    GuideRecord* vertical = doc.AddVerticalGuide(7, FALSE);
    GuideRecord* horizontal = doc.AddHorizontalGuide(5, FALSE);
    const DocumentState start = CaptureDocument(doc);

    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_ROTATE_90_CW));
    // The old bottom-left pixel is the new top-left one.
    EXPECT_EQ(PixelAt(layer, 0, 0), RGB(1, 19 * 20 + 2, 7));
    // The turn sends (x, y) to (19 - y, x), so the old top-right pixel (29, 0) ends at the bottom
    // right, (19, 29).
    EXPECT_EQ(PixelAt(layer, 19, 29), RGB(29 * 20 + 1, 2, 7));
    // The same records are changed in place. The vertical guide at 7 becomes horizontal
    // (orientation 0) and keeps its distance from the top; the horizontal one at 5 becomes
    // vertical (orientation 1) at 20 - 5 = 15.
    EXPECT_EQ(vertical->orientation, 0);
    EXPECT_EQ(vertical->position, 7);
    EXPECT_EQ(horizontal->orientation, 1);
    EXPECT_EQ(horizontal->position, 15);

    // The way back is the opposite command, not Undo, so this shows that the two turns are exact
    // inverses for pixels and guides alike.
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_ROTATE_90_CCW));
    EXPECT_TRUE(CaptureDocument(doc) == start);
}

TEST_F(CanvasOrientationTest, ASmallerLayerLandsAtItsTurnedPlace)
{
    CSprite* layer = Add(PatternLayer(4, 3, 2, 5)); // columns 2-5, rows 5-7 of 30 x 20
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_ROTATE_90_CW));
    RECT r = RectOf(layer);
    // The bottom edge, 5 + 3 = 8, is measured from the old height of 20 to give the new left, 12,
    // while the old left, 2, becomes the top.
    EXPECT_EQ(r.left, 20 - 8);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right - r.left, 3);
    EXPECT_EQ(r.bottom - r.top, 4);
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_ROTATE_180));
    r = RectOf(layer);
    // The canvas is 20 x 30 by now, so the half turn measures from those sides: the left goes from
    // 12 to 5 and the top from 2 to 24.
    EXPECT_EQ(r.left, 20 - 12 - 3);
    EXPECT_EQ(r.top, 30 - 2 - 4);
}

TEST_F(CanvasOrientationTest, FlipMovesLayersAndPutsAGuideAtZeroOnTheFarEdge)
{
    CSprite* layer = Add(PatternLayer(5, 4, 3, 2));
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    // One hidden pixel in a mask that otherwise shows everything marks which corner of the mask
    // ends up where.
    layer->GetLayerMask()->GetImage()->SetPixel(0, 0, 0);
    GuideRecord* top = doc.AddHorizontalGuide(0, FALSE);
    GuideRecord* side = doc.AddVerticalGuide(4, FALSE);
    RunAndUndo(ID_IMAGE_FLIP, [&] {
        const RECT r = RectOf(layer);
        EXPECT_EQ(r.top, 20 - 2 - 4);
        EXPECT_EQ(r.left, 3);
        EXPECT_EQ(PixelAt(layer, 0, 0), RGB(1, 3 * 20 + 2, 7));
        // The mask goes with its layer.
        int mx, my;
        layer->GetLayerMask()->GetImage()->GetOffset(mx, my);
        EXPECT_EQ(my, 14);
        EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetPixelValue(0, 3), 0);
        // Guides lie on edges between pixels, so 0 maps to 20 - 0 = 20, the canvas's far edge, one
        // past the last row. The vertical guide does not move in a flip.
        EXPECT_EQ(top->position, 20);
        EXPECT_EQ(side->position, 4);
    });
}

TEST_F(CanvasOrientationTest, MirrorMovesLayersMasksChannelsAndVerticalGuides)
{
    CSprite* layer = Add(PatternLayer(5, 4, 3, 2));
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    layer->GetLayerMask()->GetImage()->SetPixel(0, 0, 0);
    CChannel* channel = doc.AddChannel(CChannel::NewChannel(30, 20, "A", 50, nullptr, &doc));
    channel->GetImage()->SetPixel(1, 1, 200);
    GuideRecord* side = doc.AddVerticalGuide(4, FALSE);
    RunAndUndo(ID_IMAGE_MIRROR, [&] {
        const RECT r = RectOf(layer);
        EXPECT_EQ(r.left, 30 - 3 - 5);
        EXPECT_EQ(PixelAt(layer, 0, 0), RGB(4 * 20 + 1, 2, 7));
        int mx, my;
        layer->GetLayerMask()->GetImage()->GetOffset(mx, my);
        EXPECT_EQ(mx, 22);
        EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetPixelValue(4, 0), 0);
        // A pixel column x goes to 30 - 1 - x, so 1 becomes 28, whereas a guide at x goes to 30 -
        // x, so 4 becomes 26.
        EXPECT_EQ(channel->GetImage()->GetPixelValue(28, 1), 200);
        EXPECT_EQ(side->position, 26);
    });
}

TEST_F(CanvasOrientationTest, AWholeLayerTurnsAboutItsCentre)
{
    CSprite* layer = Add(PatternLayer(3, 5, 10, 10));
    RunAndUndo(ID_LAYER_ROTATE_90_CW, [&] {
        const RECT r = RectOf(doc.GetActiveLayer());
        EXPECT_EQ(doc.GetActiveLayer(), layer);
        // The 3 x 5 layer at (10, 10) has its centre at (11.5, 12.5). Turned to 5 x 3 about that
        // point, it starts at 11.5 - 2.5 = 9 and 12.5 - 1.5 = 11; the canvas keeps its size.
        EXPECT_EQ(r.left, 9);
        EXPECT_EQ(r.top, 11);
        EXPECT_EQ(r.right - r.left, 5);
        EXPECT_EQ(r.bottom - r.top, 3);
        EXPECT_EQ(doc.GetWidth(), 30);
    });
}

TEST_F(CanvasOrientationTest, TheLayerMaskFollowsAnImageFlip)
{
    CSprite* layer = Add(PatternLayer(4, 2, 0, 0));
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    layer->GetLayerMask()->GetImage()->SetPixel(0, 0, 0);
    // The mask is not the part being edited, so this covers the case where the image is turned and
    // the attached mask has to follow it.
    layer->SetMaskEdited(FALSE);
    RunAndUndo(ID_LAYER_MIRROR, [&] {
        EXPECT_EQ(PixelAt(layer, 0, 0), RGB(61, 2, 7));
        EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetPixelValue(3, 0), 0);
        EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetPixelValue(0, 0), 255);
    });
}

TEST_F(CanvasOrientationTest, FlippingASelectedPartFloatsItAndLeavesAHole)
{
    CSprite* layer = Add(PatternLayer(10, 10, 0, 0));
    // The layer needs alpha for the hole to show: the selected columns 2-4 of rows 2-3 become
    // transparent, while (6, 6), outside them, stays opaque.
    layer->GetImage()->CreateAlpha(255);
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 2, 2, 3, 2);
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_FLIP));
    CSprite* floating = doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetName(), kTransformFloatingLayerName);
    const RECT r = RectOf(floating);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    // The piece keeps its place at (2, 2) but its rows are swapped, so its first pixel comes from
    // row 3 of the layer.
    EXPECT_EQ(PixelAt(floating, 0, 0), RGB(2 * 20 + 1, 3 * 20 + 2, 7));
    EXPECT_EQ(layer->GetImage()->GetAlpha(3, 3), 0);
    EXPECT_EQ(layer->GetImage()->GetAlpha(6, 6), 255);
}

TEST_F(CanvasOrientationTest, TransformSelectionModeTurnsOnlyTheMask)
{
    CSprite* layer = Add(PatternLayer(30, 20, 0, 0));
    const ImageState pixels = CaptureImage(layer->GetImage());
    ASSERT_TRUE(doc.ExecuteCommand(ID_TRANSFORM_SELECTION));

    // With nothing selected the command still counts as handled, but it only shows a message and
    // records no undo step.
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_ROTATE_180));
    EXPECT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "There is no selction.");
    EXPECT_TRUE(doc.GetUndoArray().empty());

    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 0, 0, 4, 2);
    RunAndUndo(ID_LAYER_FLIP, [&] {
        RECT bounds{};
        doc.GetSelection()->GetBoundsRect(&bounds);
        // The mask flips about the canvas's middle row.
        EXPECT_EQ(bounds.top, 18);
        EXPECT_EQ(bounds.bottom, 20);
        EXPECT_EQ(doc.GetSelection()->GetImage()->GetPixelValue(0, 19), 255);
        EXPECT_TRUE(CaptureImage(layer->GetImage()) == pixels);
    });
    // Unlike the flip, the quarter turn goes about the selection's own centre. The 4 x 2 block at
    // the origin has its centre at (2, 1) and would cover columns 1-2 and rows -1 to 2; the row
    // above the canvas is cut off, so the bounds are (1, 0) to (3, 3).
    RunAndUndo(ID_LAYER_ROTATE_90_CW, [&] {
        RECT bounds{};
        doc.GetSelection()->GetBoundsRect(&bounds);
        EXPECT_EQ(bounds.left, 1);
        EXPECT_EQ(bounds.top, 0);
        EXPECT_EQ(bounds.right, 3);
        EXPECT_EQ(bounds.bottom, 3);
        EXPECT_TRUE(CaptureImage(layer->GetImage()) == pixels);
    });
}

TEST_F(CanvasOrientationTest, CommandsNeedAnActiveLayer)
{
    // No layer has been added yet, so image and layer commands alike must be disabled.
    for (UINT id : {ID_IMAGE_FLIP, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CW, ID_LAYER_FLIP,
                    ID_LAYER_ROTATE_90_CCW}) {
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        EXPECT_FALSE(ui.enabled) << id;
    }
    Add(PatternLayer(3, 3, 0, 0));
    CCmdUI ui(ID_IMAGE_ROTATE_90_CW);
    doc.UpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled);
}

} // namespace
