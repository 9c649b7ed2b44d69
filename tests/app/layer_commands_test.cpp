// The Layer menu, quick mask, guides and the selection modification commands end to end:
// from the menu actions and the command router to the document of the active image window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QKeySequence>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "dialogs/GetNameDlg.h"
#include "dialogs/NewGuideDlg.h"
#include "dialogs/NewImageDlg.h"
#include "dialogs/SelectionModifyDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"
#include "temp_home.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"

namespace {

// Starts the whole program for each test with one 20 x 12 picture, saved as a 24-bit BMP and
// opened from there, so a test begins with a single layer. Tests send commands through Choose,
// which respects the menu item's enabled state, or Run, which goes straight to the router, then
// read the result from the active window's document or view. Modal dialogs are answered by scripts
// set up before the command.
class LayerCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The settings go before the app is created, so that it starts without values an earlier
        // run left there.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        app = std::make_unique<CZentroApp>();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so
        // TearDown has to cope with a half-finished start.
        ASSERT_TRUE(app->InitInstance({"velmora"}));
        SetMessagePrompter(prompter);
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(20, 12, 24));
        image.FillRGB(200, 40, 40);
        const std::string path = folder / "red.bmp";
        ASSERT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        ASSERT_NE(app->GetMainFrame()->OpenCurrentFile(FALSE, 0), nullptr);
    }
    void TearDown() override
    {
        // The current tool is destroyed while the app still exists, and the prompter is taken away
        // only after the app, so messages during shutdown still reach the recorder.
        tools_destroy_current();
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // Looked up afresh at each call, so the result changes when another window becomes active.
    // Null when there is no active window or its document is of another type; LayerCount relies on
    // it not being null.
    CImageDoc* Doc() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
    }
    CImageObjectView* View() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageObjectView*>(window->GetActiveView()) : nullptr;
    }
    // The menu's action of the command, refreshed from the router.
    QAction* Action(UINT id) const
    {
        // The enabled and checked states are only as fresh as this update, so it comes before the
        // caller reads them.
        app->GetMainFrame()->UpdateCommandStates();
        const auto actions = app->GetMainFrame()->Actions().ActionsFor(id);
        return actions.empty() ? nullptr : actions.front();
    }
    // Triggers the menu item; FALSE when it is missing or disabled.
    bool Choose(UINT id) const
    {
        QAction* action = Action(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        // TRUE means only that the action was triggered; a command whose dialog is cancelled still
        // gives true.
        return true;
    }
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }
    int LayerCount() const { return Doc()->GetLayerList().GetCount(); }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CZentroApp> app;
    TempFolder folder;
};

