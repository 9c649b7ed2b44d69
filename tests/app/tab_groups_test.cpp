// Groups of document tabs in the running program: the active window splits off into a new
// group beside or below, moves between groups, and the groups join again without tab groups.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>

#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

// Runs the program in tab-group mode and checks how its image windows spread over groups. The
// first two tests send commands through the router, which act on the active window, so activating
// a window decides what the next command moves; the last two send mouse and context menu events
// straight to a tab bar and read the popup menu that results. After a step the tests compare the
// number of windows in each group, mostly with the active window or the enabled commands as well.
class TabGroups : public RunningAppTest {
protected:
    void TearDown() override
    {
        // The lock outlives a single test, so it is released here too, whatever point the test
        // body reached.
        SetCommandLock(FALSE);
        RunningAppTest::TearDown();
    }

    // Opens the images in tab-group mode; the last one is active.
    CMainFrame* StartWith(std::initializer_list<const char*> names)
    {
        // The mode is stored before Start(), so that the program already comes up with it and each
        // image opens as a tab.
        WriteWorkspaceInt("ShowMDITabs1", 2);
        CMainFrame* frame = Start();
        for (const char* name : names)
            EXPECT_NE(Open(Bmp(name)), nullptr);
        return frame;
    }

    // Which of next, previous, new horizontal and new vertical are enabled, in that order.
    static std::string EnabledCommands()
    {
        // One digit per command: "1001" means that the window can move to the next group or split
        // off vertically, but has no previous group and may not split horizontally.
        std::string enabled;
        for (UINT id : {ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP,
                        ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, ID_WINDOW_NEW_VERTICAL_TAB_GROUP})
            enabled += TheCommandRouter().Update(id).enabled ? '1' : '0';
        return enabled;
    }

    // Sizes come in the order of the groups, so {2, 1} also tells that the new group follows the
    // old one.
    static std::vector<size_t> GroupSizes(const CMainFrame& frame)
    {
        std::vector<size_t> sizes;
        for (const QMdiArea* group : frame.TabGroups())
            sizes.push_back(static_cast<size_t>(group->subWindowList().size()));
        return sizes;
    }
};

} // namespace

TEST_F(TabGroups, TheActiveWindowSplitsOffMovesBackAndEmptiedGroupsGo)
{
    CMainFrame* frame = StartWith({"a.bmp"});
    EXPECT_EQ(EnabledCommands(), "0000") << "a lone window has nothing to split from";
    ASSERT_NE(Open(Bmp("b.bmp")), nullptr);
    ASSERT_NE(Open(Bmp("c.bmp")), nullptr);
    CDockChildWnd* c = frame->MDIGetActive();
    // One group of three: there is no group to move to, but a split is possible in both
    // directions.
    EXPECT_EQ(EnabledCommands(), "0011");
    SetCommandLock(TRUE);
    EXPECT_EQ(EnabledCommands(), "0000");
    SetCommandLock(FALSE);

    // The checks below run without Settle(), so the split must be complete when Execute returns.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_NEW_VERTICAL_TAB_GROUP));
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{2, 1}));
    auto* splitter = qobject_cast<QSplitter*>(frame->centralWidget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal) << "vertical groups stand side by side";
    EXPECT_EQ(frame->MDIGetActive(), c);
    EXPECT_EQ(c->mdiArea(), frame->TabGroups()[1]);
    // c is alone in the last group: splitting it again would gain nothing and no group follows,
    // which leaves only the move back.
    EXPECT_EQ(EnabledCommands(), "0100");

    // In the first group the direction is fixed: no horizontal group beside vertical ones.
    CDockChildWnd* a = frame->ImageWindows().front();
    a->ActivateFrame();
    EXPECT_EQ(frame->MDIGetActive(), a);
    EXPECT_EQ(EnabledCommands(), "1001");
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP));
    // a leaves b behind and joins c, so {2, 1} becomes {1, 2}, and a stays active in its new
    // group.
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(frame->MDIGetActive(), a);

    // Back again, both: the second group empties and goes.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP));
    // The moved window a is still the active one, so c has to be activated before the command can
    // move it.
    c->ActivateFrame();
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP));
    Settle();
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{3}));
    EXPECT_EQ(frame->MDIGetActive(), c);
    EXPECT_EQ(frame->MdiArea(), frame->TabGroups().front());
}

