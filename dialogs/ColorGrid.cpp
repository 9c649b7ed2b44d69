/*
 * Converts between points and column-by-column cell indices, using the cell size that SetFrame
 * derives from the frame.
 */
#include "dialogs/ColorGrid.h"

void ColorGrid::SetFrame(const RECT& frame)
{
    m_frame = frame;
    // Integer division drops the remainder: 100 pixels over 18 columns give 5-pixel cells and a
    // trimmed width of 90.
    m_cellWidth = RectWidth(frame) / m_columns;
    m_cellHeight = RectHeight(frame) / m_rows;
    m_trimmedRight = frame.left + m_cellWidth * m_columns;
    m_trimmedBottom = frame.top + m_cellHeight * m_rows;
}

int ColorGrid::CellAt(POINT point) const
{
    // Also catches an unset or too small frame, whose trimmed rectangle is empty, so the divisions
    // below never meet a zero cell size.
    if (!PtInRect(Trimmed(), point))
        return -1;
    const int column = (point.x - m_frame.left) / m_cellWidth;
    const int row = (point.y - m_frame.top) / m_cellHeight;
    return column * m_rows + row;
}

RECT ColorGrid::CellRect(int index) const
{
    // Reverses CellAt: with 12 rows, index 14 is column 1, row 2.
    const int column = index / m_rows;
    const int row = index % m_rows;
    const LONG left = m_frame.left + column * m_cellWidth;
    const LONG top = m_frame.top + row * m_cellHeight;
    return {left, top, left + m_cellWidth, top + m_cellHeight};
}
