/*
 * Turns mouse events on the rows into a reordering of the model. A left press remembers its row, a
 * long enough move turns the press into a drag, and the left release drops the row. While
 * m_dragging is set, presses and moves no longer reach QTreeView, so its own selection handling
 * stays out of the way. TrackDrag handles each pointer position, and the edge timer, arriving
 * through WindowProc, repeats the scrolling while the mouse is still. Both a drop and a cancel
 * pass through EndDrag.
 */
#include "spare/MRListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/timers.h"
#include "spare/list_row_drop.h"

namespace {
constexpr UINT kEdgeScrollTimer = 1;
constexpr UINT kEdgeScrollMs = 100;
constexpr int kEdgeScrollPixels = 16;
} // namespace

CMRListCtrl::CMRListCtrl(QStringList headers, CallbackListModel::TextOf textOf, QWidget* parent)
    : QTreeView(parent), m_model(new CallbackListModel(std::move(headers), std::move(textOf)))
{
    // setModel does not take ownership, so the view is made the model's parent to have it deleted
    // along with the view.
    m_model->setParent(this);
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Makes the scroll bar count pixels; counting rows, a step of kEdgeScrollPixels would jump 16
    // rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

CMRListCtrl::~CMRListCtrl()
{
    // The list may be destroyed in the middle of a drag, with the timer still running.
    KillTimer(this, kEdgeScrollTimer);
}

int CMRListCtrl::RowAt(QPoint point) const
{
    // A row scrolled out of sight may lie at a point outside the viewport; it must not count as a
    // drop target.
    if (!viewport()->rect().contains(point))
        return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void CMRListCtrl::SelectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The caller passes an existing row, since Drop later moves whatever m_sourceIndex names.
void CMRListCtrl::BeginDrag(int row, QPoint point)
{
    setFocus();
    m_sourceIndex = row;
    m_dragging = true;
    // Clears the result of an earlier drag, so DropIndex gives -1 until this one is dropped on a
    // row.
    m_dropIndex = -1;
    // The drag image: the row as it is drawn now, following the pointer.
    const QRect rowRect = visualRect(m_model->index(row, 0)).united(
        visualRect(m_model->index(row, m_model->columnCount() - 1)));
    // As a child of the viewport the image uses the same coordinates as the mouse events.
    m_dragImage = std::make_unique<QLabel>(viewport());
    m_dragImage->setPixmap(viewport()->grab(rowRect));
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->adjustSize();
    m_dragImage->move(point);
    m_dragImage->show();
    // The button that started the drag is held, so the rows keep getting the pointer.
}

void CMRListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        if (event->button() == Qt::RightButton) {
            // A right click cancels the drag and goes no further.
            EndDrag();
            return;
        }
        return;
    }
    // Other buttons clear the row, so only a left press can grow into a drag.
    m_pressedRow = event->button() == Qt::LeftButton ? RowAt(point) : -1;
    m_pressPoint = point;
    QTreeView::mousePressEvent(event);
}

void CMRListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        TrackDrag(point);
        return;
    }
    // The distance is the sum of both axes: with a drag distance of 10, 6 pixels across and 4 down
    // are enough.
    if ((event->buttons() & Qt::LeftButton) && m_pressedRow >= 0 &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        BeginDrag(m_pressedRow, point);
        TrackDrag(point);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void CMRListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedRow = -1;
    // The base class does not see this release, as it belongs to the drop and not to a click.
    if (m_dragging && event->button() == Qt::LeftButton) {
        Drop(event->position().toPoint());
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CMRListCtrl::TrackDrag(QPoint point)
{
    m_dragImage->move(point);
    const int row = RowAt(point);
    viewport()->setCursor(row < 0 ? Qt::ForbiddenCursor : Qt::ArrowCursor);
    // Only the height decides: y = -5 scrolls up and y = height scrolls down, while a pointer
    // beside the rows scrolls nothing.
    if (point.y() < 0)
        m_scrollStep = -kEdgeScrollPixels;
    else if (point.y() >= viewport()->height())
        m_scrollStep = kEdgeScrollPixels;
    else
        m_scrollStep = 0;
    if (m_scrollStep != 0) {
        // Scrolls now and again every 100 ms while the pointer rests there.
        m_scrollPoint = point;
        ScrollEdge();
        SetTimer(this, kEdgeScrollTimer, kEdgeScrollMs);
        return;
    }
    KillTimer(this, kEdgeScrollTimer);
    // The selection marks the row the drop would land on.
    if (row >= 0)
        SelectRow(row);
}

void CMRListCtrl::ScrollEdge()
{
    // The scroll bar limits the value to its range, so no check is needed at either end.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + m_scrollStep);
}

LRESULT CMRListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_TIMER && wParam == kEdgeScrollTimer) {
        if (m_dragging && m_scrollStep != 0)
            ScrollEdge();
        else
            KillTimer(this, kEdgeScrollTimer);
    }
    return 0;
}

void CMRListCtrl::Drop(QPoint point)
{
    m_dropIndex = RowAt(point);
    // Comes before the test below, so a release off the rows also ends the drag and leaves the
    // order alone.
    EndDrag();
    if (m_dropIndex < 0)
        return;
    // The target counts rows after the removal: row 0 dropped on row 2 goes to 2, because the rows
    // between have moved up. Row 2 dropped on row 1 is already in place.
    const int target = RowAfterDrop(m_sourceIndex, m_dropIndex);
    if (target != m_sourceIndex) {
        // Read first, because the value goes with the removed row.
        const LPARAM data = m_model->RowData(m_sourceIndex);
        m_model->RemoveRow(m_sourceIndex);
        m_model->InsertRow(target, data);
    }
    SelectRow(target);
    scrollTo(m_model->index(target, 0));
    if (target != m_sourceIndex)
        PostMessage(m_notifyWindow, WM_PALETTE_REBUILD, 0, 0);
}

// Leaves the source and drop indexes alone, so they can still be read after the drag.
void CMRListCtrl::EndDrag()
{
    m_dragging = false;
    m_scrollStep = 0;
    KillTimer(this, kEdgeScrollTimer);
    m_dragImage.reset();
    viewport()->unsetCursor();
}
