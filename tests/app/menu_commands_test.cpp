// The main frame's menus and toolbars: every entry has a command that some receiver of the
// command chain answers, a submenu with nothing to offer is disabled, and the entries that
// used to do nothing run from the menu.

#include <cstdio>
#include <set>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "dialogs/DarkroomDlgView.h"
#include "document/Channel.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TextLayers.h"
#include "document/UndoDoc.h"
#include "document/last_filter.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "image_mouse.h"
#include "started_program.h"

namespace {

// Works on a started program with a 40 x 30 photo. The pixel helpers have that size built in, so
// they do not suit an image of other dimensions.
class MenuCommands : public StartedProgramTest {
protected:
    // A photo of the colour (200, 120, 60) with a lighter right half.
    CImageDoc* OpenPhoto()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(40, 30, 24));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                image.SetPixelRGB(x, y, x < 20 ? RGB(200, 120, 60) : RGB(220, 160, 110));
        CImageDoc* doc = OpenAsBmp(image, "photo.bmp");
        QApplication::processEvents();
        return doc;
    }
    // Runs the command's first menu entry, as a click on it does.
    void RunFromMenu(UINT id)
    {
        // A failed ASSERT leaves this helper but not the calling test. The command is then not
        // run, and the test's later checks fail too.
        ASSERT_TRUE(MenuEnabled(id)) << id;
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
    }
    // The entry of the menu bar's submenu whose text is `text`.
    QAction* SubmenuEntry(const QString& text) const
    {
        // Looks one level down: at entries directly inside a top menu that open a submenu
        // themselves. Deeper entries are not found, and the result is null if no text matches.
        for (QAction* top : app->GetMainFrame()->menuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* entry : menu->actions())
                    if (entry->menu() && entry->text() == text) {
                        // Enabled states are brought up to date here, so a caller has to fetch the
                        // entry again after changing the document.
                        app->GetMainFrame()->Actions().UpdateMenu(menu);
                        return entry;
                    }
        return nullptr;
    }
    // Reads the active layer's own image, not the composed picture, so the result depends on which
    // layer is active.
    static COLORREF Pixel(CImageDoc* doc, int x, int y)
    {
        COLORREF c = 0;
        doc->GetActiveLayerImage()->GetPixelRGB(x, y, &c);
        return c;
    }
    // Counts differing pixels in the area, whose right and bottom edges are excluded. The earlier
    // pixels are stored row by row as Pixels() makes them: (5, 3) is at 3 * 40 + 5 = 125.
    static int Changed(CImageDoc* doc, const std::vector<COLORREF>& before, const RECT& area)
    {
        int changed = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                changed += Pixel(doc, x, y) != before[y * 40 + x];
        return changed;
    }
    static std::vector<COLORREF> Pixels(CImageDoc* doc)
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.push_back(Pixel(doc, x, y));
        return pixels;
    }
};

// Goes down into submenus and gathers the commands of their entries. An entry that opens a submenu
// adds no id of its own, and separators drop out because their command is 0.
void CollectMenu(const QMenu* menu, std::set<UINT>& ids)
{
    for (const QAction* action : menu->actions()) {
        if (const QMenu* sub = action->menu())
            CollectMenu(sub, ids);
        else if (const UINT id = CommandIdOf(action))
            ids.insert(id);
    }
}

// Does the same for a menu still in its resource form, where no QMenu has been built.
void CollectMenuItems(const std::vector<MenuItem>& items, std::set<UINT>& ids)
{
    for (const MenuItem& item : items) {
        if (item.IsPopup())
            CollectMenuItems(item.items, ids);
        else if (item.id)
            ids.insert(item.id);
    }
}

