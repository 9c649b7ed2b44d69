#pragma once
// Putting a palette into the colour table of a packed DIB.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// Writes the DIB's colour table from `palette` (the default palette when null). Mode 1
// writes 16-bit indices 0..N-1; any other mode the palette's colours. 0 for a null DIB.
int dib_fill_color_table(BYTE* dib, HPALETTE palette, int mode);
// The DIB with its colour table replaced by the palette's entries, indices unchanged: the
// same handle when the sizes agree, else a new block (the old one stays the caller's).
// Null for an empty palette, a malformed or compressed DIB, or when memory is short.
HGLOBAL dib_set_palette(HGLOBAL dib, CPalette* palette);
// As dib_set_palette, with every 8-bit pixel index moved to the palette's entry nearest to
// its old colour.
HGLOBAL dib_remap_palette(HGLOBAL dib, CPalette* palette);

// The colour table of the DIB at `dib` into `block`: version 0x300, its colour count (at most
// 256) and the entries (4-byte entries after an info header, 3-byte after a core header).
void dib_get_color_table(const BYTE* dib, LOGPALETTE* block);
// The source's colour table into the info-header table of `dest`, as far as both reach.
void dib_copy_color_table(const BYTE* source, BYTE* dest);
