// Frame & Border through the settings store: the canvas grows by the frame, the frame is a
// layer of its own or merged into the active layer, and one undo takes all of it back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/settings/profile.h"
#include "document/FloatingLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "image/DibImage.h"
#include "platform/progress.h"
#include "settings_test_support.h"
#include "tests/document/test_support_layers.h"

namespace {

// Runs the frame command on small documents and checks the canvas, layers, pixels, status texts
// and undo. A case is stored in the profile first, because ApplyFrame takes no settings as
// arguments, and the outcome is compared with pixels copied before the run. FloatPiece and Look
// cover pixels that float over the layer, its mask or an alpha channel: a twin document whose
// piece is already anchored supplies the expected picture.
struct FrameCase {
    int type, width, height, inner, outer, merge;
    COLORREF colour = 0x808080;
};

// Writes all seven keys each time, so a case run in a loop takes nothing over from the case before
// it.
void WriteFrame(const FrameCase& c)
{
    WriteProfileInt("frame", "type", c.type);
    WriteProfileInt("frame", "width", c.width);
    WriteProfileInt("frame", "height", c.height);
    WriteProfileInt("frame", "inner", c.inner);
    WriteProfileInt("frame", "outer", c.outer);
    WriteProfileInt("frame", "merge", c.merge);
    WriteProfileInt("frame", "color", int(c.colour));
}

// An image without an alpha plane reads as opaque, so a pixel compares equal whether its 255 is
// stored or implied.
Rgba PixelOf(const CDibImage* image, int x, int y)
{
    COLORREF c = 0;
    image->GetPixelRGB(x, y, &c);
    return {GetRValue(c), GetGValue(c), GetBValue(c),
            image->HasAlpha() ? image->GetAlpha(x, y) : 255};
}

POINT PlaceOf(const CSprite* layer)
{
    POINT p{};
    layer->GetPosition(&p.x, &p.y);
    return p;
}

class FrameRoutine : public FreshProfileTest {};

TEST_F(FrameRoutine, FrameLayerAroundTheCanvasWithAClearCentre)
{
    // Margins of 10 and 20 with two bevels of 3, not merged. The margins go on both sides, so the
    // canvas becomes 100 + 2 * 10 = 120 by 50 + 2 * 20 = 90.
    WriteFrame({0, 10, 20, 3, 3, 0});
    AdjustDocument d{100, 50, varied_pixel, false};
    const auto before = Pixels(d);
    StatusWindow status;
    CProgressCtrl progress;
    ASSERT_EQ(d.doc.ApplyFrame(&status, &progress), 1);

    EXPECT_EQ(d.doc.GetWidth(), 120);
    EXPECT_EQ(d.doc.GetHeight(), 90);
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 2);
    CSprite* frame = d.doc.GetActiveLayer();
    EXPECT_EQ(frame->GetName(), "Frame");
    const CDibImage* image = frame->GetImage();
    EXPECT_EQ(image->GetWidth(), 120);
    EXPECT_EQ(image->GetHeight(), 90);
    EXPECT_EQ(PlaceOf(frame).x, 0);
    EXPECT_EQ(PlaceOf(frame).y, 0);
    // Opaque in the margins, clear where the picture shows through.
    for (const POINT p : {POINT{0, 0}, POINT{9, 45}, POINT{119, 89}, POINT{60, 19}})
        EXPECT_EQ(PixelOf(image, p.x, p.y).a, 255) << p.x << "," << p.y;
    // The first and last pixel of the opening: it starts at (10, 20) and ends at 10 + 100 - 1 =
    // 109, 20 + 50 - 1 = 69. The opaque points (9, 45) and (60, 19) above lie one pixel outside
    // it.
    for (const POINT p : {POINT{10, 20}, POINT{109, 69}, POINT{60, 45}})
        EXPECT_EQ(PixelOf(image, p.x, p.y).a, 0) << p.x << "," << p.y;
    // The picture moved with the canvas, untouched.
    EXPECT_EQ(PlaceOf(d.layer).x, 10);
    EXPECT_EQ(PlaceOf(d.layer).y, 20);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Add frame", "Resize canvas", "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Frame");

    // A single undo must leave nothing more to undo, which shows that the canvas, the new layer
    // and the move of the photo were recorded as one step.
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.doc.GetWidth(), 100);
    EXPECT_EQ(d.doc.GetHeight(), 50);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(PlaceOf(d.layer).x, 0);
    EXPECT_EQ(PlaceOf(d.layer).y, 0);
}

