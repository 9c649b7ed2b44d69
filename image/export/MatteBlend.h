#pragma once
// Putting an image with an alpha plane over a solid matte colour, for writers and previews
// that keep no transparency.

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Blends the DIB over `matte` through `alpha` (one byte a pixel, rows from the top, the
// DIB's size): alpha 0 takes the matte, 255 keeps the pixel, others give
// (c x a + m x (255 - a)) / 255 per channel; a palette DIB takes the entry nearest to that.
// A matte of -1 means white with a hard edge: alpha below 128 becomes white, the rest stays.
// 1 when done; 0 for a null DIB or alpha, or a DIB that is not a sound 1-, 4-, 8- or 24-bit one.
int DibMatteBlend(HGLOBAL dib, COLORREF matte, const BYTE* alpha);
