#pragma once
// One row of Floyd-Steinberg error diffusion over 3-byte pixels (blue, green, red).

#include "formats/export/InverseColourMap.h"
#include "platform/gdi_palette.h"
#include "platform/win_types.h"

// Maps each of the `width` pixels of `row` to its nearest entry, writes the entry's index to
// `indices` and its colour (from `colours`) over the pixel, and passes the error on to the
// pixels not yet done: 7/16 to the next pixel of the row, 3/16, 5/16 and 1/16 to the pixels
// of `below` left of, under and right of it. Each share is cut towards zero and the pixel it
// lands on clamped to a byte at once.
void DiffuseRowError(BYTE* row, BYTE* below, LONG width, const PALETTEENTRY* colours,
                     InverseColourMap& nearest, BYTE* indices);
