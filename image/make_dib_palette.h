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
// flags 0). A DIB without one gives the halftone palette or the web-safe cube for those
// kinds; the quantiser kinds are not available yet and give null. Null for a null handle,
// a malformed DIB or a null block.
HPALETTE MakeDibPalette(HGLOBAL dib, LOGPALETTE* block, int kind, int colorCount, int option);
