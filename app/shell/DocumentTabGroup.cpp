#include "app/shell/DocumentTabGroup.h"

#include <QKeyEvent>
#include <QMdiSubWindow>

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
    // Closing the active window brings forward the one used before it, not the first tab.
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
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

bool CDocumentTabGroup::eventFilter(QObject* watched, QEvent* event)
{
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
