// The frame's look, the document tabs and the palette mode: a new look or tab arrangement
// takes effect at once; a new palette mode, or the built-in layout, restarts the program.
// The Window menu's "Windows..." list of image windows opens from here too.

#include <algorithm>
#include <limits>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/WindowsDlg.h"
#include "app/shell/ZentroApp.h"
#include "app/shell/app_looks.h"
#include "app/shell/restart.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "platform/message_box.h"
#include "res/app_command_strings.h"
#include "res/command_ids.h"

namespace {

// Holds the part of the frame that reacts to look, tab and restart commands. ApplyDocumentTabs
// pushes the values from TabSettings() to each area in m_tabGroups, and in tabbed mode that also
// makes the frame an event filter on the area's tab bar. From then on eventFilter turns clicks,
// drags and hovering on the tabs into a window switch, a menu or a tooltip. RestartWithSetting
// writes a profile value, remembers the old one in m_restart and closes the frame;
// StartRestartedProgram then launches the new copy, or puts the old value back through
// CancelPendingRestart if the launch fails.
constexpr int kNoValue = std::numeric_limits<int>::min();

// A document tab's menu (`menuId`) with the tab-group commands that the tab allows (bits as
// CMainFrame::ActiveTabAllowedItems); without any, their separator goes too.
MenuItem TabMenu(UINT menuId, UINT allowed)
{
    // Each command stays only while its bit is set: with `allowed` = 5 (1 + 4) the new vertical
    // group and the move to the previous group remain, and the other two are erased.
    static constexpr struct {
        UINT id;
        UINT bit;
    } kGroupCommands[] = {{ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, 2},
                          {ID_WINDOW_NEW_VERTICAL_TAB_GROUP, 1},
                          {ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, 8},
                          {ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP, 4}};
    // A copy of the first popup, so that the erasing below changes this menu alone. The resource
    // must hold at least one popup, since front() has no result for an empty list.
    MenuItem popup = LoadMenuResource(menuId).front();
    std::erase_if(popup.items, [allowed](const MenuItem& item) {
        if (item.IsSeparator())
            return allowed == 0;
        for (const auto& command : kGroupCommands)
            if (item.id == command.id)
                return (allowed & command.bit) == 0;
        return false;
    });
    return popup;
}

} // namespace

MdiTabSettings& CMainFrame::TabSettings()
{
    // The reference is to the live settings, so a caller that changes a member through it, as the
    // tab views command does, changes what the next ApplyDocumentTabs reads.
    return m_app ? m_app->TabSettings() : m_ownTabSettings;
}

void CMainFrame::OnApplicationLook(UINT id)
{
    m_nAppLook = id;
    // A look without a palette of its own leaves the current palette in place, but its id is still
    // kept and stored below, so the menu's radio mark follows it.
    if (const std::optional<QPalette> palette = LookPalette(LookForCommand(id)))
        QApplication::setPalette(*palette);
    update();
    WriteWorkspaceInt("ApplicationLook", static_cast<int>(m_nAppLook));
}

void CMainFrame::ApplyDocumentTabs(BOOL resetChildren)
{
    if (!m_mdiArea)
        return;
    const MdiTabSettings& tabs = TabSettings();
    // Only tab-group mode keeps windows apart.
    if (tabs.showTabs != 2)
        JoinTabGroups();
    if (tabs.showTabs == 1 || tabs.showTabs == 2)
        if (CDockChildWnd* active = MDIGetActive())
            active->showMaximized();
    for (QMdiArea* group : m_tabGroups)
        ApplyTabSettingsTo(group);
    // The windows' own close buttons and system menus come back with the tabs gone: without
    // them an image could not be closed.
    const bool tabbed = m_mdiArea->viewMode() == QMdiArea::TabbedView;
    for (CDockChildWnd* window : ImageWindows()) {
        // A missing system menu flag marks a window already set up for tabs. Windows that match
        // the mode are skipped unless resetChildren asks for all of them, so an unchanged
        // arrangement is not shown anew.
        const bool hasTabs = !(window->windowFlags() & Qt::WindowSystemMenuHint);
        if (hasTabs != tabbed || resetChildren) {
            window->UseDocumentTabs(tabbed);
            if (!tabbed && resetChildren)
                window->showNormal();
            else
                window->show();
        }
    }
    update();
}