TEST_F(TabGroups, ClosingAGroupsLastWindowOrLeavingTabGroupsJoinsTheGroups)
{
    CMainFrame* frame = StartWith({"a.bmp", "b.bmp", "c.bmp"});
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP));
    EXPECT_EQ(qobject_cast<QSplitter*>(frame->centralWidget())->orientation(), Qt::Vertical);
    EXPECT_EQ(EnabledCommands(), "0100");
    // This closes c, the only window of the lower group, so {2, 1} must shrink to a single group
    // of two.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_CLOSE_DOCUMENT));
    Settle();
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{2}));
    // Another image must take over as active; which of the two is left open.
    ASSERT_NE(frame->MDIGetActive(), nullptr);

    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP));
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{1, 1}));
    CDockChildWnd* active = frame->MDIGetActive();
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_TAB_VIEWS)); // tab groups off
    Settle();
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{2}));
    EXPECT_EQ(frame->MDIGetActive(), active);
    EXPECT_EQ(frame->MdiArea()->viewMode(), QMdiArea::SubWindowView);
    // Two windows in one group would give "0011" with tab groups on; with them off no command
    // applies.
    EXPECT_EQ(EnabledCommands(), "0000");
}

TEST_F(TabGroups, TheTabMenuOffersWhatTheTabAllows)
{
    CMainFrame* frame = StartWith({"a.bmp", "b.bmp"});
    // Right-clicks the group's first tab and returns the menu's texts, with "-" for a separator.
    // The menu is looked up after sendEvent returns, so it has to be open by then without
    // blocking. If there are no tabs or no menu, the list comes back empty and the caller's
    // comparison fails too.
    auto menuTexts = [frame](QMdiArea* group) {
        QTabBar* tabs = group->findChild<QTabBar*>();
        EXPECT_NE(tabs, nullptr);
        QStringList texts;
        if (!tabs)
            return texts;
        const QPoint first = tabs->tabRect(0).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, first, tabs->mapToGlobal(first));
        QApplication::sendEvent(tabs, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
        return texts;
    };
    EXPECT_EQ(menuTexts(frame->MdiArea()),
              (QStringList{"&Save\tCtrl+S", "&Close", "-", "New &Horizontal Tab Group",
                           "New &Vertical Tab Group"}));
    // Whichever of the two images is active now, the split leaves one window in each group, so the
    // texts expected below hold for both.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_WINDOW_NEW_VERTICAL_TAB_GROUP));
    EXPECT_EQ(menuTexts(frame->TabGroups()[1]),
              (QStringList{"&Save\tCtrl+S", "&Close", "-", "Move to P&revious Tab Group"}));
}

TEST_F(TabGroups, ATabLetGoOfOutsideTheTabsAsksWhereItsWindowGoes)
{
    CMainFrame* frame = StartWith({"a.bmp", "b.bmp"});
    QTabBar* tabs = frame->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    CDockChildWnd* first = frame->ImageWindows().front();
    // Presses the first tab and lets go at `to`, in the tab bar's coordinates.
    const auto drag = [&tabs](QPoint to) {
        const QPoint from = tabs->tabRect(0).center();
        QMouseEvent press(QEvent::MouseButtonPress, from, tabs->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, to, tabs->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &release);
        // Lets events posted by the release run before the popup is looked up; null means that no
        // menu opened.
        QCoreApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    // 60 pixels under the bar's lower edge, still in line with the first tab, so only the height
    // puts the point outside.
    const QPoint below(tabs->tabRect(0).center().x(), tabs->height() + 60);

    EXPECT_EQ(drag(tabs->tabRect(1).center()), nullptr) << "moved along the tabs: no question";
    QMenu* menu = drag(below);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"New &Horizontal Tab Group", "New &Vertical Tab Group", "-", "Cancel"}));
    // b was opened last and was active; the drag has made a active while the menu is still waiting
    // for an answer.
    EXPECT_EQ(frame->MDIGetActive(), first) << "the dragged tab's window is the one to move";
    // Entry 1 is New Vertical Tab Group, after the horizontal one at 0. Triggering the action does
    // not close the popup, so it is closed by hand; left open, it would be found by the last drag,
    // which expects none.
    menu->actions().at(1)->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(GroupSizes(*frame), (std::vector<size_t>{1, 1}));
    EXPECT_EQ(frame->TabGroups()[1]->subWindowList().front(), first);

    // Changed while the program runs, so the setting has to be read at the time of the drag and
    // not just at startup.
    frame->TabSettings().tabContextMenu = 0;
    tabs = frame->MdiArea()->findChild<QTabBar*>();
    EXPECT_EQ(drag(below), nullptr) << "the settings want no tab menus";
}
