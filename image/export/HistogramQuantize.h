#pragma once
// Palette of up to 256 colours from a histogram of an image's colours reduced to 15 bits,
// by splitting colour boxes where the split separates the pixels best; and mapping the image
// through the inverse map that the palette comes with. No dithering.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// Bytes of the inverse map: one palette index per 15-bit colour
// (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3).
inline constexpr std::size_t kInverseMapSize = 0x8000;

// Builds the palette for the DIB at `dib` (header, colour table, bits) into `out` (room for
// 256 entries) and fills `inverseMap`. Options 1, 2 and 3 start a 256-colour palette with
// black and white, the 20 static system colours or the 216 web-safe colours. The caller
// deletes the palette; null when memory is short.
HPALETTE HistogramQuantize(const BITMAPINFOHEADER* dib, BYTE* inverseMap, LOGPALETTE* out,
                           int colours, int option);

// A new 8-bit packed DIB of the image with the palette's entries as its colour table, every
// pixel looked up in the inverse map. `bits` null means the bits follow the colour table.
// Null when memory is short.
HGLOBAL MapToHistogramPalette(const BITMAPINFOHEADER* dib, const BYTE* bits, HPALETTE palette,
                              const BYTE* inverseMap);
