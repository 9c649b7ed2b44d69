// Frame & Border through the settings store: the canvas grows by the frame, the frame is a
// layer of its own or merged into the active layer, and one undo takes all of it back.

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "platform/progress.h"
#include "settings_test_support.h"

namespace {

struct FrameCase {
    int type, width, height, inner, outer, merge;
    COLORREF colour = 0x808080;
};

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
    for (const POINT p : {POINT{10, 20}, POINT{109, 69}, POINT{60, 45}})
        EXPECT_EQ(PixelOf(image, p.x, p.y).a, 0) << p.x << "," << p.y;
    // The picture moved with the canvas, untouched.
    EXPECT_EQ(PlaceOf(d.layer).x, 10);
    EXPECT_EQ(PlaceOf(d.layer).y, 20);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Add frame", "Resize canvas", "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Frame");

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
    d.image = d.layer->GetImage();
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(FrameRoutine, PreviewCopyMergesEvenWithMergeOff)
{
    WriteFrame({0, 8, 8, 3, 3, 0});
    AdjustDocument d{20, 20, varied_pixel, false};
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

TEST_F(FrameRoutine, NothingWithoutAnActiveLayer)
{
    AdjustDocument d{10, 10, varied_pixel, false};
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyFrame(&status, nullptr), 0);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_EQ(d.doc.GetWidth(), 10);
}

} // namespace
