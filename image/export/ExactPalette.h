#pragma once
// Reducing an image that has few colours: its palette is its own colours, exactly, so that
// saving it at a palette depth changes no pixel.

#include "platform/global_memory.h"
#include "platform/win_types.h"

// A new DIB of `bits` (1, 4 or 8) whose colour table holds exactly the colours of the
// 24-bit DIB, in the order they are first met (rows from the top), each pixel the index of
// its own colour.
// Null when the image has more colours than `bits` can index, is not a sound 24-bit DIB,
// or memory is short.
HGLOBAL ReduceToExactPalette(HGLOBAL dib, WORD bits);