void CMainFrame::ApplyTabSettingsTo(QMdiArea* group)
{
    const MdiTabSettings& tabs = TabSettings();
    // An area already showing separate windows is left alone, so applying the settings again does
    // not cascade windows the user has placed.
    if (tabs.showTabs == 0 && group->viewMode() == QMdiArea::TabbedView) {
        // Kept from before the switch and the cascade, so that the same window can be made active
        // again afterwards.
        QMdiSubWindow* active = group->activeSubWindow();
        group->setViewMode(QMdiArea::SubWindowView);
        group->cascadeSubWindows();
        if (active)
            group->setActiveSubWindow(active);
    } else if (tabs.showTabs == 1 || tabs.showTabs == 2) {
        group->setViewMode(QMdiArea::TabbedView);
        group->setTabPosition(tabs.tabsOnTop ? QTabWidget::North : QTabWidget::South);
        // Mode 2 gives every tab a close button; mode 1 does so only with a non-zero tabsStyle.
        group->setTabsClosable(tabs.showTabs == 2 || tabs.tabsStyle != 0);
        group->setTabsMovable(tabs.dragTabs != 0);
        group->setDocumentMode(tabs.flatFrame != 0);
        // Must follow setViewMode: the area creates its tab bar on entering tabbed view and drops
        // it on leaving, so the filter has to be installed again each time. Installing it twice on
        // one bar does not deliver events twice.
        WatchDocumentTabBar(group);
    }
}

void CMainFrame::WatchDocumentTabBar(QMdiArea* group)
{
    if (auto* tabBar = group->findChild<QTabBar*>())
        tabBar->installEventFilter(this);
}

std::string CMainFrame::TabToolTip(int index) const
{
    return "Tab #" + std::to_string(index + 1) + " Custom Tooltip";
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* tabBar = qobject_cast<QTabBar*>(watched);
    // Only tab bars whose direct parent is one of the document areas are handled here. Other
    // watched objects, such as the tab bars of stacked dock panes, go to the base class.
    if (!tabBar || std::find(m_tabGroups.begin(), m_tabGroups.end(), tabBar->parent()) == m_tabGroups.end())
        return QMainWindow::eventFilter(watched, event);
    const MdiTabSettings& tabs = TabSettings();
    if (event->type() == QEvent::ToolTip && tabs.customTooltips) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabBar->tabAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), QString::fromStdString(TabToolTip(index)), tabBar);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const int index = tabBar->tabAt(menuEvent->pos());
        // The tab under the pointer comes to the front before ActiveTabAllowedItems is asked, so
        // the menu fits that tab. Beside the tabs the index is -1 and the menu opens for the
        // current one.
        if (index >= 0) {
            tabBar->setCurrentIndex(index);
            UseWindowOfTabInFront(tabBar, index);
        }
        OnShowMDITabContextMenu(menuEvent->globalPos(), ActiveTabAllowedItems(), FALSE);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            UseWindowOfTabInFront(tabBar, tabBar->tabAt(press->position().toPoint()));
    }
    // Both events are only observed and still reach the tab bar below, which needs them to switch
    // and move its tabs.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        FollowTabDrag(tabBar, static_cast<QMouseEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::FollowTabDrag(QTabBar* tabBar, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        m_tabDrag = {tabBar, tabBar->tabAt(at), at};
        return;
    }
    // Taking the record also clears it, so whatever the outcome, one press can serve one release
    // only.
    const TabDrag drag = std::exchange(m_tabDrag, {});
    // A tab let go of outside the tabs asks where its window should go.
    if (drag.tabBar != tabBar || drag.index < 0 || !TabSettings().dragTabs ||
        tabBar->rect().contains(at) ||
        (at - drag.start).manhattanLength() < QApplication::startDragDistance())
        return;
    tabBar->setCurrentIndex(drag.index);
    const QPoint globalPos = tabBar->mapToGlobal(at);
    // After the tab bar has finished with the release.
    QTimer::singleShot(0, this, [this, globalPos] {
        OnShowMDITabContextMenu(globalPos, ActiveTabAllowedItems(), TRUE);
    });
}

