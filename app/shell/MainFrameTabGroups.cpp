// Groups of document tabs: in tab-group mode the active image window can go to a new group
// beside or below its own, or to the next or previous group. The groups share one direction;
// a group that loses its last window goes, and leaving tab-group mode joins them again.

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>

#include "app/shell/DockChildWnd.h"
#include "app/shell/DocumentTabGroup.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"

namespace {

constexpr UINT kNewVerticalGroup = 1;
constexpr UINT kNewHorizontalGroup = 2;
constexpr UINT kPreviousGroup = 4;
constexpr UINT kNextGroup = 8;

} // namespace

QMdiArea* CMainFrame::CreateTabGroup()
{
    auto* area = new CDocumentTabGroup(m_groupSplitter);
    area->setBackground(palette().color(QPalette::Mid));
    connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow* window) {
        if (auto* child = dynamic_cast<CDockChildWnd*>(window)) {
            UseImageWindow(area, child);
        } else {
            // The group's last window may just have closed.
            QTimer::singleShot(0, this, [this] { RemoveEmptyTabGroups(); });
            if (m_app)
                m_app->RequestIdle();
        }
    });
    return area;
}

void CMainFrame::UseImageWindow(QMdiArea* group, CDockChildWnd* window)
{
    m_activeGroup = group;
    window->OnMDIActivate();
    if (m_app)
        m_app->RequestIdle();
}

void CMainFrame::UseWindowOfTabInFront(QTabBar* tabBar, int index)
{
    // Another tab brings its window forward through Qt, the keyboard with it. On the tab in
    // front Qt does nothing, though another group may hold the image in use.
    if (index < 0 || index != tabBar->currentIndex())
        return;
    auto* group = qobject_cast<QMdiArea*>(tabBar->parent());
    auto* window = dynamic_cast<CDockChildWnd*>(group->subWindowList().value(index));
    if (!window || window == CDockChildWnd::ActiveImageWindow())
        return;
    UseImageWindowWithKeyboard(group, window);
}

void CMainFrame::UseImageWindowWithKeyboard(QMdiArea* group, CDockChildWnd* window)
{
    QWidget* keyboard = window->widget()->focusWidget();
    (keyboard ? keyboard : window->GetActiveView())->setFocus(Qt::MouseFocusReason);
    UseImageWindow(group, window);
}

QMdiArea* CMainFrame::ActiveTabGroup() const
{
    // Each group keeps an active window of its own; the image window the user works in
    // names the group.
    if (const CDockChildWnd* window = CDockChildWnd::ActiveImageWindow())
        if (std::find(m_tabGroups.begin(), m_tabGroups.end(), window->mdiArea()) != m_tabGroups.end())
            return window->mdiArea();
    return m_activeGroup ? m_activeGroup : m_mdiArea;
}

void CMainFrame::FollowFocusAcrossTabGroups()
{
    // Clicking into a group's window that is already that group's active one changes no
    // group's activation, only the focus. A group bringing a window forward unheard (its
    // signals blocked) passes the keyboard through it on the way: no choice of the user's.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w; w = w->parentWidget())
            if (auto* child = dynamic_cast<CDockChildWnd*>(w)) {
                QMdiArea* group = child->mdiArea();
                if (std::find(m_tabGroups.begin(), m_tabGroups.end(), group) != m_tabGroups.end() &&
                    !group->signalsBlocked())
                    UseImageWindow(group, child);
                return;
            }
    });
}

UINT CMainFrame::ActiveTabAllowedItems()
{
    const CDockChildWnd* window = MDIGetActive();
    if (!window || TabSettings().showTabs != 2)
        return 0;
    const auto at = std::find(m_tabGroups.begin(), m_tabGroups.end(), window->mdiArea());
    if (at == m_tabGroups.end())
        return 0;
    UINT allowed = 0;
    if (at != m_tabGroups.begin())
        allowed |= kPreviousGroup;
    if (at + 1 != m_tabGroups.end())
        allowed |= kNextGroup;
    // A lone window has nothing to split from; once split, the groups keep one direction.
    if (window->mdiArea()->subWindowList().size() > 1) {
        const bool split = m_tabGroups.size() > 1;
        if (!split || m_groupSplitter->orientation() == Qt::Horizontal)
            allowed |= kNewVerticalGroup;
        if (!split || m_groupSplitter->orientation() == Qt::Vertical)
            allowed |= kNewHorizontalGroup;
    }
    return allowed;
}

void CMainFrame::NewTabGroup(BOOL vertical)
{
    CDockChildWnd* window = MDIGetActive();
    const UINT needed = vertical ? kNewVerticalGroup : kNewHorizontalGroup;
    if (!window || !(ActiveTabAllowedItems() & needed))
        return;
    const auto at = std::find(m_tabGroups.begin(), m_tabGroups.end(), window->mdiArea());
    const int index = static_cast<int>(at - m_tabGroups.begin()) + 1;
    // Vertical groups stand side by side, horizontal ones one below the other.
    m_groupSplitter->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    QMdiArea* group = CreateTabGroup();
    m_tabGroups.insert(m_tabGroups.begin() + index, group);
    m_groupSplitter->insertWidget(index, group);
    ApplyTabSettingsTo(group);
    MoveWindowToTabGroup(window, group);
    const int extent = vertical ? m_groupSplitter->width() : m_groupSplitter->height();
    m_groupSplitter->setSizes(QList<int>(static_cast<qsizetype>(m_tabGroups.size()),
                                         extent / static_cast<int>(m_tabGroups.size())));
}