// The command of every menu entry, submenu entry, toolbar button and tool-group menu
// entry of the frame, and of the notification-area icon's menu.
std::set<UINT> FrameCommands(CMainFrame* frame)
{
    std::set<UINT> ids;
    for (const QAction* action : frame->menuBar()->actions())
        if (const QMenu* menu = action->menu())
            CollectMenu(menu, ids);
    for (const QToolBar* bar : frame->findChildren<QToolBar*>()) {
        for (const QAction* action : bar->actions())
            if (const UINT id = CommandIdOf(action))
                ids.insert(id);
        // Tool-group menus hang on buttons placed inside the bar, so the bar's action list does
        // not lead to them and the child buttons are searched.
        for (const QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->menu())
                CollectMenu(button->menu(), ids);
    }
    CollectMenuItems(LoadMenuResource(IDR_TRAY_MENU), ids);
    return ids;
}

// Asks only whether a receiver in the current chain has a handler. Nothing is run, and whether the
// command is enabled plays no part.
bool Answered(UINT id)
{
    for (const CommandTarget* target : TheCommandRouter().Chain().InOrder())
        if (target->HasCommandHandler(id))
            return true;
    return false;
}

} // namespace

TEST_F(MenuCommands, EveryMenuAndToolbarCommandHasAHandler)
{
    // The photo must be open first: its view, document and window join the command chain, and
    // commands they handle would otherwise count as unanswered.
    ASSERT_NE(OpenPhoto(), nullptr);
    const std::set<UINT> ids = FrameCommands(app->GetMainFrame());
    // Guards against a collection that finds too little, which would let the check below pass with
    // hardly anything examined.
    ASSERT_GT(ids.size(), 300u);
    // Gathers all failing ids so that one run reports the whole list.
    std::vector<UINT> unanswered;
    for (const UINT id : ids)
        if (!Answered(id))
            unanswered.push_back(id);
    EXPECT_TRUE(unanswered.empty()) << ::testing::PrintToString(unanswered);
}

TEST_F(MenuCommands, ASubmenuWithNothingToOfferIsDisabled)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    for (const char* text : {"Stroke S&election with", "Str&oke Path with"}) {
        QAction* entry = SubmenuEntry(text);
        ASSERT_NE(entry, nullptr) << text;
        EXPECT_FALSE(entry->isEnabled()) << text << ": no selection, no path";
    }
    // The last two numbers are width and height, so this selects x and y from 5 up to 15. There is
    // still no path, so only the selection submenu is expected to change.
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
    EXPECT_TRUE(SubmenuEntry("Stroke S&election with")->isEnabled());
}

TEST_F(MenuCommands, FillFlashOpensTheDarkroom)
{
    EXPECT_FALSE(MenuEnabled(ID_ADJUST_FILL_FLASH));
    ASSERT_NE(OpenPhoto(), nullptr);
    DarkroomDlgView* panel = app->GetMainFrame()->DarkroomView();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->isVisible());
    RunFromMenu(ID_ADJUST_FILL_FLASH);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(MenuEnabled(ID_ADJUST_FILL_FLASH)) << "off while the panel works";
    // Cancelling hides the panel, which existed before the command and is shown by it, not
    // created.
    panel->CancelButton()->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MenuCommands, HsvNoiseChangesTheLayerOrTheSelectionAsOneStep)
{
    EXPECT_FALSE(MenuEnabled(ID_FILTER_HSV_NOISE));
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const std::vector<COLORREF> before = Pixels(doc);
    RunFromMenu(ID_FILTER_HSV_NOISE);
    // The photo has 1200 pixels. Random noise may leave some as they were, so more than half must
    // change instead of all.
    EXPECT_GT(Changed(doc, before, RECT{0, 0, 40, 30}), 600);
    EXPECT_EQ(doc->GetUndoName(), "HSV Noise");
    EXPECT_EQ(doc->GetUndoStepCount(), 1);
    EXPECT_EQ(g_nLastFilterCommand, ID_FILTER_HSV_NOISE);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    // The exact match also lets the same earlier pixels serve as the baseline for the selection
    // check below.
    EXPECT_EQ(Pixels(doc), before);

    // With a selection only the selected pixels change, all of them alike.
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 5, 20, 10);
    // The selection covers x 10 to 30 and y 5 to 15, across the colour border at x = 20. The rows
    // above and below must stay untouched, and in both colour halves more than 50 of the 100
    // selected pixels must change.
    RunFromMenu(ID_FILTER_HSV_NOISE);
    EXPECT_EQ(doc->GetUndoName(), "HSV Noise");
    EXPECT_EQ(Changed(doc, before, RECT{0, 0, 40, 5}), 0);
    EXPECT_EQ(Changed(doc, before, RECT{0, 15, 40, 30}), 0);
    EXPECT_GT(Changed(doc, before, RECT{10, 5, 20, 15}), 50);
    EXPECT_GT(Changed(doc, before, RECT{20, 5, 30, 15}), 50);
}