BOOL CMainFrame::OnShowMDITabContextMenu(QPoint globalPos, UINT allowedItems, BOOL tabDropped)
{
    if (!TabSettings().tabContextMenu)
        return FALSE;
    const UINT menuId = tabDropped ? IDR_TAB_DROP_MENU : IDR_TAB_CONTEXT_MENU;
    QMenu* menu = m_actions.BuildMenu(TabMenu(menuId, allowedItems), this);
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return TRUE;
}

void CMainFrame::RestartWithSetting(const char* key, int value)
{
    if (AfxMessageBox(kRestartQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string section = DefaultSection();
    // The old value must be read before the write. If the key is absent the read yields kNoValue,
    // which tells CancelPendingRestart to remove the key rather than store a number.
    m_restart = {true, key, GetProfileInt(section.c_str(), key, kNoValue)};
    WriteProfileInt(section.c_str(), key, value);
    m_bExitRequested = TRUE;
    close();
}

void CMainFrame::CancelPendingRestart()
{
    if (!m_restart.pending)
        return;
    const std::string section = DefaultSection();
    // A setting that was not there goes again, so that its default still holds.
    if (m_restart.oldValue == kNoValue)
        WriteProfileString(section.c_str(), m_restart.key.c_str(), nullptr);
    else
        WriteProfileInt(section.c_str(), m_restart.key.c_str(), m_restart.oldValue);
    m_restart = {};
}

bool CMainFrame::StartRestartedProgram()
{
    // The server is released before the launch and listens again if it fails. The old setting is
    // put back before the message box, so it is already restored while the user reads.
    if (m_app)
        m_app->ReleaseInstanceServer();
    if (StartProgramAfterThisOne())
        return true;
    CancelPendingRestart();
    if (m_app)
        m_app->ListenForLaterStarts();
    AfxMessageBox(kRestartFailed, MB_OK | MB_ICONERROR);
    return false;
}

void CMainFrame::RegisterLookCommands()
{
    OnCommandRange(ID_VIEW_APPLOOK_CLASSIC, ID_VIEW_APPLOOK_SILVER,
                   [this](UINT id) { OnApplicationLook(id); });
    OnUpdateCommandRange(ID_VIEW_APPLOOK_CLASSIC, ID_VIEW_APPLOOK_SILVER,
                         [this](CCmdUI* ui) { ui->SetRadio(ui->m_nID == m_nAppLook); });

    OnCommand(ID_WINDOW_TAB_VIEWS, [this] {
        int& mode = TabSettings().showTabs;
        // Mode 1 is not returned to: from 1 the command goes to 0, and the next use goes to 2.
        mode = mode == 0 ? 2 : 0;
        ApplyDocumentTabs(FALSE);
    });
    OnUpdateCommand(ID_WINDOW_TAB_VIEWS,
                    [this](CCmdUI* ui) { ui->SetCheck(TabSettings().showTabs != 0 ? 1 : 0); });
    OnCommand(ID_WINDOW_MANAGER, [this] {
        CWindowsDlg dlg(this);
        dlg.DoModal();
    });
    // The drop menu's Cancel only closes the menu.
    OnCommand(ID_WINDOW_CANCEL_TAB_GROUP, [] {});

    OnCommand(ID_WINDOW_GROUP_MODE, [this] { RestartWithSetting("group", g_bGroupMode ? 0 : 1); });
    OnUpdateCommand(ID_WINDOW_GROUP_MODE, [](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked());
        ui->SetCheck(g_bGroupMode ? 1 : 0);
    });
    // The flag works once: at the next start ShowMainFrame finds it, sets it back to 0 and skips
    // the saved dock layout.
    OnCommand(ID_WINDOW_DEFAULT_LAYOUT, [this] { RestartWithSetting("default", 1); });
    OnUpdateCommand(ID_WINDOW_DEFAULT_LAYOUT, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });
}
