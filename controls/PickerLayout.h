#pragma once
// The arithmetic of the brush, pattern and gradient pickers apart from their windows: the
// grid's cell boxes, size, label strip and hit test, where the grid opens, and what a pick
// changes in the program's state and settings for each kind of picker.

#include <string>
#include <vector>

#include "platform/win_types.h"

// The pop-up grid's geometry. In strip mode each cell's box is 8 pixels wider and higher than
// the cell; the boxes lie 1 pixel apart from a 2-pixel margin.
class PickerGridLayout {
public:
    PickerGridLayout() = default;
    PickerGridLayout(int columns, int rows, int cellWidth, int cellHeight, int count,
                     bool stripMode);

    void SetLabelHeight(int height) { m_labelHeight = height; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int Count() const { return m_count; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    int BoxWidth() const;
    int BoxHeight() const;
    bool HasLabels() const { return m_labelHeight > 0; }

    // The box of cell `index` (row index / columns); right = left + box width and bottom =
    // top + box height, so the next box starts one pixel further.
    RECT CellBox(int index) const;
    // The window: the boxes and margins, and the label strip when there are labels.
    SIZE WindowSize() const;
    RECT LabelRect() const;
    // The cell under a client point: the gap right of or below a box belongs to it, the
    // margins along the left and top to the first column and row. -1 outside every cell and
    // for places at or past the count.
    int CellFromPoint(int x, int y) const;

private:
    int m_columns = 0;
    int m_rows = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_count = 0;
    bool m_stripMode = true;
    int m_labelHeight = 0;
};

// The pieces of "a;b;c;" before each ";" (text after the last ";" is dropped).
std::vector<std::string> PickerLabels(const std::string& list);

// Where the grid opens: below the button's bottom-left. With `keepOnScreen` a grid that
// would pass the screen's right edge is aligned with the button's right edge, and one that
// would pass the bottom goes above the button.
POINT PickerGridPosition(const RECT& button, SIZE grid, const RECT& screen, bool keepOnScreen);

enum class PickerKind { Brush, Pattern, Gradient };

// Which part of the button a press hit. The arrow part is the right 15 pixels.
enum class PickerPart { Face, Arrow, Outside };
PickerPart PickerPartAt(int x, int y, int width, int height);

// The choice a picker stands for, and the shared state and settings it changes.
class PickerChoice {
public:
    PickerChoice(PickerKind kind, UINT controlId);

    PickerKind Kind() const { return m_kind; }
    UINT ControlId() const { return m_controlId; }
    int Value() const { return m_value; }
    int Cell() const { return m_cell; }
    bool PickPending() const { return m_pickPending; }
    bool DroppedDown() const { return m_droppedDown; }

    // The brush picker reads "brush"/<control id> (default 5) into the current brush; the
    // others start at their list's current index.
    void Load();
    // A press on `part`: the face gives the pressed look, the arrow toggles the grid; the
    // brush picker turns a generated brush off unless the grid opened. True when the grid is
    // now open.
    bool Press(PickerPart part);
    // The button's release: the face pick re-picks the shown item (brush picker only).
    // True when a pick is due.
    bool Release();
    void CloseDropDown() { m_droppedDown = false; }
    // Takes the value and cell; a value that is not negative becomes the current item and is
    // stored. True when a dialog parent is to be told (pattern and gradient pickers).
    bool Pick(int value, int cell);
    // Back to the current item of the list.
    void ResetSelection();

private:
    int CurrentIndex() const;

    PickerKind m_kind;
    UINT m_controlId;
    int m_value = 0;
    int m_cell = 0;
    bool m_pickPending = false;
    bool m_droppedDown = false;
};
