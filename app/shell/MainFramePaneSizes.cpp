// Sizes of the docked panes: a pane's share of the room it has with the panes docked beside
// it, and its extent away from the frame's edge.

#include <algorithm>

#include <QDockWidget>

#include "app/shell/MainFrame.h"
#include "palettes/PalettePanes.h"

namespace {

// The panes that share the area with `pane` and are seen: those stacked in its tabs share
// its place, not its room.
QList<QDockWidget*> VisibleNeighbours(const QMainWindow& frame, QDockWidget* pane)
{
    const Qt::DockWidgetArea area = frame.dockWidgetArea(pane);
    const QList<QDockWidget*> tabbed = frame.tabifiedDockWidgets(pane);
    QList<QDockWidget*> neighbours;
    for (QDockWidget* other : frame.findChildren<QDockWidget*>()) {
        // A pane behind another's tab is moved out of sight.
        if (other == pane || other->isFloating() || !other->isVisible() ||
            other->visibleRegion().isEmpty() || tabbed.contains(other) ||
            frame.dockWidgetArea(other) != area)
            continue;
        neighbours.append(other);
    }
    return neighbours;
}

bool Overlap(int first1, int last1, int first2, int last2)
{
    return first1 <= last2 && first2 <= last1;
}

} // namespace

BOOL CMainFrame::FindPaneDivider(QDockWidget* pane, PaneDivider* divider) const
{
    if (!pane || pane->isFloating() || !pane->isVisible() || dockWidgetArea(pane) == Qt::NoDockWidgetArea)
        return FALSE;
    const QRect own = pane->geometry();
    QList<QDockWidget*> stacked{pane};
    QList<QDockWidget*> beside{pane};
    for (QDockWidget* other : VisibleNeighbours(*this, pane)) {
        const QRect r = other->geometry();
        if (Overlap(own.left(), own.right(), r.left(), r.right()))
            stacked.append(other);
        else if (Overlap(own.top(), own.bottom(), r.top(), r.bottom()))
            beside.append(other);
    }
    PaneDivider found{};
    found.alone = stacked.size() == 1 && beside.size() == 1;
    if (!found.alone) {
        found.sizes = stacked.size() > 1 ? Qt::Vertical : Qt::Horizontal;
        found.line = stacked.size() > 1 ? stacked : beside;
        const auto start = [&found](const QDockWidget* d) {
            return found.sizes == Qt::Vertical ? d->y() : d->x();
        };
        const auto extent = [&found](const QDockWidget* d) {
            return found.sizes == Qt::Vertical ? d->height() : d->width();
        };
        // The divider is the one after the pane, or before it for the last pane of the line.
        QDockWidget* after = nullptr;
        QDockWidget* before = nullptr;
        int first = start(pane);
        int last = start(pane) + extent(pane);
        for (QDockWidget* other : found.line) {
            first = std::min(first, start(other));
            last = std::max(last, start(other) + extent(other));
            if (start(other) > start(pane) && (!after || start(other) < start(after)))
                after = other;
            if (start(other) < start(pane) && (!before || start(other) > start(before)))
                before = other;
        }
        found.paneBefore = after != nullptr;
        found.across = after ? after : before;
        found.containerExtent = last - first;
    }
    if (divider)
        *divider = found;
    return !found.alone;
}

void CMainFrame::MovePaneDivider(QDockWidget* pane, const PaneDivider& divider, int size)
{
    // Only the pane across the divider gives or takes the difference.
    QList<int> sizes;
    for (const QDockWidget* d : divider.line)
        sizes.append(divider.sizes == Qt::Vertical ? d->height() : d->width());
    const auto at = [&divider](const QDockWidget* d) { return static_cast<int>(divider.line.indexOf(d)); };
    const int delta = size - sizes[at(pane)];
    sizes[at(pane)] += delta;
    sizes[at(divider.across)] -= delta;
    resizeDocks(divider.line, sizes, divider.sizes);
}

BOOL CMainFrame::SetPaneSizePercent(int percent, QDockWidget* pane)
{
    PaneDivider divider{};
    if (!FindPaneDivider(pane, &divider))
        return FALSE;
    MovePaneDivider(pane, divider, divider.containerExtent * percent / 100);
    return TRUE;
}

int CMainFrame::SetPaneHeight(int height, QDockWidget* pane)
{
    return SetPaneSizeAcross(Qt::Vertical, height, pane);
}

int CMainFrame::SetPaneWidth(int width, QDockWidget* pane)
{
    return SetPaneSizeAcross(Qt::Horizontal, width, pane);
}

int CMainFrame::SetPaneSizeAcross(Qt::Orientation sizes, int size, QDockWidget* pane)
{
    PaneDivider divider{};
    if (!FindPaneDivider(pane, &divider) || divider.sizes != sizes)
        return 0;
    if (divider.containerExtent < size + 4)
        return divider.containerExtent - 4;
    MovePaneDivider(pane, divider, size);
    return size;
}

BOOL CMainFrame::SetPaneExtent(int extent, QDockWidget* pane)
{
    if (!pane || pane->isFloating())
        return FALSE;
    const Qt::DockWidgetArea area = dockWidgetArea(pane);
    if (area == Qt::NoDockWidgetArea)
        return FALSE;
    const bool widths = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    resizeDocks({pane}, {extent}, widths ? Qt::Horizontal : Qt::Vertical);
    return TRUE;
}

void CMainFrame::GiveShownPanesTheirRoom()
{
    for (QDockWidget* pane : m_pPalettePanes)
        GivePaneItsRoom(pane);
}

void CMainFrame::GivePaneItsRoom(QDockWidget* pane)
{
    PaneDivider divider{};
    if (!pane || pane->visibleRegion().isEmpty() || !FindPaneDivider(pane, &divider) ||
        divider.sizes != Qt::Vertical)
        return;
    QList<int> heights;
    QList<int> least;
    // Only the front tab of each stack counts: a height the user left that shows it stays.
    for (const QDockWidget* shown : divider.line) {
        heights.append(shown->height());
        least.append(PaneWholeHeight(*shown));
    }
    const int row = static_cast<int>(divider.line.indexOf(pane));
    if (GrowRowFromNeighbours(heights, least, row, least[row] - heights[row]) == 0)
        return;
    resizeDocks(divider.line, heights, Qt::Vertical);
    // The next pane measures the heights this one left.
    layout()->activate();
}
