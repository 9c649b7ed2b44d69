// The framing, shadow, watermark, texture and reflection commands from the program's menus:
// each is enabled on an image layer, its dialog's OK changes the layer on screen, one Undo
// takes it back; the photo frame grows the canvas and shows its border and title.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "base/settings/profile.h"
#include "dialogs/EffectDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "effect_menu_test_base.h"
#include "started_program.h"
#include "tools/patterns.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

// Drives each effect as a user would, from the menu action through the dialog to OK, and judges
// the result by the layer's pixels and by a picture of the view.
class FramingMenu : public EffectMenuTest {
protected:
    // Runs the command and presses its dialog's OK.
    void RunThroughDialog(UINT id, const char* caption)
    {
        // A failing ASSERT leaves only this helper, not the test that called it, so the caller
        // still runs its own checks.
        ASSERT_TRUE(MenuEnabled(id));
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
        // trigger() returns while the dialog is still open, so it can be looked up and operated
        // from here. Commands stay locked for as long as it is shown.
        EffectDlgView* dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), caption);
        EXPECT_TRUE(IsCommandLocked());
        dialog->OkButton()->setFocus();
        dialog->OkButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(ShownDialog<EffectDlgView>(), nullptr);
        EXPECT_FALSE(IsCommandLocked());
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
    }
    // Counts the pixels of exactly this colour. The mask drops the alpha byte, so qRgb(70, 105,
    // 142), which is 0xFF46698E, is compared as 0x46698E.
    static int CountColour(const QImage& shot, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return count;
    }
};

} // namespace

// The photo frame alters the canvas size, so the undo has to bring back width and height too.
TEST_F(FramingMenu, PhotoFrameGrowsTheCanvasAndShowsItsBorderAndTitle)
{
    // Stored before the dialog opens, because the helper presses OK without typing a title.
    WriteProfileString("photo frame", "title text", "WWWW");
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const QImage before = Shot(doc);
    RunThroughDialog(ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, "Photo Frame");
    // The width grows by 32 and the height by 74, which is 42 more.
    EXPECT_EQ(doc->GetWidth(), kWidth + 32);
    EXPECT_EQ(doc->GetHeight(), kHeight + 74);
    EXPECT_EQ(doc->GetUndoName(), "Photo Frame");
    const QImage shot = Shot(doc);
    // The photo must not contain the border colour itself, or finding it afterwards would prove
    // nothing.
    EXPECT_EQ(CountColour(before, qRgb(70, 105, 142)), 0);
    EXPECT_GT(CountColour(shot, qRgb(70, 105, 142)), 0);
    // The title in the text colour over the black background of the text line.
    EXPECT_GT(CountColour(shot, qRgb(140, 140, 140)), 0);

    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetWidth(), kWidth);
    EXPECT_EQ(doc->GetHeight(), kHeight);
}

// All commands run one after the other on the same document. That works because each round ends
// with an undo that must restore the exact pixels the next round starts from.
TEST_F(FramingMenu, EachCommandChangesTheLayerOnScreenAndUndoesInOneStep)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* undoName;
    };
    const Row rows[] = {
        {ID_FILTER_FRAME_AND_BORDER, "Frame", "Frame"},
        {ID_FILTER_BEVEL_FRAME, "Bevel Frame", "Bevel Frame"},
        {ID_EFFECT_WATERMARK, "Watermark", "Watermark"},
        {ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS, "Photo Drop Shadow",
         "Photo Drop Shadow"},
        {ID_EFFECT_PERSPECTIVE_REFLECTION, "Perspective Reflection", "Perspective Reflection"},
        {ID_EFFECT_TEXTURIZER, "Texturizer", "Texturizer"},
    };
    // The loop expects a single layer after every command, so the frame is merged and not left on
    // a layer of its own.
    WriteProfileInt("frame", "merge", 1);
    WriteProfileInt("watermark", "opacity", 100);
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        const std::vector<COLORREF> before = LayerPixels(doc);
        const QImage shot = Shot(doc);
        RunThroughDialog(row.id, row.caption);
        EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        // Layer and view are compared separately: the pixels could change without the view being
        // redrawn.
        EXPECT_NE(LayerPixels(doc), before);
        EXPECT_NE(Shot(doc), shot);
        ASSERT_TRUE(MenuEnabled(ID_EDIT_UNDO));
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        // One undo has to be enough, so a command that recorded two steps would fail here.
        EXPECT_EQ(LayerPixels(doc), before);
        EXPECT_EQ(doc->GetWidth(), kWidth);
    }
}

// Runs the effect once through its dialog, undoes it and repeats it by key. No dialog is answered
// the second time, so equal pixels mean that the settings of the first run were used again.
TEST_F(FramingMenu, CtrlURepeatsPerspectiveReflection)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    RunThroughDialog(ID_EFFECT_PERSPECTIVE_REFLECTION, "Perspective Reflection");
    const std::vector<COLORREF> reflected = LayerPixels(doc);
    const QImage shot = Shot(doc);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    // Shows that the undo took the reflection away; otherwise the comparison at the end would hold
    // even if the key did nothing.
    ASSERT_NE(LayerPixels(doc), reflected);

    ASSERT_TRUE(MenuEnabled(ID_FILTER_APPLY_LAST));
    auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
    ASSERT_NE(view, nullptr);
    // Sent to the image view, where the keyboard focus would be while working on a picture.
    QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(doc->GetUndoName(), "Perspective Reflection");
    EXPECT_EQ(LayerPixels(doc), reflected);
    EXPECT_EQ(Shot(doc), shot);
}
