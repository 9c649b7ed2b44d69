// What a new user meets on a first start with an empty settings folder: the toolbars, the
// palettes at heights that show their contents, and commands that look as they are.

#include <cstdlib>
#include <map>

#include "app/shell/command_actions.h"
#include "controls/dialog_items.h"
#include "palettes/PalettePanes.h"
#include "platform/command_router.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>

#include "res/command_ids.h"

#include "res/document_commands.h"
#include "res/paint_palettes.h"
#include "res/picker_controls.h"
#include "running_app.h"
#include "text_fit.h"

namespace {

class FirstStart : public RunningAppTest {
protected:
    // 1600 pixels give room for every palette this program opens with, each at its least
    // height; a lower frame shows fewer panes.
    CMainFrame* StartAtSize(int height = 1600)
    {
        CMainFrame* frame = StartProgram();
        frame->showNormal();
        frame->setGeometry(0, 0, 1600, height);
        Settle();
        return frame;
    }

    // The palette shows its labels, list and buttons whole, inside its pane.
    static void ExpectWhole(QWidget* palette)
    {
        EXPECT_TRUE(palette->isVisible());
        EXPECT_GE(palette->height(), palette->minimumSizeHint().height());
        EXPECT_GE(palette->width(), palette->minimumSizeHint().width());
        const QRect shown = palette->visibleRegion().boundingRect();
        EXPECT_EQ(shown, palette->rect()) << "part of the palette lies outside its pane";
    }