TEST_F(LayerCommands, LayerMenuChangesTheDocument)
{
    ASSERT_NE(Doc(), nullptr);
    EXPECT_TRUE(Action(ID_LAYER_NEW)->isEnabled());
    // With a single layer there is nothing below to move under.
    EXPECT_FALSE(Action(ID_LAYER_MOVE_DOWN)->isEnabled());

    ASSERT_TRUE(Choose(ID_LAYER_DUPLICATE));
    ASSERT_EQ(LayerCount(), 2);
    // The duplicate becomes the active layer and sits on top, so the commands below act on it and
    // not on the original.
    CSprite* copy = Doc()->GetActiveLayer();
    EXPECT_EQ(Doc()->GetLayerList().GetTop(), copy);

    ASSERT_TRUE(Choose(ID_LAYER_MOVE_DOWN));
    EXPECT_EQ(Doc()->GetLayerList().GetBottom(), copy);
    EXPECT_FALSE(Action(ID_LAYER_MOVE_DOWN)->isEnabled());
    ASSERT_TRUE(Choose(ID_LAYER_BRING_TO_TOP)); // the copy has alpha
    EXPECT_EQ(Doc()->GetLayerList().GetTop(), copy);

    {
        // The script has to exist before the command runs, and the block ends its life right after
        // that one command.
        ModalScript<CGetNameDlg> answer([](CGetNameDlg& dlg) {
            EXPECT_EQ(dlg.WindowTitle(), "Get Layer Name");
            dlg.m_strName = "Sky";
            return IDOK;
        });
        ASSERT_TRUE(Choose(ID_LAYER_RENAME));
    }
    EXPECT_EQ(copy->GetName(), "Sky");

    ASSERT_TRUE(Choose(ID_LAYER_ADD_MASK_REVEAL_ALL));
    EXPECT_NE(copy->GetLayerMask(), nullptr);
    ASSERT_TRUE(Choose(ID_LAYER_APPLY_MASK));
    EXPECT_EQ(copy->GetLayerMask(), nullptr);

    // The copy is back on top of the original here, which gives the merge a layer below. The
    // pointer to the copy is not used again, since the merge takes that layer out of the list.
    ASSERT_TRUE(Choose(ID_LAYER_MERGE_DOWN));
    EXPECT_EQ(LayerCount(), 1);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(LayerCount(), 2);
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(LayerCommands, NewLayerAsksTheNewImageDialogInItsLayerForm)
{
    {
        // The cancelled dialog comes first, so that the count of 1 afterwards shows that nothing
        // was added.
        ModalScript<CNewImageDlg> cancel([](CNewImageDlg&) { return IDCANCEL; });
        ASSERT_TRUE(Choose(ID_LAYER_NEW));
    }
    EXPECT_EQ(LayerCount(), 1);
    {
        ModalScript<CNewImageDlg> answer([](CNewImageDlg& dlg) {
            EXPECT_TRUE(dlg.IsLayerMode());
            EXPECT_EQ(dlg.Caption(), "New Layer");
            // The dialog opens with a proposed name and the canvas size, 20 x 12; the script
            // changes just the name and the width.
            EXPECT_EQ(dlg.m_strName, "Layer#1");
            EXPECT_EQ(dlg.m_nWidth, 20);
            EXPECT_EQ(dlg.m_nHeight, 12);
            EXPECT_EQ(dlg.m_nContent, CNewImageDlg::kTransparent);
            dlg.m_strName = "Clouds";
            dlg.m_nWidth = 8;
            return IDOK;
        });
        ASSERT_TRUE(Choose(ID_LAYER_NEW));
    }
    ASSERT_EQ(LayerCount(), 2);
    CSprite* layer = Doc()->GetLayerList().GetTop();
    EXPECT_EQ(layer->GetName(), "Clouds");
    EXPECT_EQ(layer->GetImage()->GetWidth(), 8);
    ASSERT_TRUE(layer->GetImage()->HasAlpha());
    // Transparent content means a new layer whose alpha starts at 0, checked on its first pixel.
    EXPECT_EQ(layer->GetImage()->GetAlphaPlane()[0], 0);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(LayerCount(), 1);
}

TEST_F(LayerCommands, NewGuideAddsTheTypedGuideWithItsUndoStep)
{
    ASSERT_TRUE(Action(ID_VIEW_NEW_GUIDE)->isEnabled());
    {
        ModalScript<CNewGuideDlg> answer([](CNewGuideDlg& dlg) {
            EXPECT_EQ(dlg.UpperBound(), 20); // the canvas width
            dlg.m_nOrientation = CNewGuideDlg::kVertical;
            dlg.m_nPosition = 12;
            return IDOK;
        });
        ASSERT_TRUE(Choose(ID_VIEW_NEW_GUIDE));
    }
    ASSERT_NE(Doc()->GetGuideList(), nullptr);
    ASSERT_EQ(Doc()->GetGuideList()->size(), 1u);
    EXPECT_EQ(Doc()->GetGuideList()->front()->orientation, CNewGuideDlg::kVertical);
    EXPECT_EQ(Doc()->GetGuideList()->front()->position, 12);
    EXPECT_EQ(Doc()->GetUndoName(), "Add Vertical Guide");
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    // Undo empties the guide list but leaves the list itself in place, so it can be read without
    // another null check.
    EXPECT_TRUE(Doc()->GetGuideList()->empty());
    {
        ModalScript<CNewGuideDlg> cancel([](CNewGuideDlg&) { return IDCANCEL; });
        ASSERT_TRUE(Choose(ID_VIEW_NEW_GUIDE));
    }
    EXPECT_TRUE(Doc()->GetGuideList()->empty());
}

TEST_F(LayerCommands, QuickMaskByItsKeyAndOptionsOffMeanwhile)
{
    QAction* quickMask = Action(ID_SELECT_QUICK_MASK_MODE);
    ASSERT_NE(quickMask, nullptr);
    EXPECT_EQ(quickMask->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
    EXPECT_TRUE(Action(ID_SELECT_QUICK_MASK_OPTIONS)->isEnabled());
    // The image's own colour on the view; the overlay veils all of it while nothing is
    // selected.
    const auto imagePixels = [this] {
        const QImage shot = View()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)) == QColor(200, 40, 40) ? 1 : 0;
        return count;
    };
    ASSERT_NE(View(), nullptr);
    View()->resize(200, 150);
    EXPECT_GT(imagePixels(), 0);
    ASSERT_TRUE(Choose(ID_SELECT_QUICK_MASK_MODE));
    EXPECT_TRUE(Doc()->IsQuickMaskOn());
    EXPECT_NE(Doc()->FindChannel("Qmask"), nullptr);
    EXPECT_EQ(imagePixels(), 0);
    EXPECT_TRUE(Action(ID_SELECT_QUICK_MASK_MODE)->isChecked());
    EXPECT_FALSE(Action(ID_SELECT_QUICK_MASK_OPTIONS)->isEnabled());
    // The same command switches the mode off again, and its temporary channel goes with it.
    ASSERT_TRUE(Choose(ID_SELECT_QUICK_MASK_MODE));
    EXPECT_EQ(Doc()->FindChannel("Qmask"), nullptr);
    EXPECT_GT(imagePixels(), 0);
}

