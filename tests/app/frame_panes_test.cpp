// The frame's pane operations that its own commands do not reach: hiding a palette, a pane's
// close button, the frame's status texts, and the sizes of docked panes.

#include <QDockWidget>
#include <QPointer>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "running_app.h"

namespace {

// The palettes come in two modes: separate panes (group 0), or a few panes that each may hold
// several palettes (group 1). A slot number passed to PalettePane means a different pane in each
// mode, so the tests pick the mode first.
class FramePanes : public RunningAppTest {
protected:
    // The mode is read at the start, so it is stored before Start(). The frame is then put at a
    // fixed normal size, which the size tests rely on.
    CMainFrame* StartInMode(int group)
    {
        WriteProfileInt("Default", "group", group);
        CMainFrame* frame = Start();
        frame->showNormal();
        // High enough for the grouped panes to stand one above the other.
        frame->setGeometry(20, 20, 1100, 1600);
        Settle();
        return frame;
    }
};

// The layers palette has a pane of its own in separate mode but is one of several in a grouped
// pane. Hiding that pane would take the other palettes with it, so it stays.
TEST_F(FramePanes, HidingAPaletteHidesOnlyASeparatePane)
{
    struct Mode {
        int group;
        // The same palette sits in slot 5 when separate and in slot 2 when grouped.
        int layersSlot;
        bool hides;
    };
    for (const Mode& mode : {Mode{0, 5, true}, Mode{1, 2, false}}) {
        SCOPED_TRACE(mode.group ? "grouped" : "separate");
        CMainFrame* frame = StartInMode(mode.group);
        QDockWidget* pane = frame->PalettePane(mode.layersSlot);
        frame->ShowLayersPalette();
        ASSERT_TRUE(pane->isVisible());
        frame->HideLayersPalette();
        EXPECT_EQ(pane->isVisible(), !mode.hides);
        app.reset();
        // Drops what the first mode stored, so the second starts from an empty profile.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// Closing a palette pane deletes it and clears its slot, while the tool options pane is refused.
// The second half reaches the same result through a message that carries a pane's id.
TEST_F(FramePanes, ClosingAPalettePaneEndsItForTheRunWhileToolOptionsOnlyHide)
{
    CMainFrame* frame = StartInMode(1);
    // The guarded pointer turns null when the pane is deleted, where a plain one would dangle.
    QPointer<QDockWidget> pane = frame->PalettePane(2);
    CommandTarget paneCommands;
    // Puts the pane into the command chain, so the test can see that its entry goes with it and no
    // command is sent to a deleted pane.
    frame->AddCommandPane(pane, &paneCommands);
    ASSERT_EQ(frame->CommandChainWithoutApp().panes.size(), 1u);

    // A result of 1 means that the pane was taken care of here. It is gone as soon as the call
    // returns, without waiting for the event loop.
    EXPECT_EQ(frame->OnPressCloseButton(pane), 1);
    EXPECT_TRUE(pane.isNull());
    EXPECT_EQ(frame->PalettePane(2), nullptr);
    EXPECT_TRUE(frame->CommandChainWithoutApp().panes.empty());
    frame->ShowLayersPalette();  // nothing left to show, and nothing breaks
    EXPECT_NE(frame->PalettePane(1), nullptr);

    // The tool options pane is left to its own close button, which hides it.
    EXPECT_EQ(frame->OnPressCloseButton(frame->ToolOptionsPane()), 0);
    // No pane gives 0 as well, the answer for a pane that is not handled.
    EXPECT_EQ(frame->OnPressCloseButton(nullptr), 0);
    EXPECT_NE(frame->ToolOptionsPane(), nullptr);

    // Only the ids of this mode's palette panes are forgotten.
    EXPECT_EQ(SendMessage(frame, ResetMemberMessage(), 10938), 0) << "a separate pane's id";
    EXPECT_EQ(SendMessage(frame, ResetMemberMessage(), 10912), 0) << "the tool options pane";
    EXPECT_NE(frame->PalettePane(3), nullptr);
    // This id belongs to slot 3 in grouped mode. SendMessage returns after the handler has run, so
    // the slot can be checked at once.
    EXPECT_EQ(SendMessage(frame, ResetMemberMessage(), 10916), 1);
    EXPECT_EQ(frame->PalettePane(3), nullptr);
}

// The flag picks one of two texts; setting the second must not overwrite the first.
TEST_F(FramePanes, StatusTextsAreKeptApart)
{
    CMainFrame* frame = Start();
    frame->SetStatusText(FALSE, "first");
    frame->SetStatusText(TRUE, "second");
    EXPECT_EQ(frame->GetStatusText(FALSE), "first");
    EXPECT_EQ(frame->GetStatusText(TRUE), "second");
}

// The panes of a column divide its height among themselves but have one common width. So the
// height calls move a divider between neighbours, and SetPaneExtent changes the whole column.
TEST_F(FramePanes, GroupedPanesShareTheirHeightAndTakeAWidthFromTheEdge)
{
    CMainFrame* frame = StartInMode(1);
    QDockWidget* top = frame->PalettePane(0);
    QDockWidget* second = frame->PalettePane(1);
    CMainFrame::PaneDivider divider{};
    ASSERT_TRUE(frame->FindPaneDivider(top, &divider));
    EXPECT_EQ(divider.sizes, Qt::Vertical);
    EXPECT_TRUE(divider.paneBefore);
    // The height the whole column has to share out, used below to work out the expected sizes.
    const int shared = divider.containerExtent;
    EXPECT_GT(shared, 400);

    EXPECT_EQ(frame->SetPaneHeight(150, second), 150);
    Settle();
    EXPECT_NEAR(second->height(), 150, 2);
    // The result is not the height the pane ends up with: for a column of 1000 the call returns
    // 996, yet the pane keeps its 150.
    EXPECT_EQ(frame->SetPaneHeight(shared, second), shared - 4) << "no room: nothing changes";
    Settle();
    EXPECT_NEAR(second->height(), 150, 2);
    EXPECT_EQ(frame->SetPaneWidth(200, second), 0) << "no pane stands beside it";

    // The pane below the second one holds the most palettes: it has height to give.
    ASSERT_TRUE(frame->SetPaneSizePercent(30, second));
    Settle();
    // The percentage is taken of the shared height, not of the pane's own: 30 percent of 1000 is
    // 300.
    EXPECT_NEAR(second->height(), shared * 30 / 100, 2);

    ASSERT_TRUE(frame->SetPaneExtent(300, top));
    Settle();
    EXPECT_EQ(top->width(), 300);
    EXPECT_EQ(second->width(), 300) << "the panes of a column share its width";

    // A floating pane has left the column, so there is neither a divider nor an edge to move, and
    // all three calls refuse.
    top->setFloating(true);
    EXPECT_FALSE(frame->FindPaneDivider(top, nullptr));
    EXPECT_FALSE(frame->SetPaneSizePercent(50, top));
    EXPECT_FALSE(frame->SetPaneExtent(300, top));
}

// Goes from panes that have no divider, in tabs or alone at an edge, to two side by side, where
// one gains exactly the width the other loses.
TEST_F(FramePanes, SeparatePanesInTabsStandAloneAndPanesSideBySideShareTheirWidth)
{
    CMainFrame* frame = StartInMode(0);
    QDockWidget* paint = frame->PalettePane(0);
    CMainFrame::PaneDivider divider{};
    EXPECT_FALSE(frame->FindPaneDivider(paint, &divider)) << "the others lie behind its tabs";
    // The structure started out zeroed, so this flag was set by the call even though it returned
    // false.
    EXPECT_TRUE(divider.alone);
    EXPECT_FALSE(frame->SetPaneSizePercent(50, paint));

    QDockWidget* layers = frame->PalettePane(5);
    QDockWidget* channels = frame->PalettePane(6);
    frame->addDockWidget(Qt::LeftDockWidgetArea, layers);
    Settle();
    EXPECT_FALSE(frame->FindPaneDivider(layers, nullptr));
    // A pane alone at its edge has no divider, but its extent can still be set.
    ASSERT_TRUE(frame->SetPaneExtent(500, layers));
    Settle();
    EXPECT_EQ(layers->width(), 500);

    frame->addDockWidget(Qt::LeftDockWidgetArea, channels);
    // Puts the two beside each other, so that the divider between them changes widths.
    frame->splitDockWidget(layers, channels, Qt::Horizontal);
    Settle();
    ASSERT_TRUE(frame->FindPaneDivider(layers, &divider));
    EXPECT_EQ(divider.sizes, Qt::Horizontal);
    EXPECT_TRUE(divider.paneBefore) << "the channels pane stands right of the divider";
    EXPECT_EQ(divider.across, channels);
    const int layersWidth = layers->width();
    const int channelsWidth = channels->width();
    // Makes sure that the channels pane has width to spare before 10 pixels are taken from it.
    ASSERT_GT(channelsWidth, 230);
    EXPECT_EQ(frame->SetPaneWidth(layersWidth + 10, layers), layersWidth + 10);
    Settle();
    EXPECT_EQ(layers->width(), layersWidth + 10);
    EXPECT_EQ(channels->width(), channelsWidth - 10) << "the divider moved";
    // Neither pane has a neighbour above or below, so there is no height to share and the result
    // is 0.
    EXPECT_EQ(frame->SetPaneHeight(100, layers), 0);
}

} // namespace