TEST_F(MenuCommands, ImageLayerTurnsTheActiveTextLayerIntoAnImageLayer)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(MenuEnabled(ID_LAYER_NEW_IMAGE_LAYER)) << "the photo is no text layer";
    TextLayerSettings settings;
    // A negative lfHeight gives the character height, without internal leading, in the LOGFONT
    // convention; a weight of 400 is normal.
    settings.font.lfHeight = -12;
    settings.font.lfWeight = 400;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    CSprite* text = doc->CreateTextLayer(settings, "Hi", 2, 2, TRUE);
    ASSERT_NE(text, nullptr);
    const int layers = doc->GetLayerList().GetCount();
    RunFromMenu(ID_LAYER_NEW_IMAGE_LAYER);
    // The layer is converted in place: the same object stays active and the layer count does not
    // change. That is why this pointer can still be used after the undo below.
    EXPECT_EQ(doc->GetActiveLayer(), text);
    EXPECT_FALSE(text->IsTextLayer());
    EXPECT_EQ(text->GetName(), "Image from Text Layer - Hi");
    EXPECT_EQ(doc->GetLayerList().GetCount(), layers);
    EXPECT_FALSE(MenuEnabled(ID_LAYER_NEW_IMAGE_LAYER));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_TRUE(text->IsTextLayer());
}

TEST_F(MenuCommands, RemoveColorCastMakesTheClickedColourNeutral)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_REMOVE_COLOR_CAST));
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    // Running the command leaves the document alone; the change comes with the click that follows,
    // and only then is there a step to undo.
    ASSERT_TRUE(Run(ID_ADJUST_REMOVE_COLOR_CAST));
    EXPECT_EQ(doc->GetUndoStepCount(), 0) << "the command only arms the pick";
    auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
    ASSERT_NE(view, nullptr);
    SendImageMouse(view, QEvent::MouseButtonPress, 5, 5);
    SendImageMouse(view, QEvent::MouseButtonRelease, 5, 5);
    EXPECT_EQ(doc->GetUndoName(), "Color Cast");
    const COLORREF picked = Pixel(doc, 5, 5);
    // The clicked pixel starts as (200, 120, 60), far from grey. Neutral means equal channels, and
    // the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(GetRValue(picked), GetGValue(picked), 2);
    EXPECT_NEAR(GetBValue(picked), GetGValue(picked), 2);
}

TEST_F(MenuCommands, TheTrayMenusMaximizeBringsTheFrameBackFillingTheScreen)
{
    CMainFrame* frame = app->GetMainFrame();
    frame->SetFrameVisible(FALSE);
    // The tray menu is built from its resource and then refreshed by hand, because it is not
    // opened here and its entries need their enabled states before one is triggered.
    QMenu* menu = frame->Actions().BuildMenu(LoadMenuResource(IDR_TRAY_MENU).front(), frame);
    frame->Actions().UpdateMenu(menu);
    QAction* maximize = nullptr;
    for (QAction* action : menu->actions())
        if (CommandIdOf(action) == ID_TRAY_MAXIMIZE)
            maximize = action;
    ASSERT_NE(maximize, nullptr);
    ASSERT_TRUE(maximize->isEnabled());
    maximize->trigger();
    QApplication::processEvents();
    // The frame was hidden before, so one command has to both show and maximise it, and the
    // frame's own IsShown() must agree with Qt.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->IsShown());
    delete menu;
}
