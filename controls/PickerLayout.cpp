/*
 * Holds the geometry of a pop-up grid of choices and the state behind the button that opens it.
 * CellBox is the base of the grid: the label strip and the hit test are both worked out from it.
 * PickerChoice turns presses and picks into changes of shared current indexes and stored settings.
 * Several pickers can share those indexes, so a picker keeps its own shown value and cell and
 * reloads them through Load or ResetSelection.
 */
#include "controls/PickerLayout.h"

#include <cstdio>

#include "base/settings/profile.h"
#include "tools/brush_table.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {

constexpr int kMargin = 2;
constexpr int kBoxPadding = 8;
constexpr int kArrowPartWidth = 15;
constexpr int kDefaultBrush = 5;

std::string control_key(UINT id)
{
    // Room for the ten digits of the largest 32-bit number and the closing zero.
    char key[16];
    std::snprintf(key, sizeof key, "%u", id);
    return key;
}

} // namespace

PickerGridLayout::PickerGridLayout(int columns, int rows, int cellWidth, int cellHeight, int count,
                                   bool stripMode)
    : m_columns(columns), m_rows(rows), m_cellWidth(cellWidth), m_cellHeight(cellHeight),
      m_count(count), m_stripMode(stripMode)
{
}

int PickerGridLayout::BoxWidth() const
{
    return m_stripMode ? m_cellWidth + kBoxPadding : m_cellWidth;
}

int PickerGridLayout::BoxHeight() const
{
    return m_stripMode ? m_cellHeight + kBoxPadding : m_cellHeight;
}

RECT PickerGridLayout::CellBox(int index) const
{
    // A default-constructed grid has no columns; the test avoids dividing by zero.
    const int row = m_columns > 0 ? index / m_columns : 0;
    const int column = m_columns > 0 ? index % m_columns : 0;
    // The extra 1 is the gap between boxes: with boxes 28 wide, column 2 starts at 2 + 2 * 29 = 60
    // and its right is 88.
    const int left = kMargin + column * (BoxWidth() + 1);
    const int top = kMargin + row * (BoxHeight() + 1);
    return {left, top, left + BoxWidth(), top + BoxHeight()};
}

SIZE PickerGridLayout::WindowSize() const
{
    // The last box's bottom is rows * (height + 1) + 1, so adding 3 leaves the same 2-pixel margin
    // after it as before the first.
    const int height = m_rows * (BoxHeight() + 1) + 3;
    return {m_columns * (BoxWidth() + 1) + 3, HasLabels() ? height + m_labelHeight + 1 : height};
}

RECT PickerGridLayout::LabelRect() const
{
    const SIZE size = WindowSize();
    // Found from the first cell of the last row. With labels, the 1 added in WindowSize makes up
    // for the gap here, and the strip comes out exactly m_labelHeight high.
    const int lastBottom = CellBox((m_rows - 1) * m_columns).bottom;
    return {kMargin, lastBottom + 1, size.cx - kMargin, size.cy - kMargin};
}

int PickerGridLayout::CellFromPoint(int x, int y) const
{
    const SIZE size = WindowSize();
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy)
        return -1;
    for (int row = 0; row < m_rows; ++row) {
        // Rows are tried from the top, so the first one not wholly above y is the one hit. A point
        // in the label strip passes them all and gives -1.
        if (CellBox(row * m_columns).bottom < y)
            continue;
        for (int column = 0; column < m_columns; ++column) {
            const int index = row * m_columns + column;
            if (CellBox(index).right >= x)
                return index < m_count ? index : -1;
        }
        return -1;
    }
    return -1;
}

std::vector<std::string> PickerLabels(const std::string& list)
{
    std::vector<std::string> labels;
    std::size_t start = 0;
    // Two separators in a row yield an empty label, so later labels keep their positions: "a;;b;"
    // gives "a", "" and "b".
    for (std::size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1)
        labels.push_back(list.substr(start, end - start));
    return labels;
}

POINT PickerGridPosition(const RECT& button, SIZE grid, const RECT& screen, bool keepOnScreen)
{
    POINT at{button.left, button.bottom};
    if (!keepOnScreen)
        return at;
    // The two directions are settled separately. A button from 700 to 800 with a grid 200 wide on
    // a screen ending at 800 puts the grid at 600.
    if (at.x + grid.cx > screen.right)
        at.x = button.right - grid.cx;
    if (at.y + grid.cy > screen.bottom)
        at.y = button.top - grid.cy;
    return at;
}

PickerPart PickerPartAt(int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return PickerPart::Outside;
    // On a button 40 wide, x from 0 to 24 is the face and 25 to 39 the arrow; one of 15 pixels or
    // less is all arrow.
    return x < width - kArrowPartWidth ? PickerPart::Face : PickerPart::Arrow;
}

PickerChoice::PickerChoice(PickerKind kind, UINT controlId) : m_kind(kind), m_controlId(controlId)
{
}

int PickerChoice::CurrentIndex() const
{
    switch (m_kind) {
    case PickerKind::Brush:
        return current_brush_index;
    case PickerKind::Pattern:
        return current_pattern_index;
    case PickerKind::Gradient:
        return current_gradient_index;
    }
    return 0;
}

void PickerChoice::Load()
{
    // Only the brush index is read from the settings here; the other kinds take their shared index
    // as it stands.
    if (m_kind == PickerKind::Brush)
        current_brush_index =
            GetProfileInt("brush", control_key(m_controlId).c_str(), kDefaultBrush);
    m_value = m_cell = CurrentIndex();
}

bool PickerChoice::Press(PickerPart part)
{
    switch (part) {
    case PickerPart::Face:
        m_pickPending = true;
        m_droppedDown = false;
        break;
    case PickerPart::Arrow:
        m_droppedDown = !m_droppedDown;
        break;
    case PickerPart::Outside:
        m_pickPending = m_droppedDown = false;
        break;
    }
    // Tested after the switch, so closing the grid by the arrow or pressing outside also turns the
    // generated brush off, not just a press on the face.
    if (!m_droppedDown && m_kind == PickerKind::Brush) {
        generated_brush_active = 0;
        WriteProfileInt("brushmask", "current", 0);
    }
    return m_droppedDown;
}

bool PickerChoice::Release()
{
    const bool due = m_pickPending && m_kind == PickerKind::Brush;
    // Cleared for every kind, so one press on the face makes at most one pick due.
    m_pickPending = false;
    return due;
}

bool PickerChoice::Pick(int value, int cell)
{
    // Stored before the sign test: a negative value is still shown as this picker's choice and
    // closes the grid, but the shared index and the settings stay as they were.
    m_value = value;
    m_cell = cell;
    m_pickPending = m_droppedDown = false;
    if (value < 0)
        return false;
    switch (m_kind) {
    case PickerKind::Brush:
        current_brush_index = value;
        generated_brush_active = 0;
        WriteProfileInt("brushmask", "current", 0);
        // Stored under the control's id, so each brush picker keeps its own entry although the
        // current brush is shared. Patterns and gradients have one entry for all their pickers.
        WriteProfileInt("brush", control_key(m_controlId).c_str(), value);
        return false;
    case PickerKind::Pattern:
        current_pattern_index = value;
        WriteProfileInt("pattern", "index", value);
        return true;
    case PickerKind::Gradient:
        current_gradient_index = value;
        WriteProfileInt("gradient", "index", value);
        return true;
    }
    return false;
}

void PickerChoice::ResetSelection()
{
    // The pressed and dropped-down states are left alone.
    m_value = m_cell = CurrentIndex();
}
