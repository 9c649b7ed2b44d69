#pragma once
// GetNearestPaletteIndex for many colours against one palette, without a search of every
// entry per colour. The colour cube is cut into cells; on first use a cell keeps only the
// entries that can be nearest to some colour inside it, and a colour searches those, in
// entry order. The answers are GetNearestPaletteIndex's to the last tie.

#include <cstdint>
#include <vector>

#include "platform/gdi_palette.h"
#include "platform/win_types.h"

class NearestPaletteIndex {
public:
    // Copies the palette's entries; a null palette answers 0, as GetNearestPaletteIndex does.
    explicit NearestPaletteIndex(HPALETTE palette);

    UINT operator()(COLORREF color);

    static constexpr int kCellBits = 3; // cells of 8 levels a side
    // The entries, in entry order, that can be nearest to some colour of the cell holding
    // (red, green, blue); empty for a palette without entries.
    const std::vector<std::uint16_t>& Candidates(int red, int green, int blue);

private:
    static constexpr int kCellsPerSide = 256 >> kCellBits;

    std::vector<PALETTEENTRY> m_entries;
    std::vector<std::vector<std::uint16_t>> m_cells;
    std::vector<bool> m_built;
    // The last colour asked for and its answer: neighbouring pixels often repeat a colour.
    COLORREF m_lastColor = 0;
    UINT m_lastIndex = 0;
    bool m_hasLast = false;
};
