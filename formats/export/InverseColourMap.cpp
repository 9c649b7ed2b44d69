#include "formats/export/InverseColourMap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/large_blocks.h"

namespace {

constexpr int kSide = 8; // colours along one edge of a cell

// The squared distance from v to the nearest and to the farthest level of [low, low + 7].
int nearest_squared(int v, int low)
{
    const int d = v < low ? low - v : (v > low + kSide - 1 ? v - (low + kSide - 1) : 0);
    return d * d;
}

int farthest_squared(int v, int low)
{
    const int d = std::max(std::abs(v - low), std::abs(v - (low + kSide - 1)));
    return d * d;
}

} // namespace

InverseColourMap::InverseColourMap(const PALETTEENTRY* entries, UINT count)
    : m_count(int(std::min(count, kMaxEntries)))
{
    static_assert(1 << kCellBits == kSide);
    for (int i = 0; i < m_count; ++i) {
        m_red[i] = entries[i].peRed;
        m_green[i] = entries[i].peGreen;
        m_blue[i] = entries[i].peBlue;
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
    BYTE* answers = m_answers + std::size_t(cell) * kCellColours;
    if (m_count == 0) {
        std::fill(answers, answers + kCellColours, BYTE(0));
        return;
    }
    const int red = (cell >> (2 * kCellSideBits)) << kCellBits;
    const int green = ((cell >> kCellSideBits) & ((1 << kCellSideBits) - 1)) << kCellBits;
    const int blue = (cell & ((1 << kCellSideBits) - 1)) << kCellBits;

    // Every colour of the cell lies within `bound` of some entry, so an entry farther than
    // that from the whole cell is never the nearest one; the others stay in entry order, so
    // the first of equally near entries still wins.
    int bound = std::numeric_limits<int>::max();
    for (int i = 0; i < m_count; ++i)
        bound =
            std::min(bound, farthest_squared(m_red[i], red) + farthest_squared(m_green[i], green) +
                                farthest_squared(m_blue[i], blue));
    BYTE candidates[kMaxEntries];
    int candidateCount = 0;
    for (int i = 0; i < m_count; ++i)
        if (nearest_squared(m_red[i], red) + nearest_squared(m_green[i], green) +
                nearest_squared(m_blue[i], blue) <=
            bound)
            candidates[candidateCount++] = BYTE(i);

    int best[kCellColours];
    std::fill(std::begin(best), std::end(best), std::numeric_limits<int>::max());
    std::fill(answers, answers + kCellColours, candidates[0]);
    for (int c = 0; c < candidateCount; ++c) {
        const int i = candidates[c];
        int redSquared[kSide], greenSquared[kSide], blueSquared[kSide];
        for (int k = 0; k < kSide; ++k) {
            redSquared[k] = (red + k - m_red[i]) * (red + k - m_red[i]);
            greenSquared[k] = (green + k - m_green[i]) * (green + k - m_green[i]);
            blueSquared[k] = (blue + k - m_blue[i]) * (blue + k - m_blue[i]);
        }
        const BYTE index = BYTE(i);
        for (int rg = 0; rg < kSide * kSide; ++rg) {
            const int base = redSquared[rg / kSide] + greenSquared[rg % kSide];
            int* bestAt = best + rg * kSide;
            BYTE* answerAt = answers + rg * kSide;
            for (int b = 0; b < kSide; ++b) {
                const int distance = base + blueSquared[b];
                const bool nearer = distance < bestAt[b];
                bestAt[b] = nearer ? distance : bestAt[b];
                answerAt[b] = nearer ? index : answerAt[b];
            }
        }
    }
}
