/*
 * Finds the nearest palette entry for a colour by searching a short candidate list in place of the
 * whole palette. The constructor copies the entries, a lookup picks the colour's cell, and the
 * cell's list is built the first time it is needed. Lookups change the lists and the remembered
 * last colour, so threads must not use one object at the same time.
 */
#include "platform/nearest_palette_index.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The squared distance from v to the nearest and to the farthest level of [low, high].
int nearest_squared(int v, int low, int high)
{
    // Zero when v lies inside the range.
    const int d = v < low ? low - v : (v > high ? v - high : 0);
    return d * d;
}

int farthest_squared(int v, int low, int high)
{
    // The farthest level is one of the two ends.
    const int d = std::max(std::abs(v - low), std::abs(v - high));
    return d * d;
}

} // namespace

NearestPaletteIndex::NearestPaletteIndex(HPALETTE palette)
    : m_cells(kCellsPerSide * kCellsPerSide * kCellsPerSide), m_built(m_cells.size(), false)
{
    // The call without a buffer returns the number of entries, which sizes the copy.
    m_entries.resize(GetPaletteEntries(palette, 0, 0, nullptr));
    GetPaletteEntries(palette, 0, UINT(m_entries.size()), m_entries.data());
}

const std::vector<std::uint16_t>& NearestPaletteIndex::Candidates(int red, int green, int blue)
{
    const int r = red >> kCellBits, g = green >> kCellBits, b = blue >> kCellBits;
    // Colour (200, 100, 50) gives r, g, b = 25, 12, 6 and cell (25 x 32 + 12) x 32 + 6 = 25990,
    // covering 200-207, 96-103 and 48-55.
    const std::size_t cell = (std::size_t(r) * kCellsPerSide + g) * kCellsPerSide + b;
    std::vector<std::uint16_t>& list = m_cells[cell];
    if (m_built[cell])
        return list;
    // A separate flag is needed because a palette without entries leaves the list empty even after
    // it is built.
    m_built[cell] = true;
    constexpr int side = (1 << kCellBits) - 1;
    const int low[3] = {r << kCellBits, g << kCellBits, b << kCellBits};
    auto nearest = [&](const PALETTEENTRY& e) {
        return nearest_squared(e.peRed, low[0], low[0] + side) +
               nearest_squared(e.peGreen, low[1], low[1] + side) +
               nearest_squared(e.peBlue, low[2], low[2] + side);
    };
    // Every colour of the cell lies within `bound` of some entry, so an entry farther than
    // that from the whole cell is never the nearest one.
    int bound = std::numeric_limits<int>::max();
    for (const PALETTEENTRY& e : m_entries)
        bound = std::min(bound, farthest_squared(e.peRed, low[0], low[0] + side) +
                                    farthest_squared(e.peGreen, low[1], low[1] + side) +
                                    farthest_squared(e.peBlue, low[2], low[2] + side));
    // Entries exactly at the bound are kept, since they may tie for nearest. Walking upwards keeps
    // the list in entry order, which the tie rule of the lookup relies on.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (nearest(m_entries[i]) <= bound)
            list.push_back(std::uint16_t(i));
    return list;
}

UINT NearestPaletteIndex::operator()(COLORREF color)
{
    if (m_entries.empty())
        return 0;
    if (m_hasLast && color == m_lastColor)
        return m_lastIndex;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (const std::uint16_t i : Candidates(r, g, b)) {
        const PALETTEENTRY& e = m_entries[i];
        const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison leaves a tie with the lowest index.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    m_hasLast = true;
    m_lastColor = color;
    m_lastIndex = best;
    return best;
}
