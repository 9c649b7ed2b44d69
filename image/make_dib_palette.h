#pragma once
// The palette that goes with a packed DIB: its own colour table, or one built from its
// pixels for DIBs without a table.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// Palette kinds for DIBs without a colour table.
constexpr int kDibPaletteHalftone = 0;
constexpr int kDibPaletteWebSafe = 1;
constexpr int kDibPaletteQuantizeA = 2;
constexpr int kDibPaletteQuantizeB = 3;

// Fills `block` (room for 256 entries) and returns a new palette made from it, which the
// caller deletes. A DIB with a colour table gives its table (version 0x300, its colour count,
// flags 0). A DIB without one gives the histogram or median-cut quantiser's palette of
// `colorCount` colours (`option` chooses the histogram's fixed colours); else for 256 colours
// the halftone palette or the web-safe cube, for 16 the system colours (web-mapped for the
// web-safe kind), for 2 black and white. Null for a null handle, a malformed DIB, a null
// block or any other kind and count.
HPALETTE MakeDibPalette(HGLOBAL dib, LOGPALETTE* block, int kind, int colorCount, int option);
