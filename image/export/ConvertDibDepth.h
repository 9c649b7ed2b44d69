#pragma once
// Converting a packed DIB to another bit depth and compression, with the palettes that a
// reduction needs. Every function leaves its source alone and returns a new block that the
// caller frees, or null.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// How a palette is made when the image gives none.
enum PaletteKind : int {
    kPaletteHalftone = 0,
    kPaletteWebSafe = 1,
    kPaletteHistogram = 2,
    kPaletteMedianCut = 3,
    kPaletteCaller = 4,
};

// `option` goes to the histogram quantiser (its fixed colours); `palette` (a 1032-byte
// block) serves kind 4 only.
HGLOBAL ConvertDibDepth(HGLOBAL dib, DWORD compression, WORD bits, BOOL dither, PaletteKind kind,
                        int option, const LOGPALETTE* palette);

// An unlocked zeroed DIB of `bits` whose colour table holds the `count` entries; null when
// memory is short.
HGLOBAL NewIndexedDib(LONG width, LONG height, WORD bits, const PALETTEENTRY* entries,
                      UINT count);
// Palette-image to 24 bits; null for a 24-bit source.
HGLOBAL ExpandToRgb24(HGLOBAL dib);
// 24 bits to 1, 4 or 8.
HGLOBAL ReduceRgb24(HGLOBAL dib, WORD bits, PaletteKind kind, int option,
                    const LOGPALETTE* palette);
// A 24-bit copy with Floyd-Steinberg error diffusion to the palette's colours.
HGLOBAL DitherToPalette(HGLOBAL dib, HPALETTE palette, const LOGPALETTE* entries);
// Every pixel of a 24-bit image to its nearest palette index in a DIB of `bits`.
HGLOBAL MapRgb24ToPalette(HGLOBAL dib, HPALETTE palette, WORD bits);
// 1, 4 or 8 bits to 1, 4 or 8.
HGLOBAL ConvertPaletteDepth(HGLOBAL dib, WORD bits, PaletteKind kind, int option);

// Compressed images and 16- or 32-bit images (ConvertDibGeneral.cpp). Targets: 1 and 24 bits
// plain; 4 plain or BI_RLE4; 8 plain or BI_RLE8; 16 and 32 plain or BI_BITFIELDS; 0 keeps the
// source depth (plain, or its own run-length compression). Run-length and bit-field sources
// are decoded first; 16-bit targets hold 5-5-5 pixels (5-6-5 with bit fields).
HGLOBAL ConvertDibGeneral(HGLOBAL dib, WORD bits, DWORD compression, PaletteKind kind);
// Between 16, 24 and 32 bits, both plain.
HGLOBAL ConvertHighColour(HGLOBAL dib, DWORD compression, WORD bits);