TEST_F(LayerCommands, GuideCommandsShowOnTheView)
{
    // Counts pixels in the exact guide colour. The picture is plain red, so the count is 0 until a
    // guide is drawn.
    const auto guidePixels = [this] {
        const QImage shot = View()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)) == QColor(0, 127, 255) ? 1 : 0;
        return count;
    };
    ASSERT_NE(View(), nullptr);
    View()->resize(200, 150);
    EXPECT_EQ(guidePixels(), 0);
    EXPECT_FALSE(Action(ID_VIEW_CLEAR_GUIDES)->isEnabled());
    ASSERT_TRUE(Choose(ID_VIEW_CROSSHAIR_GUIDES));
    ASSERT_NE(Doc()->GetGuideList(), nullptr);
    // One crosshair command adds two guides.
    EXPECT_EQ(Doc()->GetGuideList()->size(), 2u);
    EXPECT_GT(guidePixels(), 0);

    ASSERT_TRUE(Choose(ID_VIEW_CLEAR_GUIDES));
    EXPECT_EQ(guidePixels(), 0);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_GT(guidePixels(), 0);
}

TEST_F(LayerCommands, SelectionModifyCommandsAskAndChangeTheSelection)
{
    Doc()->SetSelection(CChannel::NewSelection(20, 12, Doc()));
    // The rectangle is given as left, top, width and height: 5, 4, 6, 4 covers x 5 to 11 and y 4
    // to 8, with right and bottom exclusive.
    Doc()->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 4, 6, 4);
    const auto bounds = [this] {
        RECT r;
        Doc()->GetSelection()->GetBoundsRect(&r);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    struct {
        UINT command;
        const char* title;
        const char* undo;
        std::vector<LONG> expected;
    } steps[] = {
        {ID_SELECT_GROW, "Grow Selection", "Select Grow", {3, 2, 13, 10}},
        {ID_SELECT_SHRINK, "Shrink Selection", "Select Shrink", {5, 4, 11, 8}},
        {ID_SELECT_BORDER, "Border Selection", "Select Border", {3, 2, 13, 10}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        // One dialog class serves all three commands, and the title tells them apart. Each opens
        // at 5, although the step before was answered with 2.
        ModalScript<CSelectShrinkDlg> answer([&step](CSelectShrinkDlg& dlg) {
            EXPECT_EQ(dlg.WindowTitle(), step.title);
            EXPECT_EQ(dlg.m_nAmount, 5);
            dlg.m_nAmount = 2;
            return IDOK;
        });
        ASSERT_TRUE(Choose(step.command));
        EXPECT_EQ(bounds(), step.expected);
        EXPECT_EQ(Doc()->GetUndoName(), step.undo);
    }
    {
        ModalScript<CFeatherDlg> answer([](CFeatherDlg& dlg) {
            EXPECT_EQ(dlg.m_nRadius, 5);
            // A radius of 0 is accepted and still records an undo step.
            dlg.m_nRadius = 0;
            return IDOK;
        });
        ASSERT_TRUE(Choose(ID_SELECT_FEATHER));
        EXPECT_EQ(Doc()->GetUndoName(), "Select Feather");
    }
    // Cancel changes nothing, and the next Feather starts from the radius last used.
    const std::size_t recorded = Doc()->GetUndoArray().size();
    ModalScript<CFeatherDlg> cancel([](CFeatherDlg& dlg) {
        EXPECT_EQ(dlg.m_nRadius, 0);
        dlg.m_nRadius = 50;
        return IDCANCEL;
    });
    ASSERT_TRUE(Choose(ID_SELECT_FEATHER));
    // The number of steps is compared because the undo name would read "Select Feather" either
    // way.
    EXPECT_EQ(Doc()->GetUndoArray().size(), recorded);
}

TEST_F(LayerCommands, DuplicateOpensACopyInANewWindow)
{
    // The guide is added before duplicating, so that the copy can be seen to carry it.
    Doc()->AddVerticalGuide(4, FALSE);
    // Kept now because Doc() follows the active window, which is the copy's after the command.
    CImageDoc* original = Doc();
    ASSERT_TRUE(Choose(ID_IMAGE_DUPLICATE));
    ASSERT_NE(Doc(), original);
    EXPECT_EQ(app->GetMainFrame()->ImageWindows().size(), 2u);
    EXPECT_EQ(Doc()->GetWidth(), 20);
    EXPECT_EQ(LayerCount(), 1);
    ASSERT_NE(Doc()->GetGuideList(), nullptr);
    EXPECT_EQ(Doc()->GetGuideList()->size(), 1u);
}

} // namespace
