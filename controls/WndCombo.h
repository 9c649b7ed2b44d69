#pragma once
// The pop-up grid of the pickers: every item as a cell cut from the picker's strip, the cell
// under the pointer framed and its name shown in a strip below the grid. A release anywhere
// picks the framed cell (WM_PICKER_PICK to the owner), except the release of the press that
// opened the grid, which picks only over a cell; a right press asks the owner for its menu
// (WM_LIST_RBUTTONDOWN). The grid takes no keys and never scrolls.

#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QWidget>

#include "controls/PickerLayout.h"
#include "platform/window_messages.h"

class CButtonCombo;

class CWndCombo : public QWidget {
public:
    // A hidden pop-up over `owner`'s window.
    explicit CWndCombo(CButtonCombo* owner);

    // Strip mode: cell i is the strip's rectangle (i x cell width, 0) of the strip's width
    // divided by `count`. `labels` is "name;name;..." or empty. FALSE when already created.
    BOOL Create(int x, int y, int columns, int rows, const QImage& strip, int count,
                const std::string& labels);

    // Shows the grid at the screen point `at` with `cell` framed, while the button's press
    // that opens it is still held.
    void OpenOnPress(QPoint at, int cell);
    void SetHighlight(int cell) { m_highlight = cell; }
    int Highlight() const { return m_highlight; }
    // The strip to cut cells from; the owner keeps it in step with its own.
    void SetStripBitmap(const QImage& strip) { m_strip = strip; }
    // Replaces the labels with the list's pieces; an empty list changes nothing.
    void SetLabels(const std::string& labels);
    void SetCellLabel(const std::string& name, int cell);
    const std::vector<std::string>& Labels() const { return m_labels; }
    const PickerGridLayout& Layout() const { return m_layout; }
    // While the owner's menu is open the grid ignores releases and closing.
    void SetRightButtonHeld(bool held) { m_rightButton = held; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CButtonCombo* m_owner;
    PickerGridLayout m_layout;
    QImage m_strip;
    std::vector<std::string> m_labels;
    QFont m_labelFont;
    int m_highlight = 0;
    bool m_created = false;
    bool m_rightButton = false;
    bool m_openingPressHeld = false;
};
