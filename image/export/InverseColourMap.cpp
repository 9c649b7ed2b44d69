/*
 * Answers nearest-entry lookups from a table that is filled one cell of 8 x 8 x 8 colours at a
 * time. The constructor works out, for every level of red, green and blue, which bits it adds to
 * the position of an answer, so finding a place takes three table reads and two additions.
 * FillCell measures a cell's candidate entries against all 512 of its colours and stores the
 * winners through the same three tables, so writing and reading agree on the layout.
 */
#include "image/export/InverseColourMap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/large_blocks.h"

namespace {

constexpr int kSide = 1 << NearestPaletteIndex::kCellBits; // colours along one edge of a cell

} // namespace

InverseColourMap::InverseColourMap(HPALETTE palette)
    : m_search(palette), m_entries(GetPaletteEntries(palette, 0, 0, nullptr))
{
    GetPaletteEntries(palette, 0, UINT(m_entries.size()), m_entries.data());
    // Cell bits of red, green and blue from bit 19, 14 and 9 down; then which half of the
    // cell in bits 8 to 6; then the colour within its cube in two bits a level.
    static_assert(kCellBits == 3);
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t high = (v >> 2 & 1) << 2, low = v & 3;
        // Red 13 (binary 01101) has cell part 1, high 4 and low 1, giving 524288 + 256 + 16 =
        // 524560. The three tables set separate bits, so Place can add them without carries.
        m_redPlace[v] = (v >> 3) << 19 | high << 6 | low << 4;
        m_greenPlace[v] = (v >> 3) << 14 | high << 5 | low << 2;
        m_bluePlace[v] = (v >> 3) << 9 | high << 4 | low;
    }
    m_answers = static_cast<BYTE*>(AllocateLarge(std::size_t(kCells) * kCellColours));
}

InverseColourMap::~InverseColourMap()
{
    ReleaseLarge(m_answers);
}

void InverseColourMap::FillCell(int cell)
{
    m_filled[cell] = true;
    BYTE nearest[kCellColours];
    // The lowest level of each component in the cell: cell 1 covers blue 8 to 15 with red and
    // green 0 to 7.
    const int red = (cell >> (2 * kCellSideBits)) << kCellBits;
    const int green = ((cell >> kCellSideBits) & ((1 << kCellSideBits) - 1)) << kCellBits;
    const int blue = (cell & ((1 << kCellSideBits) - 1)) << kCellBits;
    const std::vector<std::uint16_t>& candidates = m_search.Candidates(red, green, blue);
    // This starting index lasts only when there are no candidates; otherwise the first candidate
    // beats the maximum distances below.
    std::fill(nearest, nearest + kCellColours, candidates.empty() ? BYTE(0) : BYTE(candidates[0]));
    int best[kCellColours];
    std::fill(std::begin(best), std::end(best), std::numeric_limits<int>::max());
    for (const std::uint16_t i : candidates) {
        const PALETTEENTRY& e = m_entries[i];
        int redSquared[kSide], greenSquared[kSide], blueSquared[kSide];
        for (int k = 0; k < kSide; ++k) {
            redSquared[k] = (red + k - e.peRed) * (red + k - e.peRed);
            greenSquared[k] = (green + k - e.peGreen) * (green + k - e.peGreen);
            blueSquared[k] = (blue + k - e.peBlue) * (blue + k - e.peBlue);
        }
        const BYTE index = BYTE(i);
        for (int rg = 0; rg < kSide * kSide; ++rg) {
            const int base = redSquared[rg / kSide] + greenSquared[rg % kSide];
            int* bestAt = best + rg * kSide;
            BYTE* answerAt = nearest + rg * kSide;
            for (int b = 0; b < kSide; ++b) {
                const int distance = base + blueSquared[b];
                // Strictly less, so among equally near entries the one listed first stays.
                const bool nearer = distance < bestAt[b];
                bestAt[b] = nearer ? distance : bestAt[b];
                answerAt[b] = nearer ? index : answerAt[b];
            }
        }
    }
    for (int k = 0; k < kCellColours; ++k)
        m_answers[m_redPlace[red + (k >> 6)] + m_greenPlace[green + (k >> 3 & 7)] +
                  m_bluePlace[blue + (k & 7)]] = nearest[k];
}
