/*
 * Answers tooltip events of the viewport with the text of the cell under the mouse. OnToolHitTest
 * finds the cell through CellFromPoint and packs its row and column into one id, which ToolTipText
 * unpacks to read the model. Nothing is remembered between events, so a changed model or scroll
 * position needs no extra care.
 */
#include "spare/MyListView.h"

#include <algorithm>

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "spare/list_cell_tooltip.h"

CMyListView::CMyListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

int CMyListView::CellFromPoint(QPoint point, RECT* cell, int* column) const
{
    if (!m_report || !model())
        return -1;
    const int count = model()->rowCount(rootIndex());
    // The first visible row; in an empty list there is none and the search ends here.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return -1;
    const int lineHeight = std::max(1, rowHeight(top));
    const int perPage = viewport()->height() / lineHeight;
    // The extra row covers a top row that is partly scrolled away: a height of 100 with rows of 20
    // and top row 5 searches rows 5 to 10.
    const int last = std::min(count, top.row() + perPage + 1);
    const QHeaderView* head = header();
    for (int row = top.row(); row < last; ++row) {
        const QRect rowRect = visualRect(model()->index(row, 0, rootIndex()));
        if (point.y() < rowRect.top() || point.y() > rowRect.bottom())
            continue;
        // Columns in header order from the row's left edge, both ends of each included.
        for (int visual = 0; visual < head->count(); ++visual) {
            const int logical = head->logicalIndex(visual);
            if (head->isSectionHidden(logical))
                continue;
            const int left = head->sectionViewportPosition(logical);
            const int width = head->sectionSize(logical);
            // On a shared border the left column wins: with widths of 50 starting at 0 and 50, x =
            // 50 belongs to the first.
            if (point.x() < left || point.x() > left + width)
                continue;
            // The right edge is cut to the visible area. QRect's bottom is the last pixel inside
            // while RECT's lies one past it, hence the 1: a row at 40 with height 20 ends at 60.
            if (cell)
                *cell = RECT{left, rowRect.top(), std::min(left + width, viewport()->width()),
                             rowRect.bottom() + 1};
            // The logical index is the model's column, so the text stays right after the user
            // moves columns.
            if (column)
                *column = logical;
            return row;
        }
    }
    return -1;
}

int CMyListView::OnToolHitTest(QPoint point, ToolInfo* info) const
{
    RECT cell{};
    int column = 0;
    const int row = CellFromPoint(point, &cell, &column);
    if (row < 0)
        return -1;
    const UINT id = ListCellTooltipId(row, column);
    if (info) {
        info->id = id;
        info->rect = cell;
    }
    return static_cast<int>(id);
}

bool CMyListView::ToolTipText(UINT id, std::string* text) const
{
    int row = 0, column = 0;
    if (!DecodeListCellTooltipId(id, &row, &column) || !model())
        return false;
    // The text is cut before its conversion, so the limit counts QString characters and not bytes.
    const QModelIndex index = model()->index(row, column, rootIndex());
    *text = model()->data(index, Qt::DisplayRole).toString().left(kListTooltipTextMax).toStdString();
    return true;
}

bool CMyListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    ToolInfo info;
    std::string text;
    if (OnToolHitTest(help->pos(), &info) == -1 || !ToolTipText(info.id, &text)) {
        // Removes a tip left from another cell; returning true keeps the base class from handling
        // the event as well.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Qt hides the tip once the mouse leaves this area, so the next cell gets its own.
    const QRect area(info.rect.left, info.rect.top, RectWidth(info.rect), RectHeight(info.rect));
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport(), area);
    return true;
}