    // Keeps a picture for a person to look at when VELMORA_TEST_SHOTS names a folder.
    static void Keep(const QImage& image, const char* name)
    {
        if (const char* shots = std::getenv("VELMORA_TEST_SHOTS"))
            image.save(QString::fromUtf8(shots) + "/" + name + ".png");
    }
};

TEST_F(FirstStart, ShowsTheImageToolbarAndThePalettes)
{
    CMainFrame* frame = StartAtSize();
    ASSERT_NE(Open(Bmp("first.bmp", 600, 400)), nullptr);
    Settle();
    const QImage shot = frame->grab().toImage();
    Keep(shot, "first_start");
    EXPECT_TRUE(frame->ImageToolbar()->isVisible());
    EXPECT_FALSE(frame->ImageToolbar()->isFloating());
    EXPECT_EQ(frame->toolBarArea(frame->ImageToolbar()), Qt::TopToolBarArea);
    // Every palette shows its labels, list and buttons whole without a handle dragged.
    for (int kind : {PALETTE_NAVIGATOR, PALETTE_INFO, PALETTE_LAYERS, PALETTE_CHANNELS,
                     PALETTE_PATHS, PALETTE_HISTORY, PALETTE_TRAY}) {
        SCOPED_TRACE(kind);
        QWidget* palette = FindPalette(kind);
        ASSERT_NE(palette, nullptr);
        ExpectWhole(palette);
    }
    // The paint palettes open compact above the others and scroll until the user gives
    // their pane more room.
    for (int kind : {PALETTE_QUICK_PAINT, PALETTE_BRUSH_MASK, PALETTE_SWATCHES}) {
        SCOPED_TRACE(kind);
        QWidget* palette = FindPalette(kind);
        ASSERT_NE(palette, nullptr);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_GE(palette->height(), palette->minimumSizeHint().height());
    }
    EXPECT_LT(frame->PalettePane(0)->height(), frame->PalettePane(2)->height());
}

// On a screen of 1000 pixels the panes used most show whole and the others wait behind their
// tabs: each palette the first screen hides comes whole into view by its menu command.
TEST_F(FirstStart, ALowerFrameShowsFewerPanesEachWhole)
{
    CMainFrame* frame = StartAtSize(1000);
    ASSERT_NE(Open(Bmp("first.bmp", 600, 400)), nullptr);
    Settle();
    Keep(frame->grab().toImage(), "first_start_1000");
    EXPECT_TRUE(frame->ImageToolbar()->isVisible());
    EXPECT_FALSE(frame->ImageToolbar()->isFloating());
    for (int kind : {PALETTE_LAYERS, PALETTE_CHANNELS, PALETTE_PATHS, PALETTE_HISTORY,
                     PALETTE_TRAY}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(FindPalette(kind), nullptr);
        ExpectWhole(FindPalette(kind));
    }
    const struct {
        int kind;
        UINT command;
    } hidden[] = {{PALETTE_NAVIGATOR, ID_VIEW_NAVIGATOR},  {PALETTE_INFO, ID_VIEW_INFO},
                  {PALETTE_QUICK_PAINT, ID_VIEW_PAINT},    {PALETTE_BRUSH_MASK, ID_VIEW_BRUSH_MASK},
                  {PALETTE_SWATCHES, ID_VIEW_SWATCHES},    {PALETTE_LAYERS, ID_VIEW_LAYERS},
                  {PALETTE_HISTORY, ID_VIEW_HISTORY}};
    for (const auto& palette : hidden) {
        SCOPED_TRACE(palette.kind);
        ASSERT_TRUE(TheCommandRouter().Execute(palette.command));
        Settle();
        ASSERT_NE(FindPalette(palette.kind), nullptr);
        EXPECT_GE(FindPalette(palette.kind)->height(),
                  FindPalette(palette.kind)->minimumSizeHint().height());
        if (palette.kind != PALETTE_QUICK_PAINT && palette.kind != PALETTE_BRUSH_MASK &&
            palette.kind != PALETTE_SWATCHES)
            ExpectWhole(FindPalette(palette.kind));
    }
}

// On the common screens, the bars that come and go above the image windows take no room from
// the palette column, and a palette brought into view shows its controls, not a strip.
TEST_F(FirstStart, PalettesKeepTheirRoomWhenBarsComeAndGo)
{
    for (const QSize screen : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.height());
        // The frame maximised on the screen, below a desktop panel.
        CMainFrame* frame = StartAtSize(screen.height() - 40);
        frame->resize(screen.width(), frame->height());
        ASSERT_NE(Open(Bmp("bars.bmp", 600, 400)), nullptr);
        Settle();
        const auto shownHeights = [] {
            std::map<int, int> heights;
            for (int kind = 1; kind <= kPaletteKinds; ++kind)
                if (QWidget* palette = FindPalette(kind);
                    palette && !palette->visibleRegion().isEmpty())
                    heights[kind] = palette->height();
            return heights;
        };
        const std::map<int, int> before = shownHeights();
        ASSERT_TRUE(before.count(PALETTE_LAYERS));
        ASSERT_FALSE(frame->IsToolOptionsVisible());
        ASSERT_TRUE(TheCommandRouter().Execute(ID_TOOL_BRUSH));
        Settle();
        ASSERT_TRUE(frame->IsToolOptionsVisible());
        EXPECT_EQ(shownHeights(), before) << "the Tool Options bar took room from the palettes";
        ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_TOOL_OPTIONS));
        Settle();
        ASSERT_FALSE(frame->IsToolOptionsVisible());
        EXPECT_EQ(shownHeights(), before);
        ExpectWhole(FindPalette(PALETTE_LAYERS));

        // Brush & Mask comes into view with its brush box and presets in sight.
        ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_BRUSH_MASK));
        Settle();
        QWidget* brushMask = FindPalette(PALETTE_BRUSH_MASK);
        ASSERT_NE(brushMask, nullptr);
        for (UINT id : {IDC_BRUSH_PREVIEW, IDC_BRUSH_PICKER_BRUSH_MASK}) {
            QWidget* control = GetDlgItem(brushMask, static_cast<int>(id));
            ASSERT_NE(control, nullptr) << id;
            const QRect place(control->mapTo(brushMask, QPoint(0, 0)), control->size());
            EXPECT_TRUE(brushMask->rect().contains(place)) << id << " lies outside the palette";
        }
        for (int kind : {PALETTE_QUICK_PAINT, PALETTE_BRUSH_MASK, PALETTE_SWATCHES})
            EXPECT_GE(FindPalette(kind)->height(), FindPalette(kind)->minimumSizeHint().height())
                << kind;

        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// On the common screens every palette tab shows its pane's whole name, and Brush & Mask,
// brought to the front, shows every row of its controls, none hidden or scrolled away.
TEST_F(FirstStart, TabsShowWholeNamesAndBrushMaskEveryRow)
{
    for (const QSize screen : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.height());
        CMainFrame* frame = StartAtSize(screen.height() - 40);
        frame->resize(screen.width(), frame->height());
        ASSERT_NE(Open(Bmp("rows.bmp", 600, 400)), nullptr);
        Settle();
        Keep(frame->grab().toImage(), screen.height() == 768 ? "tabs_768" : "tabs_1080");
        for (QTabBar* tabs : frame->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
            if (!tabs->isVisible())
                continue;
            const bool vertical = tabs->shape() == QTabBar::RoundedEast ||
                                  tabs->shape() == QTabBar::RoundedWest;
            for (int i = 0; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                const QRect shown = tabs->tabRect(i);
                // The name and the style's space around it, as the tab asks for unsqueezed.
                const int needed =
                    tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) +
                    tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
                EXPECT_GE(vertical ? shown.height() : shown.width(), needed);
                EXPECT_TRUE(tabs->rect().contains(shown));
            }
        }

        ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_BRUSH_MASK));
        Settle();
        QWidget* brushMask = FindPalette(PALETTE_BRUSH_MASK);
        ASSERT_NE(brushMask, nullptr);
        int controls = 0;
        for (QWidget* control : brushMask->findChildren<QWidget*>()) {
            if (GetDlgCtrlID(control) <= 0 || !control->isVisibleTo(brushMask))
                continue;
            ++controls;
            EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect())
                << GetDlgCtrlID(control) << " is hidden in part";
        }
        EXPECT_GE(controls, 10);
        EXPECT_EQ(ClippedTexts(brushMask), std::vector<std::string>{});

        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// Every palette brought into view shows its labels and button texts whole.
