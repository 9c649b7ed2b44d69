#pragma once
// The nearest palette entry of every colour, for error diffusion, where each pixel's colour
// is new and a search of the whole palette per pixel costs most of the time. The colour cube
// is cut into the cells of NearestPaletteIndex; the first colour asked for in a cell fills the
// answers of the whole cell from the entries that can be nearest to some colour in it. The
// answers are GetNearestPaletteIndex's: the least squared distance, ties to the lower index.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi_palette.h"
#include "platform/nearest_palette_index.h"
#include "platform/win_types.h"

class InverseColourMap {
public:
    // Copies the palette's entries; a null palette answers 0.
    explicit InverseColourMap(HPALETTE palette);
    ~InverseColourMap();
    InverseColourMap(const InverseColourMap&) = delete;
    InverseColourMap& operator=(const InverseColourMap&) = delete;

    // False when memory for the answers is short.
    bool ok() const { return m_answers != nullptr; }

    BYTE operator()(int red, int green, int blue)
    {
        const std::uint32_t at = Place(red, green, blue);
        Prepare(at);
        return Answer(at);
    }

    // The same in steps, for loops that keep the rare filling of a cell out of their way:
    // where a colour's answer sits, whether it is there yet, filling it, and reading it.
    std::uint32_t Place(int red, int green, int blue) const
    {
        return m_redPlace[red] + m_greenPlace[green] + m_bluePlace[blue];
    }
    bool Ready(std::uint32_t place) const { return m_filled[place >> (3 * kCellBits)]; }
    void Prepare(std::uint32_t place)
    {
        if (!Ready(place))
            FillCell(int(place >> (3 * kCellBits)));
    }
    BYTE Answer(std::uint32_t place) const { return m_answers[place]; }

private:
    static constexpr int kCellBits = NearestPaletteIndex::kCellBits;
    static constexpr int kCellSideBits = 8 - kCellBits;
    static constexpr int kCells = 1 << (3 * kCellSideBits);
    static constexpr int kCellColours = 1 << (3 * kCellBits);

    void FillCell(int cell);

    NearestPaletteIndex m_search; // lists each cell's candidates
    std::vector<PALETTEENTRY> m_entries;
    // Where a level's bits go in the place of a colour's answer: the cell above, and within
    // the cell, cubes of 4 x 4 x 4 colours, one cache line each, so that near colours share
    // lines.
    std::uint32_t m_redPlace[256];
    std::uint32_t m_greenPlace[256];
    std::uint32_t m_bluePlace[256];
    bool m_filled[kCells] = {};
    // Cell by cell, kCellColours answers each; a cell's memory is first touched when filled.
    BYTE* m_answers = nullptr;
};
