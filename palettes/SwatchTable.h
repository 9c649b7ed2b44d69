#pragma once
// The logic of the "Swatches" palette (CSwatch): a table of up to 256 colours shown as a grid
// of cells, with a selection, a current cell, the edits of the palette's buttons and menu,
// and the swatch files ("*.PAL": red, green, blue bytes, at most 256 entries). A click makes
// a cell's colour the foreground colour, a right-click the background colour. Plain code; the
// palette's window paints the grid.

#include <string>

#include "platform/gdi_palette.h"
#include "platform/win_types.h"

inline constexpr int kMaxSwatches = 256;
inline constexpr int kSwatchCellSize = 12;
inline constexpr int kSwatchGap = 0;
inline constexpr int kSwatchRows = 26;
inline constexpr int kSwatchMinColumns = 10;

class SwatchTable {
public:
    SwatchTable();

    // The start-up table: by "Default"/"swatch type", the halftone colours (0), the web-safe
    // colours (1) or the swatch file of "swatch file" (2; the halftone colours and type 0 when
    // it cannot be read). The program palette gets the same colours.
    void LoadAtStartup();

    int Count() const { return m_count; }
    // Entry `index` (0..255), also past the count, where it keeps its last value.
    COLORREF Color(int index) const;
    bool IsSelected(int index) const;
    int Current() const { return m_current; }

    // The grid: a bar `width` pixels wide shows width / cell size columns, at least 10.
    void SetWidth(int width);
    int Columns() const { return m_columns; }
    // The cell under a point of the grid; -1 outside the cells (256 and beyond included).
    int CellAt(int x, int y) const;

    // The mouse on cell `cell` (0..255).
    void Click(int cell);
    void CtrlClick(int cell);
    void ShiftClick(int cell);
    // After a plain click: the Select Color sheet on the current cell's colour; TRUE when it
    // changed the entry.
    BOOL DoubleClick(int cell);
    // The cell's colour becomes the background colour, and the info palette shows it.
    void RightClick(int cell);

    // The buttons and their rules.
    BOOL CanAdd() const { return m_count < kMaxSwatches; }
    BOOL HasCurrent() const { return m_current >= 0; }
    void Add();
    void Delete();
    void ShiftToWebSafe();

    // The "More" menu.
    void SelectAll();
    void SelectWebSafe(bool webSafe);
    void DeselectAll();
    void LoadWebSafe();
    void LoadWindows();
    void SortByHue();
    void SortByLuminance();
    // A swatch file in place of the table; a file that cannot be read is reported and
    // changes neither the table nor the settings. TRUE on success.
    BOOL LoadFile(const std::string& path);
    // The table to a swatch file (written whole or not at all); a failure is reported and
    // changes no setting. TRUE on success.
    BOOL SaveFile(const std::string& path) const;

private:
    void ClearSelection();
    void SetEntries(const PALETTEENTRY* entries, int count);
    void UpdatePalette();
    void Sort(int order);
    void SendColor(UINT message, COLORREF colour) const;

    PALETTEENTRY m_entries[kMaxSwatches] = {};
    bool m_selected[kMaxSwatches] = {};
    int m_count = 0;
    int m_current = -1;
    bool m_singleClick = false;
    int m_columns = kSwatchMinColumns;
    CPalette m_palette; // the first count entries
};
