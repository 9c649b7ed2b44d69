#include "app/shell/DocumentTabGroup.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalBlocker>

#include "app/shell/DockChildWnd.h"

namespace {

// +1 for Ctrl+Tab, -1 for Ctrl+Shift+Tab (Backtab as most window systems name it), else 0.
int StepOfKey(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ControlModifier))
        return 0;
    if (key.key() == Qt::Key_Backtab)
        return -1;
    if (key.key() == Qt::Key_Tab)
        return key.modifiers() & Qt::ShiftModifier ? -1 : 1;
    return 0;
}

// The group holding `object`, when it is a widget inside one.
CDocumentTabGroup* GroupAround(QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    for (auto* widget = static_cast<QWidget*>(object); widget; widget = widget->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(widget))
            return dynamic_cast<CDocumentTabGroup*>(area);
    return nullptr;
}

} // namespace

CDocumentTabGroup::CDocumentTabGroup(QWidget* parent) : QMdiArea(parent)
{
    // When the active window goes, Qt brings forward the topmost of the others: the group
    // raises the one it chooses.
    setActivationOrder(QMdiArea::StackingOrder);
    connect(this, &QMdiArea::subWindowActivated, this, &CDocumentTabGroup::FollowActivation);
}

void CDocumentTabGroup::FollowActivation(QMdiSubWindow* window)
{
    if (!window)
        return;
    m_used.removeOne(window);
    m_used.prepend(window);
    // Qt fills the tabbed area with a window it activates only when the window before it
    // filled the area: after that one left for another group or closed, the window coming
    // forward would stand loose among the others. Asked with the active state, Qt would also
    // ask the window system to activate the main window, which it may do once the user has
    // gone to another program; the window keeps that state all the same.
    if (viewMode() == QMdiArea::TabbedView && !window->isMaximized())
        window->setWindowState((window->windowState() & ~Qt::WindowActive) |
                               Qt::WindowMaximized);
}

bool CDocumentTabGroup::HoldsImageInUse() const
{
    const CDockChildWnd* inUse = CDockChildWnd::ActiveImageWindow();
    return !inUse || inUse->mdiArea() == this;
}

void CDocumentTabGroup::ActivateAlongTabs(int step)
{
    // The creation list follows the tabs, also when one is dragged to another place.
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    const qsizetype count = windows.size();
    const qsizetype from = windows.indexOf(currentSubWindow());
    if (from < 0)
        return;
    for (qsizetype i = 1; i < count; ++i) {
        QMdiSubWindow* window = windows[((from + step * i) % count + count) % count];
        if (!window->isHidden()) {
            setActiveSubWindow(window);
            return;
        }
    }
}

QMdiSubWindow* CDocumentTabGroup::UsedLast() const
{
    for (QMdiSubWindow* window : m_used)
        if (!window->isHidden())
            return window;
    return nullptr;
}

bool CDocumentTabGroup::BringBackUsedLast()
{
    // Leaving the program from the main window deactivated the groups' windows; left from a
    // dialog, they stayed active.
    if (activeSubWindow() || !isVisible() || window()->isMinimized())
        return false;
    QMdiSubWindow* last = UsedLast();
    if (!last)
        return false;
    // While another group holds the image in use, this group's window comes back unheard: the
    // frame would take it for the user's choice of image.
    const QSignalBlocker unheard(HoldsImageInUse() ? nullptr : this);
    // Activating moves the frame's keyboard into the window: it goes back where it was, be it
    // in another group's window or in a palette, before the frame takes it up again.
    QWidget* keyboard = window()->focusWidget();
    setActiveSubWindow(last);
    if (keyboard)
        keyboard->setFocus(Qt::ActiveWindowFocusReason);
    return true;
}

bool CDocumentTabGroup::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ChildRemoved)
        return QMdiArea::viewportEvent(event);
    // Compared, never used: the child may be on its way out of existence.
    const QObject* leaving = static_cast<QChildEvent*>(event)->child();
    const bool inUse = !m_used.isEmpty() && m_used.front() == leaving;
    m_used.removeIf([leaving](const QMdiSubWindow* window) { return window == leaving; });
    QMdiSubWindow* next = inUse ? UsedLast() : nullptr;
    if (next)
        next->raise(); // so that Qt's choice, when it makes one, is the group's
    // A window gone while another group holds the image in use (closed from its tab): the
    // window coming forward here is no choice of the user's. It comes unheard, and the
    // keyboard stays where it is.
    const bool unheard = next && !HoldsImageInUse();
    const QSignalBlocker blocker(unheard ? this : nullptr);
    const QPointer<QWidget> keyboard = unheard ? window()->focusWidget() : nullptr;
    const bool handled = QMdiArea::viewportEvent(event);
    // Qt brings no window forward when its record misses that the active one went.
    if (next && activeSubWindow() != next)
        setActiveSubWindow(next);
    if (unheard) {
        FollowActivation(activeSubWindow());
        if (keyboard && !isAncestorOf(keyboard))
            keyboard->setFocus(Qt::OtherFocusReason);
    }
    return handled;
}

bool CDocumentTabGroup::eventFilter(QObject* watched, QEvent* event)
{
    // The program comes back: Qt would bring back the window its own record names, which a
    // dragged tab leaves wrong.
    if (event->type() == QEvent::ApplicationActivate && BringBackUsedLast())
        return QAbstractScrollArea::eventFilter(watched, event);
    // The area's own handling walks the activation order, which would keep the keys between
    // the two windows used last. Ctrl's press and release and the Tab's release still go to
    // it: with no window picked by a Tab, they change nothing.
    if (event->type() == QEvent::KeyPress)
        if (const int step = StepOfKey(*static_cast<QKeyEvent*>(event)))
            if (CDocumentTabGroup* group = GroupAround(watched)) {
                group->ActivateAlongTabs(step);
                return true;
            }
    return QMdiArea::eventFilter(watched, event);
}
