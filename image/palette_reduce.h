#pragma once
// Reducing a reference palette to the entries that a palette or an image actually uses.
// Each result is a new block from AllocLogPalette (freed with FreeLockedGlobal) holding the
// used reference entries in reference order; null when the reference palette or memory
// cannot be had.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

LOGPALETTE* palette_used_halftone_of_palette(HPALETTE palette);
LOGPALETTE* palette_used_websafe_of_palette(HPALETTE palette);
LOGPALETTE* palette_used_entries_of_palette(HPALETTE palette, CPalette* reference);
// For 24-bit DIBs; null for other depths or a malformed DIB.
LOGPALETTE* palette_used_halftone_of_dib(HGLOBAL dib);
LOGPALETTE* palette_used_websafe_of_dib(HGLOBAL dib);
