#pragma once
// A plane of pixels addressed from its top row, for routines that walk the colour rows of a
// DIB, an alpha plane or a buffer of their own alike.

#include <cstddef>

#include "platform/win_types.h"

// Each further row is `step` bytes on (negative for the bottom-up rows of a DIB).
struct PlaneRows {
    BYTE* top;
    std::ptrdiff_t step;
    BYTE* row(int y) const { return top + step * y; }
};
