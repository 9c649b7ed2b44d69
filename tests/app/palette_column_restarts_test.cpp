// The palette column between runs: the pane heights on screen at exit come back at the next
// start, whatever the user floated and docked on the way, and a stored height that leaves a
// palette no room for its rows is not taken. The same holds for the heights the palettes of
// a pane share, and no divider squeezes a palette below its label and rows.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/ImageListBox.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

class PaletteColumnRestarts : public RunningAppTest {
protected:
    // The program as the last exit left it; at the first start maximised on a 1920 x 1080
    // screen, which the frame reaches only after it was shown, as under a window manager.
    CMainFrame* StartOnWideScreen()
    {
        if (GetProfileString("Frame", "Window Placement").empty())
            WriteProfileString("Frame", "Window Placement", "0,3,-1,-1,-1,-1,10000,0,11200,800");
        CMainFrame* frame = StartProgram();
        Settle();
        return frame;
    }

    void Exit()
    {
        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        app.reset();
    }

    // The heights of the panes in sight, top first.
    static std::vector<int> ShownPaneHeights(CMainFrame* frame)
    {
        std::vector<std::pair<int, int>> shown;
        for (int slot = 0; slot < kPaletteGroups; ++slot)
            if (QDockWidget* pane = frame->PalettePane(slot); !pane->visibleRegion().isEmpty())
                shown.emplace_back(pane->y(), pane->height());
        std::sort(shown.begin(), shown.end());
        std::vector<int> heights;
        for (auto [y, height] : shown)
            heights.push_back(height);
        return heights;
    }

    // Every palette in sight has the height its rows need.
    static void ExpectPalettesHaveRoom()
    {
        for (int kind = 1; kind <= kPaletteKinds; ++kind)
            if (QWidget* palette = FindPalette(kind); palette && !palette->visibleRegion().isEmpty())
                EXPECT_GE(palette->height(), palette->minimumSizeHint().height()) << kind;
    }

    static void ClickSideTab(CMainFrame* frame, const QString& caption)
    {
        for (QTabBar* tabs : frame->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
            for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i)
                if (tabs->tabText(i) == caption) {
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                    Settle();
                    return;
                }
        ADD_FAILURE() << "no side tab " << caption.toStdString();
    }

    // The shown pane nearest the top of the column.
    static QDockWidget* TopShownPane(CMainFrame* frame)
    {
        QDockWidget* top = nullptr;
        for (int slot = 0; slot < kPaletteGroups; ++slot)
            if (QDockWidget* pane = frame->PalettePane(slot);
                !pane->visibleRegion().isEmpty() && (!top || pane->y() < top->y()))
                top = pane;
        return top;
    }

    // The height the pane's palettes need at least, with its title.
    static int LeastPaneHeight(const QDockWidget* pane)
    {
        const auto* host = dynamic_cast<const CSplitePane*>(pane->widget());
        return pane->height() - host->height() + host->IdealSize().height();
    }

    // Drags the divider under `upper` by `dy` pixels as the user's mouse does.
    static void DragDividerBelow(CMainFrame* frame, const QDockWidget* upper, int dy)
    {
        const QPoint grip(upper->geometry().center().x(), upper->geometry().bottom() + 2);
        QTest::mousePress(frame, Qt::LeftButton, {}, grip);
        // The frame moves its divider on a timer after each move.
        for (const int step : {dy / 2, dy}) {
            QTest::mouseMove(frame, grip + QPoint(0, step));
            Settle();
        }
        QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + QPoint(0, dy));
        Settle();
    }

    static void ClickFloat(QDockWidget* pane)
    {
        auto* button = pane->findChild<QAbstractButton*>("qt_dockwidget_floatbutton");
        ASSERT_NE(button, nullptr);
        button->click();
        Settle();
    }
};

TEST_F(PaletteColumnRestarts, FloatingAndDockingAPaneKeepsThePaneHeightsAtEveryStart)
{
    std::vector<int> first;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CMainFrame* frame = StartOnWideScreen();
        ASSERT_NE(Open(Bmp("photo.bmp", 600, 400)), nullptr);
        Settle();
        if (run == 0)
            first = ShownPaneHeights(frame);
        EXPECT_EQ(ShownPaneHeights(frame), first);
        ExpectPalettesHaveRoom();

        QDockWidget* paint = frame->PalettePane(0);
        ClickSideTab(frame, paint->windowTitle());
        ClickFloat(paint);
        ASSERT_TRUE(paint->isFloating());
        paint->move(paint->pos() + QPoint(-300, 40));
        Settle();
        ClickFloat(paint);
        ASSERT_FALSE(paint->isFloating());
        EXPECT_EQ(ShownPaneHeights(frame), first) << "the column looks as before";
        Exit();
    }
}

TEST_F(PaletteColumnRestarts, AStoredHeightThatLeavesAPaletteNoRoomIsNotTaken)
{
    CMainFrame* frame = StartOnWideScreen();
    const std::vector<int> built = ShownPaneHeights(frame);
    ASSERT_EQ(built.size(), 2u);
    frame->resizeDocks({TopShownPane(frame)}, {120}, Qt::Vertical);
    Settle();
    const int squeezed = ShownPaneHeights(frame).front();
    ASSERT_LT(squeezed, built.front() - 200) << "down to its tabs";
    Exit();

    // The pane below gives what it has beyond its own palettes' room.
    frame = StartOnWideScreen();
    EXPECT_GT(ShownPaneHeights(frame).front(), squeezed + 200);
    ExpectPalettesHaveRoom();
}

