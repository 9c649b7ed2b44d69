// The palette column between runs: the pane heights on screen at exit come back at the next
// start, whatever the user floated and docked on the way, and a stored height that leaves a
// palette no room for its rows is not taken.

#include <algorithm>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>

#include "base/settings/profile.h"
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
    QDockWidget* top = nullptr;
    for (int slot = 0; slot < kPaletteGroups; ++slot)
        if (QDockWidget* pane = frame->PalettePane(slot);
            !pane->visibleRegion().isEmpty() && (!top || pane->y() < top->y()))
            top = pane;
    frame->resizeDocks({top}, {120}, Qt::Vertical);
    Settle();
    const int squeezed = ShownPaneHeights(frame).front();
    ASSERT_LT(squeezed, built.front() - 200) << "down to its tabs";
    Exit();

    // The pane below gives what it has beyond its own palettes' room.
    frame = StartOnWideScreen();
    EXPECT_GT(ShownPaneHeights(frame).front(), squeezed + 200);
    ExpectPalettesHaveRoom();
}

} // namespace
