#pragma once
// A report list that shows the full text of the cell under the mouse as a tooltip. Nothing
// in the program creates one; it is a component kept ready.

#include <string>

#include <QTreeView>

#include "platform/win_types.h"

class CMyListView : public QTreeView {
public:
    // What a tooltip needs of the cell under a point.
    struct ToolInfo {
        UINT id = 0;
        RECT rect{};
    };

    explicit CMyListView(QWidget* parent = nullptr);

    // Cell tooltips only show in the report view (columns under a header).
    void SetReportView(bool report) { m_report = report; }
    bool IsReportView() const { return m_report; }

    // The row under a point of the rows' area and its cell, or -1.
    int CellFromPoint(QPoint point, RECT* cell, int* column) const;
    // The cell's tool id and area, or -1 when the point is in no cell.
    int OnToolHitTest(QPoint point, ToolInfo* info) const;
    // The text of a cell's tooltip; false for an id of another tool.
    bool ToolTipText(UINT id, std::string* text) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    bool m_report = true;
};