void CMainFrame::MoveToTabGroup(BOOL next)
{
    CDockChildWnd* window = MDIGetActive();
    if (!window || !(ActiveTabAllowedItems() & (next ? kNextGroup : kPreviousGroup)))
        return;
    const auto at = std::find(m_tabGroups.begin(), m_tabGroups.end(), window->mdiArea());
    MoveWindowToTabGroup(window, next ? *(at + 1) : *(at - 1));
}

void CMainFrame::MoveWindowToTabGroup(CDockChildWnd* window, QMdiArea* group)
{
    window->mdiArea()->removeSubWindow(window);
    group->addSubWindow(window);
    window->UseDocumentTabs(group->viewMode() == QMdiArea::TabbedView);
    window->show();
    group->setActiveSubWindow(window);
    // A window that filled the group it left comes with its maximised state, but Qt, which
    // forgets on the way that it fills its area, keeps the size it had there and restores it
    // at the group's next resize, title bar and all. Maximised anew, it fills the new group
    // and follows its size. Asked without the active state, which the window keeps: with it
    // Qt would also ask the window system to activate the main window.
    if (window->isMaximized()) {
        const Qt::WindowStates maximized = window->windowState() & ~Qt::WindowActive;
        window->setWindowState(maximized & ~Qt::WindowMaximized);
        window->setWindowState(maximized);
    }
    m_activeGroup = group;
    RemoveEmptyTabGroups();
}

void CMainFrame::RemoveEmptyTabGroups()
{
    bool removed = false;
    for (auto it = m_tabGroups.begin(); it != m_tabGroups.end() && m_tabGroups.size() > 1;) {
        QMdiArea* group = *it;
        if (!group->subWindowList().isEmpty()) {
            ++it;
            continue;
        }
        disconnect(group, nullptr, this, nullptr);
        it = m_tabGroups.erase(it);
        if (m_activeGroup == group)
            m_activeGroup = it != m_tabGroups.end() ? *it : m_tabGroups.back();
        group->deleteLater();
        group->hide();
        removed = true;
    }
    m_mdiArea = m_tabGroups.front();
    if (!removed)
        return;
    // The groups left take the room at once, not once the splitter's turn comes: windows
    // cascaded right after would get the sizes of a group's old part.
    m_groupSplitter->refresh();
    // The image in use closed, its group with it: no other group brought a window forward.
    const CDockChildWnd* inUse = CDockChildWnd::ActiveImageWindow();
    if (inUse &&
        std::find(m_tabGroups.begin(), m_tabGroups.end(), inUse->mdiArea()) != m_tabGroups.end())
        return;
    QMdiArea* group = ActiveTabGroup();
    if (auto* next = dynamic_cast<CDockChildWnd*>(group->activeSubWindow()))
        UseImageWindowWithKeyboard(group, next);
}

void CMainFrame::JoinTabGroups()
{
    CDockChildWnd* active = MDIGetActive();
    std::vector<CDockChildWnd*> others;
    for (size_t i = 1; i < m_tabGroups.size(); ++i)
        for (QMdiSubWindow* window : m_tabGroups[i]->subWindowList())
            if (auto* child = dynamic_cast<CDockChildWnd*>(window))
                others.push_back(child);
    for (CDockChildWnd* window : others)
        MoveWindowToTabGroup(window, m_tabGroups.front());
    if (active)
        m_mdiArea->setActiveSubWindow(active);
}

void CMainFrame::RegisterTabGroupCommands()
{
    const auto enableFor = [this](UINT item) {
        return [this, item](CCmdUI* ui) {
            ui->Enable(!IsCommandLocked() && TabSettings().showTabs != 0 &&
                       (ActiveTabAllowedItems() & item) != 0);
        };
    };
    OnCommand(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, [this] { MoveToTabGroup(TRUE); });
    OnUpdateCommand(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, enableFor(kNextGroup));
    OnCommand(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP, [this] { MoveToTabGroup(FALSE); });
    OnUpdateCommand(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP, enableFor(kPreviousGroup));
    OnCommand(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, [this] { NewTabGroup(FALSE); });
    OnUpdateCommand(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, enableFor(kNewHorizontalGroup));
    OnCommand(ID_WINDOW_NEW_VERTICAL_TAB_GROUP, [this] { NewTabGroup(TRUE); });
    OnUpdateCommand(ID_WINDOW_NEW_VERTICAL_TAB_GROUP, enableFor(kNewVerticalGroup));
}
