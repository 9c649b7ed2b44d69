/*
 * Packs a list cell into one tooltip id and unpacks it again; the two functions must stay exact
 * inverses.
 */
#include "spare/list_cell_tooltip.h"

namespace {
constexpr UINT kCellBit = 0x80000000u;
}

UINT ListCellTooltipId(int row, int column)
{
    return kCellBit | (static_cast<UINT>(row) * kListTooltipColumns + static_cast<UINT>(column) + 1);
}

bool DecodeListCellTooltipId(UINT id, int* row, int* column)
{
    if (!(id & kCellBit) || id == kCellBit)
        return false;
    // Row 1, column 3 packs as 516: 515 / 512 = 1 and 515 % 512 = 3.
    const UINT cell = (id & ~kCellBit) - 1;
    *row = static_cast<int>(cell / kListTooltipColumns);
    *column = static_cast<int>(cell % kListTooltipColumns);
    return true;
}
