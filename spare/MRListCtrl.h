#pragma once
// A report list whose rows the user reorders by dragging one row onto another: the row
// lands just after the one it was dropped on. A drag image follows the pointer, the list
// scrolls 16 pixels every 100 ms while the pointer rests above or below the rows, a right
// click cancels, and the notify window gets WM_PALETTE_REBUILD after each move. Nothing in the
// program creates one; it is a component kept ready.

#include <memory>

#include <QTreeView>

#include "platform/window_messages.h"
#include "spare/CallbackListModel.h"

class QLabel;

class CMRListCtrl : public QTreeView, public MessageTarget {
public:
    // The rows' texts come from `textOf`, asked with each row's value.
    CMRListCtrl(QStringList headers, CallbackListModel::TextOf textOf, QWidget* parent = nullptr);
    ~CMRListCtrl() override;

    void SetNotifyWindow(HWND window) { m_notifyWindow = window; }
    void InsertItem(int row, LPARAM data) { m_model->InsertRow(row, data); }
    LPARAM GetItemData(int row) const { return m_model->RowData(row); }
    int GetItemCount() const { return m_model->Count(); }
    // The row under a point of the rows' area, -1 for none.
    int RowAt(QPoint point) const;

    // Starts dragging `row` from `point` (the drag the list starts itself once a pressed
    // row is pulled far enough).
    void BeginDrag(int row, QPoint point);
    bool IsDragging() const { return m_dragging; }
    int SourceIndex() const { return m_sourceIndex; }
    int DropIndex() const { return m_dropIndex; }
    QLabel* DragImage() const { return m_dragImage.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TrackDrag(QPoint point);
    void Drop(QPoint point);
    void EndDrag();
    void ScrollEdge();
    void SelectRow(int row);

    CallbackListModel* m_model;
    HWND m_notifyWindow = nullptr;
    std::unique_ptr<QLabel> m_dragImage;  // only while a drag runs
    int m_dropIndex = -1;
    int m_sourceIndex = -1;
    bool m_dragging = false;
    int m_pressedRow = -1;
    QPoint m_pressPoint;
    int m_scrollStep = 0;  // -16 above the rows, +16 below, 0 over them
    QPoint m_scrollPoint;  // where the pointer rests while the list scrolls
};
