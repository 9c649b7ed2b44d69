#pragma once
// The grid of colour cells on the web-safe and named colour pages: cells fill the columns
// top to bottom, then left to right; the grid keeps only whole cells of its frame.

#include "platform/win_types.h"

class ColorGrid {
public:
    ColorGrid(int columns, int rows) : m_columns(columns), m_rows(rows) {}

    // Takes the frame rectangle (client pixels) the cells are laid into.
    void SetFrame(const RECT& frame);
    // The cell under `point`; -1 outside the whole cells (also in the strip they leave).
    int CellAt(POINT point) const;
    RECT CellRect(int index) const;
    // The whole cells' rectangle.
    RECT Trimmed() const { return {m_frame.left, m_frame.top, m_trimmedRight, m_trimmedBottom}; }
    int CellCount() const { return m_columns * m_rows; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

private:
    int m_columns;
    int m_rows;
    RECT m_frame{};
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    LONG m_trimmedRight = 0;
    LONG m_trimmedBottom = 0;
};
