/*
 * Holds the logic of the two colour grids without any drawing. The base class turns a point into a
 * cell index through the grid and hands it to the derived page's OnCellClick or CellToolTip, and
 * each page supplies its colours through CellColor. A click writes the shared colour and name,
 * while OnSetActive only reads the shared colour to rebuild the texts and the selection.
 */
#include "dialogs/ColorGridPages.h"

#include <cstdio>

#include "image/web_colors.h"

std::string ColorHexDigits(COLORREF colour)
{
    // Six digits and the terminating zero take seven of the eight bytes. Red 255, green 128, blue
    // 0 gives "FF8000".
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return hex;
}

void ColorGridPage::OnLButtonDown(POINT point)
{
    const int cell = m_grid.CellAt(point);
    if (cell >= 0)
        OnCellClick(cell);
}

std::string ColorGridPage::ToolTipAt(POINT point) const
{
    const int cell = m_grid.CellAt(point);
    return cell >= 0 ? CellToolTip(cell) : std::string();
}

int ColorGridPage::FindCell(COLORREF colour) const
{
    for (int i = 0; i < m_grid.CellCount(); ++i) {
        // The whole COLORREF is compared, so a near match does not count. If two cells hold the
        // same colour, the lower index wins.
        if (CellColor(i) == colour)
            return i;
    }
    return -1;
}

void ColorGridPage::SetRgbText(COLORREF colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%u, %u, %u)", unsigned(GetRValue(colour)),
                  unsigned(GetGValue(colour)), unsigned(GetBValue(colour)));
    m_rgbText = text;
}

CWebSafeColorPage::CWebSafeColorPage(COLORREF* colour, std::string* name)
    : ColorGridPage(colour, name, kColumns, kRows)
{
    palette_fill_websafe(m_palette.get());
}

COLORREF CWebSafeColorPage::CellColor(int index) const
{
    const PALETTEENTRY& e = m_palette.get()->palPalEntry[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

void CWebSafeColorPage::OnSetActive()
{
    m_colorText = "(#" + ColorHexDigits(*m_pColor) + ")";
    SetRgbText(*m_pColor);
    m_selected = FindCell(*m_pColor);
}

void CWebSafeColorPage::OnCellClick(int index)
{
    // The shared name receives the bare digits, such as "FF8000", while the text on the page wraps
    // them as "(#FF8000)".
    const COLORREF colour = CellColor(index);
    *m_pName = ColorHexDigits(colour);
    m_colorText = "(#" + *m_pName + ")";
    m_selected = index;
    SetRgbText(colour);
    *m_pColor = colour;
}

std::string CWebSafeColorPage::CellToolTip(int index) const
{
    return "(#" + ColorHexDigits(CellColor(index)) + ")";
}

CNamedColorPage::CNamedColorPage(COLORREF* colour, std::string* name)
    : ColorGridPage(colour, name, kColumns, kRows)
{
}

COLORREF CNamedColorPage::CellColor(int index) const
{
    return GetWebColorTable()[index].color;
}

void CNamedColorPage::OnSetActive()
{
    ShowWorkingColor();
    m_selected = FindCell(*m_pColor);
}

void CNamedColorPage::OnUseName(bool checked)
{
    // Only the displayed text follows the check here. The shared name keeps its value until a cell
    // is clicked.
    m_useName = checked;
    ShowWorkingColor();
}

void CNamedColorPage::ShowWorkingColor()
{
    std::string name;
    const std::string hex = "(#" + ColorHexDigits(*m_pColor) + ")";
    // The name is shown only if the check is on and the lookup returns an index of zero or more;
    // any other colour falls back to its digits alone.
    if (m_useName && FindWebColorName(*m_pColor, name) >= 0)
        m_colorText = name + " " + hex;
    else
        m_colorText = hex;
    SetRgbText(*m_pColor);
}

void CNamedColorPage::OnCellClick(int index)
{
    const WebColorEntry& entry = GetWebColorTable()[index];
    const std::string hex = ColorHexDigits(entry.color);
    // The clicked index is stored directly rather than searched for, so the clicked cell is marked
    // even if an earlier cell has the same colour. The next OnSetActive would select that earlier
    // one.
    m_selected = index;
    m_colorText = (m_useName ? std::string(entry.name) + " " : std::string()) + "(#" + hex + ")";
    *m_pColor = entry.color;
    SetRgbText(entry.color);
    *m_pName = m_useName ? std::string(entry.name) : hex;
}

std::string CNamedColorPage::CellToolTip(int index) const
{
    const WebColorEntry& entry = GetWebColorTable()[index];
    return std::string(entry.name) + " (#" + ColorHexDigits(entry.color) + ")";
}
