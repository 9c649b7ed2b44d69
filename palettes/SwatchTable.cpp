/*
 * Holds the colour entries, the selection flags and the current cell, and carries out clicks,
 * edits, sorts and file commands on them. The first m_count entries are the table; each change of
 * them ends in UpdatePalette, because Sort takes the colours from m_palette. Loading a set or a
 * file and saving a file record their kind in the settings for LoadAtStartup, while adding,
 * deleting, converting and sorting do not, so unsaved edits are gone at the next start.
 */
#include "palettes/SwatchTable.h"

#include <algorithm>
#include <cstring>

#include "base/files/ReplacingFile.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/SelectColorDialog.h"
#include "image/display_palette.h"
#include "image/palette.h"
#include "image/palette_sort.h"
#include "palettes/PalettePanes.h"
#include "palettes/ImageInfo.h"
#include "platform/message_box.h"

namespace {

constexpr int kWebSafeCount = 216;

bool IsWebSafeLevel(BYTE level)
{
    // The six web levels are the multiples of 51 from 0 to 255: 204 passes, while 200 leaves 47
    // and fails.
    return level % 51 == 0;
}

bool IsWebSafe(const PALETTEENTRY& e)
{
    return IsWebSafeLevel(e.peRed) && IsWebSafeLevel(e.peGreen) && IsWebSafeLevel(e.peBlue);
}

COLORREF ColorOf(const PALETTEENTRY& e)
{
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

void SetSwatchType(int type)
{
    WriteProfileInt(DefaultSection().c_str(), "swatch type", type);
}

} // namespace

SwatchTable::SwatchTable() = default;

COLORREF SwatchTable::Color(int index) const
{
    return index >= 0 && index < kMaxSwatches ? ColorOf(m_entries[index]) : 0;
}

bool SwatchTable::IsSelected(int index) const
{
    return index >= 0 && index < kMaxSwatches && m_selected[index];
}

void SwatchTable::LoadAtStartup()
{
    LOGPALETTE* program = custom_palette();
    const std::string section = DefaultSection();
    switch (GetProfileInt(section.c_str(), "swatch type", 0)) {
    case 1:
        DeleteObject(palette_create_websafe(program));
        break;
    case 2: {
        const std::string file = GetProfileString(section.c_str(), "swatch file", "");
        if (file.empty() || !palette_load_raw_file(file.c_str())) {
            palette_fill_halftone(program);
            SetSwatchType(0);
        }
        break;
    }
    default:
        palette_fill_halftone(program);
        break;
    }
    // SetEntries writes just the entries it is given, so the rest is zeroed first or old colours
    // would remain past the count.
    std::memset(m_entries, 0, sizeof m_entries);
    ClearSelection();
    SetEntries(program->palPalEntry, std::min<int>(program->palNumEntries, kMaxSwatches));
}

void SwatchTable::SetEntries(const PALETTEENTRY* entries, int count)
{
    m_count = std::clamp(count, 0, kMaxSwatches);
    std::copy(entries, entries + m_count, m_entries);
    UpdatePalette();
}

void SwatchTable::UpdatePalette()
{
    PaletteBlock block;
    block.get()->palVersion = kPaletteVersion;
    block.get()->palNumEntries = static_cast<WORD>(m_count);
    std::copy(m_entries, m_entries + m_count, block.get()->palPalEntry);
    m_palette.CreatePalette(block.get());
}

void SwatchTable::ClearSelection()
{
    std::fill(std::begin(m_selected), std::end(m_selected), false);
}

void SwatchTable::SetWidth(int width)
{
    m_columns = std::max(width / (kSwatchCellSize + kSwatchGap), kSwatchMinColumns);
}

int SwatchTable::CellAt(int x, int y) const
{
    const int step = kSwatchCellSize + kSwatchGap;
    // Without the test on the right edge, a point beside the last column would fall into the next
    // row: with 10 columns, x = 122 is column 10, the first cell below. Negative values need their
    // own test, since -5 / 12 is 0. Inside, the point (25, 40) gives row 3, column 2, cell 32.
    if (x < 0 || y < 0 || x >= m_columns * step || y >= kSwatchRows * step)
        return -1;
    const int cell = (y / step) * m_columns + x / step;
    return cell < kMaxSwatches ? cell : -1;
}

void SwatchTable::SendColor(UINT message, COLORREF colour) const
{
    if (g_hMainFrame)
        SendMessage(g_hMainFrame, message, static_cast<WPARAM>(colour), 0);
}

void SwatchTable::Click(int cell)
{
    if (cell < 0 || cell >= kMaxSwatches)
        return;
    ClearSelection();
    m_selected[cell] = true;
    m_current = cell;
    m_singleClick = true;
    // The global is set before the message goes out, so a receiver that reads it finds the new
    // colour.
    g_foregroundColor = Color(cell);
    SendColor(WM_FOREGROUND_CHANGED, g_foregroundColor);
}

void SwatchTable::CtrlClick(int cell)
{
    if (cell < 0 || cell >= kMaxSwatches)
        return;
    m_selected[cell] = true;
    m_current = cell;
}

// The clicked cell becomes the new current one, so ranges chain: from 5, a click on 9 selects 5 to
// 9, and a further one on 12 selects 9 to 12. With no current cell it acts as a plain click and
// sets the foreground colour too.
void SwatchTable::ShiftClick(int cell)
{
    if (cell < 0 || cell >= kMaxSwatches)
        return;
    if (m_current < 0)
        return Click(cell);
    ClearSelection();
    for (int i = std::min(m_current, cell); i <= std::max(m_current, cell); ++i)
        m_selected[i] = true;
    m_current = cell;
}

BOOL SwatchTable::DoubleClick(int cell)
{
    // The edit goes to m_current; `cell` is just checked for its range. A right-click clears
    // m_singleClick, so the sheet then stays shut until the next plain click.
    if (!m_singleClick || m_current < 0 || cell < 0 || cell >= kMaxSwatches)
        return FALSE;
    COLORREF colour = Color(m_current);
    if (!SelectColorDialog(&colour))
        return FALSE;
    m_entries[m_current].peRed = GetRValue(colour);
    m_entries[m_current].peGreen = GetGValue(colour);
    m_entries[m_current].peBlue = GetBValue(colour);
    ClearSelection();
    m_current = -1;
    UpdatePalette();
    return TRUE;
}

void SwatchTable::RightClick(int cell)
{
    if (cell < 0 || cell >= kMaxSwatches)
        return;
    m_singleClick = false;
    g_backgroundColor = Color(cell);
    SendColor(WM_BACKGROUND_CHANGED, g_backgroundColor);
    if (g_pInfoPalette)
        SendMessage(g_pInfoPalette, WM_SHOW_COLOR, static_cast<WPARAM>(g_backgroundColor),
                    static_cast<LPARAM>(cell));
}

void SwatchTable::Add()
{
    if (!CanAdd())
        return;
    ClearSelection();
    m_current = -1;
    // The ranges overlap and move up by one, so the copy runs from the end; from the front it
    // would overwrite entry 1 before reading it. CanAdd has made sure of room for the extra entry.
    std::copy_backward(m_entries, m_entries + m_count, m_entries + m_count + 1);
    m_entries[0] = PALETTEENTRY{GetRValue(g_foregroundColor), GetGValue(g_foregroundColor),
                                GetBValue(g_foregroundColor), 0};
    ++m_count;
    UpdatePalette();
}

// Closes the gaps: with entries 1 and 2 of four selected, entries 0 and 3 become 0 and 1 and the
// count becomes 2. Flags past the count are ignored, and places past the new count turn black.
void SwatchTable::Delete()
{
    PALETTEENTRY kept[kMaxSwatches] = {};
    int count = 0;
    for (int i = 0; i < m_count; ++i)
        if (!m_selected[i])
            kept[count++] = m_entries[i];
    std::memset(m_entries, 0, sizeof m_entries);
    std::copy(kept, kept + count, m_entries);
    m_count = count;
    ClearSelection();
    m_current = -1;
    UpdatePalette();
}

void SwatchTable::ShiftToWebSafe()
{
    CPalette web;
    palette_make_websafe(&web);
    PALETTEENTRY webEntries[kWebSafeCount];
    web.GetPaletteEntries(0, kWebSafeCount, webEntries);
    bool alreadySafe[kMaxSwatches] = {};
    for (int i = 0; i < m_count; ++i) {
        if (!m_selected[i])
            continue;
        const PALETTEENTRY& nearest = webEntries[web.GetNearestPaletteIndex(ColorOf(m_entries[i]))];
        if (ColorOf(nearest) == ColorOf(m_entries[i]))
            alreadySafe[i] = true;
        else
            m_entries[i] = PALETTEENTRY{nearest.peRed, nearest.peGreen, nearest.peBlue, 0};
    }
    // Colours that already were web-safe go; the others stay converted.
    std::copy(std::begin(alreadySafe), std::end(alreadySafe), m_selected);
    // Delete works on the selection flags, which is why they were overwritten with the colours to
    // drop. It also clears the flags and the current cell and updates the palette, so it is needed
    // even when nothing is dropped.
    Delete();
}

void SwatchTable::SelectAll()
{
    for (int i = 0; i < m_count; ++i)
        m_selected[i] = true;
}

void SwatchTable::SelectWebSafe(bool webSafe)
{
    for (int i = 0; i < m_count; ++i)
        m_selected[i] = IsWebSafe(m_entries[i]) == webSafe;
}

void SwatchTable::DeselectAll()
{
    ClearSelection();
    m_current = -1;
}

void SwatchTable::LoadWebSafe()
{
    ClearSelection();
    m_current = -1;
    int i = 0;
    // Runs from white down to black with blue changing fastest: entry 0 is 255, 255, 255, entry 1
    // is 255, 255, 204 and entry 215 is 0, 0, 0.
    for (int r = 5; r >= 0; --r)
        for (int g = 5; g >= 0; --g)
            for (int b = 5; b >= 0; --b)
                m_entries[i++] = PALETTEENTRY{BYTE(r * 255 / 5), BYTE(g * 255 / 5),
                                              BYTE(b * 255 / 5), 0};
    m_count = kWebSafeCount;
    UpdatePalette();
    SetSwatchType(1);
}

void SwatchTable::LoadWindows()
{
    ClearSelection();
    m_current = -1;
    std::memset(m_entries, 0, sizeof m_entries);
    LOGPALETTE* program = custom_palette();
    palette_fill_halftone(program);
    SetEntries(program->palPalEntry, std::min<int>(program->palNumEntries, kMaxSwatches));
    SetSwatchType(0);
}

void SwatchTable::Sort(int order)
{
    LOGPALETTE* sorted = palette_sorted_copy(order, m_palette);
    // Without a copy the table keeps its order. The copy belongs to this method, which frees it
    // with mem_free.
    if (!sorted)
        return;
    const int count = std::min<int>(sorted->palNumEntries, m_count);
    std::copy(sorted->palPalEntry, sorted->palPalEntry + count, m_entries);
    mem_free(sorted);
    UpdatePalette();
}

void SwatchTable::SortByHue()
{
    Sort(kPaletteSortByHue);
}

void SwatchTable::SortByLuminance()
{
    Sort(kPaletteSortByLightness);
}

BOOL SwatchTable::LoadFile(const std::string& path)
{
    // The file is read into a local array, so the table stays as it was when reading fails.
    PALETTEENTRY entries[kMaxSwatches];
    int count = 0;
    switch (palette_read_raw_file(path.c_str(), entries, &count)) {
    case RawPaletteRead::CannotOpen:
        AfxMessageBox("Unable to open file for reading", MB_OK);
        return FALSE;
    case RawPaletteRead::ReadError:
        AfxMessageBox("Error during reading", MB_OK);
        return FALSE;
    case RawPaletteRead::Ok:
        break;
    }
    // Entries past the new count keep the colours of the longer table before.
    std::copy(entries, entries + count, m_entries);
    m_count = count;
    m_current = -1;
    UpdatePalette();
    SetSwatchType(2);
    WriteProfileString(DefaultSection().c_str(), "swatch file", path.c_str());
    return TRUE;
}

BOOL SwatchTable::SaveFile(const std::string& path) const
{
    ReplacingFile file(path);
    const bool opened = file.IsOpen();
    bool written = opened;
    for (int i = 0; written && i < m_count; ++i) {
        const BYTE rgb[3] = {m_entries[i].peRed, m_entries[i].peGreen, m_entries[i].peBlue};
        written = file.Write(rgb, sizeof rgb);
    }
    // Commit is reached just when the three bytes of every entry were written; `opened` then tells
    // a file that could not be opened from one that failed later.
    if (!written || !file.Commit()) {
        AfxMessageBox(opened ? "Error during writing" : "Unable to open file for writing",
                      MB_OK);
        return FALSE;
    }
    SetSwatchType(2);
    WriteProfileString(DefaultSection().c_str(), "swatch file", path.c_str());
    return TRUE;
}