TEST_F(FrameRoutine, MergedBorderIsOneUndoForCanvasLayerAndPixels)
{
    // Merged border, 4 wide and 6 high: 30 + 2 * 4 = 38 and 20 + 2 * 6 = 32. Bevels of 3 + 3 would
    // not fit in the margin of 4, yet this type must accept them.
    WriteFrame({1, 4, 6, 3, 3, 1, RGB(200, 10, 30)});
    AdjustDocument d{30, 20, varied_pixel, false};
    const auto before = Pixels(d);
    StatusWindow status;
    CProgressCtrl progress;
    ASSERT_EQ(d.doc.ApplyFrame(&status, &progress), 1);

    EXPECT_EQ(d.doc.GetWidth(), 38);
    EXPECT_EQ(d.doc.GetHeight(), 32);
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    const CDibImage* image = d.layer->GetImage();
    ASSERT_EQ(image->GetWidth(), 38);
    ASSERT_EQ(image->GetHeight(), 32);
    EXPECT_EQ(PlaceOf(d.layer).x, 0);
    EXPECT_EQ(PlaceOf(d.layer).y, 0);
    // A border has no bevels: the whole band is the colour; the picture sits inside it.
    for (const POINT p : {POINT{0, 0}, POINT{3, 16}, POINT{37, 31}, POINT{20, 5}})
        EXPECT_EQ(PixelOf(image, p.x, p.y), (Rgba{200, 10, 30, 255})) << p.x << "," << p.y;
    // The copy holds the photo row by row, 30 to a row: its pixel (2, 1) is entry 32 and must now
    // lie at (6, 7).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(PixelOf(image, x + 4, y + 6), before[size_t(y * 30 + x)]) << x << "," << y;
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Add borders", "Resize canvas", "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Border");

    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.doc.GetWidth(), 30);
    EXPECT_EQ(d.doc.GetHeight(), 20);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.layer->GetImage()->GetWidth(), 30);
    EXPECT_EQ(PlaceOf(d.layer).x, 0);
    EXPECT_EQ(PlaceOf(d.layer).y, 0);
    // Merging and undoing can leave the layer with another image object, so the pointer is fetched
    // again before Pixels is used.
    d.image = d.layer->GetImage();
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(FrameRoutine, PreviewCopyMergesEvenWithMergeOff)
{
    WriteFrame({0, 8, 8, 3, 3, 0});
    AdjustDocument d{20, 20, varied_pixel, false};
    // The settings say not to merge, but a preview copy must still end with one layer, whose image
    // is as wide as the grown canvas: 20 + 2 * 8 = 36.
    d.doc.SetPreviewCopy(TRUE);
    ASSERT_EQ(d.doc.ApplyFrame(nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.layer->GetImage()->GetWidth(), 36);
}

TEST_F(FrameRoutine, FramesThatCannotBeDrawnChangeNothing)
{
    struct Case {
        FrameCase frame;
        const char* message;
        const char* step; // sent before the drawing fails; null for none
    };
    // The refusals in order: a margin of 5 for bevels of 3 + 3 = 6, a bevel of -1, a border width
    // of -2, and a type of 7, which gets the frame's message but fails before a step text is sent.
    const Case cases[] = {
        // The margins must hold both bevels.
        {{0, 5, 10, 3, 3, 0}, "Failed to add frame the image", "Add frame"},
        {{0, 10, 10, -1, 3, 1}, "Failed to add frame the image", "Add frame"},
        {{1, -2, 4, 0, 0, 0}, "Failed to add border to the image", "Add borders"},
        {{7, 10, 10, 3, 3, 1}, "Failed to add frame the image", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteFrame(c.frame);
        AdjustDocument d{40, 30, varied_pixel, false};
        const auto before = Pixels(d);
        ScopedPrompter prompter;
        StatusWindow status;
        CProgressCtrl progress;
        EXPECT_EQ(d.doc.ApplyFrame(&status, &progress), 0);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        std::vector<std::string> texts;
        if (c.step)
            texts.push_back(c.step);
        texts.push_back("Error");
        EXPECT_EQ(status.texts, texts);
        EXPECT_TRUE(d.doc.GetUndoArray().empty());
        EXPECT_EQ(d.doc.GetWidth(), 40);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        EXPECT_EQ(Pixels(d), before);
    }
}

enum class Over { Image, Mask, Channel };

// The image a piece floats over, as the document holds it now.
CDibImage* TargetOf(AdjustDocument& d, Over over)
{
    switch (over) {
    case Over::Image: return d.layer->GetImage();
    case Over::Mask: return d.layer->GetLayerMask()->GetImage();
    default: return d.doc.GetAlphaChannels().front()->GetImage();
    }
}

// The layer with a mask that shows all of it, an alpha channel, and a 2 x 2 piece floated
// off the target at (5, 4), shown at 60 %; `anchored` anchors it at once.
void FloatPiece(AdjustDocument& d, Over over, bool anchored)
{
    // Mask and channel are added whatever the target is, so the frame has all three images to grow
    // in each case, and TargetOf can follow their pointers.
    d.layer->AttachMask(d.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CChannel* channel =
        CChannel::NewChannel(d.doc.GetWidth(), d.doc.GetHeight(), "Alpha 1", 50, nullptr, &d.doc);
    channel->CombineRect(CHANNEL_OP_ADD, 2, 2, 8, 6);
    d.doc.AddChannel(channel);
    d.Select(5, 4, 7, 6, 255);
    CSprite* floating = d.doc.FloatSelection(TargetOf(d, over), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    floating->SetOpacity(60, FALSE);
    if (anchored)
        AnchorFloatingLayer(floating, FALSE);
}

// The picture and the target's pixels after the window drew the piece.
std::vector<long> Look(AdjustDocument& d, Over over)
{
    // The width goes in ahead of each image's pixels, so equal pixels in another shape still
    // differ.
    std::vector<long> values;
    const std::unique_ptr<CDibImage> picture = d.doc.ComposePicture();
    const CDibImage* target = TargetOf(d, over);
    for (const CDibImage* image : {static_cast<const CDibImage*>(picture.get()), target}) {
        values.push_back(image->GetWidth());
        const std::vector<long> pixels = PixelValues(*image);
        values.insert(values.end(), pixels.begin(), pixels.end());
    }
    return values;
}

TEST_F(FrameRoutine, APieceFloatsOnOverItsTargetThroughTheFrameItsUndoAndRedo)
{
    WriteFrame({0, 4, 4, 1, 1, 0});
    for (Over over : {Over::Image, Over::Mask, Over::Channel}) {
        SCOPED_TRACE(static_cast<int>(over));
        AdjustDocument d{12, 10, varied_pixel, false};
        // The twin gets the same piece, anchored at once. Framing it gives the look that the
        // document with the floating piece must show, since floating or anchored must make no
        // visible difference.
        AdjustDocument anchored{12, 10, varied_pixel, false};
        FloatPiece(d, over, false);
        FloatPiece(anchored, over, true);
        const std::vector<long> before = Look(d, over);
        ASSERT_EQ(d.doc.ApplyFrame(nullptr, nullptr), 1);
        ASSERT_EQ(anchored.doc.ApplyFrame(nullptr, nullptr), 1);
        const std::vector<long> after = Look(anchored, over);
        auto expectFloating = [&](const std::vector<long>& look) {
            const CSprite* floating = d.doc.GetFloatingLayer();
            ASSERT_NE(floating, nullptr);
            EXPECT_TRUE(d.doc.IsLayerInStack(floating));
            EXPECT_EQ(floating->GetFloatTarget(), TargetOf(d, over));
            EXPECT_EQ(Look(d, over), look);
        };
        expectFloating(after);
        d.doc.UndoLast(TRUE, TRUE, nullptr);
        expectFloating(before);
        d.doc.RedoLast();
        expectFloating(after);
        // Anchoring writes the piece into the target it is tied to. The look must stay the same,
        // so a piece tied to the wrong image would show here.
        AnchorFloatingLayer(d.doc.GetFloatingLayer(), TRUE);
        EXPECT_EQ(Look(d, over), after);
    }
}

TEST_F(FrameRoutine, NothingWithoutAnActiveLayer)
{
    AdjustDocument d{10, 10, varied_pixel, false};
    // With no active layer the command returns 0 before sending a text, unlike the refused frames
    // above, which end with Error.
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyFrame(&status, nullptr), 0);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(d.doc.GetWidth(), 10);
}

} // namespace
