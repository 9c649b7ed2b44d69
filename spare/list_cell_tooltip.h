#pragma once
// The tooltip ids of a report list's cells: the high bit set, then row × 512 + column + 1
// (9 bits of column, 22 of row). Ids without the high bit, and 0, belong to other tools.

#include "platform/win_types.h"

constexpr int kListTooltipColumns = 512;
// A tooltip shows at most this many characters of the cell (its buffer holds 80).
constexpr int kListTooltipTextMax = 79;

UINT ListCellTooltipId(int row, int column);
// False for an id of another tool.
bool DecodeListCellTooltipId(UINT id, int* row, int* column);
