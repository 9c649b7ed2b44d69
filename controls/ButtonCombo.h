#pragma once
// The brush, pattern and gradient pickers: a small button that shows the chosen item's
// preview and a drop-down arrow. A press on the arrow opens the grid of every item
// (CWndCombo) below the button: after a click the next click picks a cell, after a drag the
// release over a cell picks it. The picker owns the strip its face and grid draw from.
// CButtonCombo1 keeps a brush per owner ("brush"/<control id>); CButtonCombo2 chooses the
// pattern and lets the user put an image file into a slot from the grid's menu;
// CButtonCombo3 chooses the gradient. The pattern and gradient pickers tell a dialog parent
// with WM_PICKER_CHANGED.

#include <memory>
#include <string>

#include <QImage>

#include "controls/HoverFace.h"
#include "controls/PickerLayout.h"
#include "controls/WndCombo.h"
#include "platform/global_memory.h"
#include "platform/window_messages.h"

class CButtonCombo : public HoverFace, public MessageTarget {
public:
    ~CButtonCombo() override;

    // A visible child of `parent` at `rect` with control id `id`, its grid in strip mode of
    // `columns` x `rows` over `count` cells of the strip (which the picker now owns). FALSE
    // when the grid exists already.
    BOOL Create(const QRect& rect, int columns, int rows, HGLOBAL strip, int count, QWidget* parent,
                UINT id, const std::string& labels);

    // Back to the list's current item; repaints.
    void ResetSelection();
    // The grid closed on losing the focus.
    void OnDropDownClosed();
    // WM_PICKER_PICK: takes the value and cell, closes the grid, stores the pick.
    LRESULT OnCellPicked(int value, int cell);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HGLOBAL GetStripBitmap() const { return m_strip; }
    // The strip changed in place (a cell was redrawn): face and grid show it again.
    void StripChanged();
    // Takes a new strip (the old one is freed) for face and grid.
    void ReplaceStrip(HGLOBAL strip);

    const PickerChoice& Choice() const { return m_choice; }
    CWndCombo* Grid() { return &m_grid; }
    bool IsHot() const { return m_choice.PickPending() || IsHover(); }

protected:
    CButtonCombo(PickerKind kind, QPoint faceCentre);

    // The grid's right press: the pattern picker's menu; nothing for the others.
    virtual LRESULT OnGridRightButton(int cell, QPoint screen);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    PickerChoice m_choice;

private:
    void OpenGrid();

    CWndCombo m_grid;
    HGLOBAL m_strip = nullptr;
    QImage m_stripImage;
    QSize m_cellSize;
    QPoint m_faceCentre;
};

// The brush picker of the painting pages and the brush and mask palette.
class CButtonCombo1 : public CButtonCombo {
public:
    CButtonCombo1();
};

// The pattern picker of the fill page and the pattern effect dialogs.
class CButtonCombo2 : public CButtonCombo {
public:
    CButtonCombo2();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // "&Change Pattern...": an image file from the Open dialog into the menu cell's slot.
    void OnChangePattern();
    // "&Reset All Patterns": the built-in patterns again; the face keeps its cell.
    void OnResetAllPatterns();
    // WM_PALETTE_REBUILD: a new strip and labels from the pattern list.
    void Rebuild();
    int MenuCell() const { return m_menuCell; }

protected:
    LRESULT OnGridRightButton(int cell, QPoint screen) override;

private:
    int m_menuCell = 0;
};

// The gradient picker of the gradient page and the gradient overlay dialog.
class CButtonCombo3 : public CButtonCombo {
public:
    CButtonCombo3();
};

// The packed DIB of a picker strip as an image; null for a block that holds none.
QImage PickerStripImage(HGLOBAL strip);
