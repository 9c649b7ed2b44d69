#pragma once
// The "Web Safe Colors" and "Named Web Colors" pages of the colour chooser: a click on a
// cell makes its colour the sheet's working colour; the "Color:" and "RGB:" texts show the
// colour, and each cell has a tool tip. Their windows are ColorGridPageView.

#include <string>

#include "dialogs/ColorGrid.h"
#include "image/palette.h"

// What both pages share: the sheet's colour and name, the grid, the texts and the selection.
class ColorGridPage {
public:
    virtual ~ColorGridPage() = default;

    // The grid frame in client pixels.
    void OnInitDialog(const RECT& gridFrame) { m_grid.SetFrame(gridFrame); }
    virtual void OnSetActive() = 0;
    // A click at `point`; nothing outside the whole cells.
    void OnLButtonDown(POINT point);

    virtual COLORREF CellColor(int index) const = 0;
    // The tool tip of the cell under `point`; empty outside the whole cells.
    std::string ToolTipAt(POINT point) const;
    // The tool id of a cell's tip.
    static int ToolId(int index) { return 1005 + index; }

    const ColorGrid& Grid() const { return m_grid; }
    int Selected() const { return m_selected; }
    const std::string& ColorText() const { return m_colorText; }
    const std::string& RgbText() const { return m_rgbText; }

protected:
    ColorGridPage(COLORREF* colour, std::string* name, int columns, int rows)
        : m_pColor(colour), m_pName(name), m_grid(columns, rows)
    {
    }
    virtual void OnCellClick(int index) = 0;
    virtual std::string CellToolTip(int index) const = 0;
    // The first cell of exactly the working colour; -1 when none.
    int FindCell(COLORREF colour) const;
    void SetRgbText(COLORREF colour);

    COLORREF* m_pColor;
    std::string* m_pName;
    ColorGrid m_grid;
    int m_selected = -1;
    std::string m_colorText;
    std::string m_rgbText;
};

// Six upper-case hexadecimal digits of a colour, red first.
std::string ColorHexDigits(COLORREF colour);

class CWebSafeColorPage : public ColorGridPage {
public:
    static constexpr int kColumns = 18;
    static constexpr int kRows = 12;

    CWebSafeColorPage(COLORREF* colour, std::string* name);

    void OnSetActive() override;
    COLORREF CellColor(int index) const override;

private:
    void OnCellClick(int index) override;
    std::string CellToolTip(int index) const override;

    PaletteBlock m_palette;
};

class CNamedColorPage : public ColorGridPage {
public:
    static constexpr int kColumns = 14;
    static constexpr int kRows = 10;

    CNamedColorPage(COLORREF* colour, std::string* name);

    void OnSetActive() override;
    COLORREF CellColor(int index) const override;
    // The "&Use name" check was clicked; `checked` is its new state.
    void OnUseName(bool checked);
    // The check's state when a cell is clicked (the view keeps it in step).
    void SetUseNameCheck(bool checked) { m_useName = checked; }
    bool UseName() const { return m_useName; }

private:
    void OnCellClick(int index) override;
    std::string CellToolTip(int index) const override;
    void ShowWorkingColor();

    bool m_useName = true;
};