TEST_F(PaletteColumnRestarts, AStackTheUserMadeShorterKeepsItsHeightAtEveryStart)
{
    // The paint palettes, in front of the upper stack, need less of its height than the layers
    // behind their tab: the user leaves the stack between the two.
    CMainFrame* frame = StartOnWideScreen();
    QDockWidget* paint = frame->PalettePane(0);
    QDockWidget* layers = frame->PalettePane(2);
    ASSERT_EQ(TopShownPane(frame), layers);
    ASSERT_TRUE(frame->tabifiedDockWidgets(layers).contains(paint));
    ClickSideTab(frame, paint->windowTitle());
    ASSERT_EQ(TopShownPane(frame), paint);
    const int wanted = (LeastPaneHeight(paint) + LeastPaneHeight(layers)) / 2;
    ASSERT_LT(wanted, paint->height() - 40);
    DragDividerBelow(frame, paint, wanted - paint->height());
    const std::vector<int> left = ShownPaneHeights(frame);
    ASSERT_EQ(left.front(), wanted) << "the divider followed the mouse";
    ExpectPalettesHaveRoom();
    Exit();

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        frame = StartOnWideScreen();
        EXPECT_EQ(TopShownPane(frame), frame->PalettePane(0));
        EXPECT_EQ(ShownPaneHeights(frame), left);
        ExpectPalettesHaveRoom();
        Exit();
    }

    // The layers brought to the front by their tab or their command take the room they lack
    // from the pane below.
    for (const bool byCommand : {false, true}) {
        SCOPED_TRACE(byCommand ? "the Layers command" : "the tab");
        frame = StartOnWideScreen();
        layers = frame->PalettePane(2);
        if (byCommand)
            TheCommandRouter().Execute(ID_VIEW_LAYERS);
        else
            ClickSideTab(frame, layers->windowTitle());
        Settle();
        const std::vector<int> grown = ShownPaneHeights(frame);
        EXPECT_GE(grown.front(), LeastPaneHeight(layers));
        EXPECT_EQ(grown.front() + grown.back(), left.front() + left.back());
        ExpectPalettesHaveRoom();
        // Ended without an exit: the next start finds the layout as it was saved.
        app.reset();
    }
}

// The palettes' dividers inside the Layers/Channels/Paths pane, dragged with the mouse.
struct RowDrag {
    const char* name;
    int handle; // the divider above this row
    int dy;
};

TEST_F(PaletteColumnRestarts, APalettesDividerLeavesEveryPaletteItsRowsAndItsPlaceStaysOverRestarts)
{
    CMainFrame* frame = StartOnWideScreen();
    TheCommandRouter().Execute(ID_VIEW_LAYERS);
    Settle();
    auto rowsOf = [](CMainFrame* shown) {
        return dynamic_cast<CSplitePane*>(shown->PalettePane(2)->widget())->Splitter();
    };
    const RowDrag drags[] = {
        {"the paths pushed up to the top", 2, -2000},
        {"the channels pushed down to the bottom", 1, 2000},
        {"the layers pushed up to the top", 1, -2000},
        {"the paths pushed down to the bottom", 2, 2000},
        {"the divider under the layers dragged to its end", 1, 2000},
    };
    for (const RowDrag& drag : drags) {
        SCOPED_TRACE(drag.name);
        QSplitterHandle* handle = rowsOf(frame)->handle(drag.handle);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, drag.dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, drag.dy));
        Settle();
        for (int kind : {PALETTE_LAYERS, PALETTE_CHANNELS, PALETTE_PATHS}) {
            QWidget* palette = FindPalette(kind);
            EXPECT_GE(palette->height(), palette->minimumSizeHint().height()) << kind;
            // Its label and at least one row in sight.
            EXPECT_FALSE(palette->findChild<QLabel*>()->visibleRegion().isEmpty()) << kind;
            const auto* list = palette->findChild<CImageListBox*>();
            EXPECT_GE(list->viewport()->height(), kPaletteRowHeight) << kind;
        }
    }
    const QList<int> left = rowsOf(frame)->sizes();
    Exit();

    frame = StartOnWideScreen();
    EXPECT_EQ(rowsOf(frame)->sizes(), left);
    // Behind another tab at the exit, and through a run that never shows it, the pane keeps
    // them for the start after.
    ClickSideTab(frame, frame->PalettePane(0)->windowTitle());
    Exit();
    StartOnWideScreen();
    Exit();
    frame = StartOnWideScreen();
    ClickSideTab(frame, frame->PalettePane(2)->windowTitle());
    EXPECT_EQ(rowsOf(frame)->sizes(), left);
}

TEST_F(PaletteColumnRestarts, DamagedRowHeightsLeaveThePalettesAsThePaneSharesThem)
{
    StartOnWideScreen();
    Exit();
    auto rowsOf = [](CMainFrame* shown) {
        return dynamic_cast<CSplitePane*>(shown->PalettePane(2)->widget())->Splitter();
    };
    // The first value holds no heights: the pane shares its height as without one.
    std::optional<QList<int>> shared;
    for (const char* damaged : {"", "400,abc,148", "400,121", "400,-5,148", "400,121,148,90"}) {
        SCOPED_TRACE(damaged);
        WriteProfileString("DockablePaneG", "Row Heights 3", damaged);
        CMainFrame* frame = StartOnWideScreen();
        if (!shared)
            shared = rowsOf(frame)->sizes();
        EXPECT_EQ(rowsOf(frame)->sizes(), *shared);
        ExpectPalettesHaveRoom();
        Exit();
    }
}

} // namespace