TEST_F(FirstStart, EveryPaletteShowsItsTextsWhole)
{
    CMainFrame* frame = StartAtSize(728);
    frame->resize(1366, frame->height());
    ASSERT_NE(Open(Bmp("texts.bmp", 600, 400)), nullptr);
    Settle();
    const struct {
        int kind;
        UINT command;
    } palettes[] = {{PALETTE_QUICK_PAINT, ID_VIEW_PAINT},   {PALETTE_BRUSH_MASK, ID_VIEW_BRUSH_MASK},
                    {PALETTE_SWATCHES, ID_VIEW_SWATCHES},   {PALETTE_NAVIGATOR, ID_VIEW_NAVIGATOR},
                    {PALETTE_INFO, ID_VIEW_INFO},           {PALETTE_LAYERS, ID_VIEW_LAYERS},
                    {PALETTE_CHANNELS, ID_VIEW_CHANNELS},   {PALETTE_PATHS, ID_VIEW_PATHS},
                    {PALETTE_HISTORY, ID_VIEW_HISTORY},     {PALETTE_TRAY, ID_VIEW_SELECTION_TRAY}};
    for (const auto& palette : palettes) {
        SCOPED_TRACE(palette.kind);
        ASSERT_TRUE(TheCommandRouter().Execute(palette.command));
        Settle();
        ASSERT_NE(FindPalette(palette.kind), nullptr);
        EXPECT_EQ(ClippedTexts(FindPalette(palette.kind)), std::vector<std::string>{});
    }
}

TEST_F(FirstStart, APaneTheUserResizedKeepsItsSizeAtTheNextStart)
{
    const struct {
        int height;
        int slot;
        int taller;
    } starts[] = {{1600, 2, 60}, {1000, 3, 40}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.height);
        CMainFrame* frame = StartAtSize(start.height);
        QDockWidget* pane = frame->PalettePane(start.slot);
        const int first = pane->height();
        frame->resizeDocks({pane}, {first + start.taller}, Qt::Vertical);
        Settle();
        const int wanted = pane->height();
        ASSERT_GT(wanted, first);
        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();

        frame = StartAtSize(start.height);
        EXPECT_EQ(frame->PalettePane(start.slot)->height(), wanted);
        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// The colour of the text of `action` in the shown `menu`: the pixel of its row farthest from
// the row's background.
QRgb TextColour(QMenu* menu, QAction* action, const QImage& shot)
{
    const QRect row = menu->actionGeometry(action);
    const QRgb background = shot.pixel(row.right() - 2, row.center().y());
    QRgb farthest = background;
    int distance = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.left() + row.width() / 2; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            const int d = std::abs(qRed(pixel) - qRed(background)) +
                          std::abs(qGreen(pixel) - qGreen(background)) +
                          std::abs(qBlue(pixel) - qBlue(background));
            if (d > distance) {
                distance = d;
                farthest = pixel;
            }
        }
    return farthest;
}

TEST_F(FirstStart, DisabledMenuItemsAreDrawnInAnotherColourThanEnabledOnes)
{
    CMainFrame* frame = StartAtSize();
    ASSERT_NE(Open(Bmp("menu.bmp")), nullptr);
    QMenu* edit = nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        if (popup->menu() && popup->text() == "&Edit")
            edit = popup->menu();
    ASSERT_NE(edit, nullptr);
    edit->popup(QPoint(0, 0));
    Settle();
    QAction* undo = nullptr;
    QAction* enabled = nullptr;
    for (QAction* item : edit->actions()) {
        if (CommandIdOf(item) == ID_EDIT_UNDO)
            undo = item;
        if (!enabled && item->isEnabled() && !item->isSeparator() && !item->menu())
            enabled = item;
    }
    ASSERT_TRUE(undo && enabled);
    ASSERT_FALSE(undo->isEnabled()) << "nothing was done yet";
    const QImage shot = edit->grab().toImage();
    Keep(shot, "edit_menu");
    EXPECT_NE(TextColour(edit, undo, shot), TextColour(edit, enabled, shot));
    edit->hide();
}

} // namespace
