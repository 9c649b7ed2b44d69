#pragma once
// Palettes of a packed DIB made by the two quantisers (palette kinds 2 and 3).

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// The histogram quantiser's 256-colour palette with `option`'s fixed colours; for fewer
// colours its `colours` most used entries. Entries are left in `out` (room for 256); the
// caller deletes the palette. Null for a missing or unsound DIB or when memory is short.
HPALETTE BuildHistogramPalette(HGLOBAL dib, LOGPALETTE* out, int colours, int option);

// The median-cut quantiser's palette of up to `colours` colours of a 24-bit DIB, entries
// left in `out`. Null for other depths, a missing or unsound DIB, or when memory is short.
HPALETTE BuildMedianCutPalette(HGLOBAL dib, LOGPALETTE* out, int colours);
