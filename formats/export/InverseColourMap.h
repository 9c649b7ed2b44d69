#pragma once
// The nearest palette entry of every colour, for error diffusion, where each pixel's colour
// is new and a search of the whole palette per pixel costs most of the time. The colour cube
// is cut into cells of 8 x 8 x 8 colours; the first colour asked for in a cell fills the
// answers of the whole cell from the entries that can be nearest to some colour in it. The
// answers are GetNearestPaletteIndex's: the least squared distance, ties to the lower index.

#include <cstdint>
#include <memory>

#include "platform/gdi_palette.h"
#include "platform/win_types.h"

class InverseColourMap {
public:
    static constexpr UINT kMaxEntries = 256;

    // At most kMaxEntries entries, copied; no entries answer 0.
    InverseColourMap(const PALETTEENTRY* entries, UINT count);
    ~InverseColourMap();
    InverseColourMap(const InverseColourMap&) = delete;
    InverseColourMap& operator=(const InverseColourMap&) = delete;

    // False when memory for the answers is short.
    bool ok() const { return m_answers != nullptr; }

    BYTE operator()(int red, int green, int blue)
    {
        const int cell = (red >> kCellBits) << (2 * kCellSideBits) |
                         (green >> kCellBits) << kCellSideBits | (blue >> kCellBits);
        if (!m_filled[cell])
            FillCell(cell);
        constexpr int m = (1 << kCellBits) - 1;
        return m_answers[std::size_t(cell) << (3 * kCellBits) | (red & m) << (2 * kCellBits) |
                         (green & m) << kCellBits | (blue & m)];
    }

private:
    static constexpr int kCellBits = 3; // 8 levels a side
    static constexpr int kCellSideBits = 8 - kCellBits;
    static constexpr int kCells = 1 << (3 * kCellSideBits);
    static constexpr int kCellColours = 1 << (3 * kCellBits);

    void FillCell(int cell);

    int m_red[kMaxEntries] = {};
    int m_green[kMaxEntries] = {};
    int m_blue[kMaxEntries] = {};
    int m_count = 0;
    bool m_filled[kCells] = {};
    // Cell by cell, kCellColours answers each; a cell's memory is first touched when filled.
    BYTE* m_answers = nullptr;
};
