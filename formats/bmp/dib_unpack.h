#pragma once
// Widening of the DIB forms that files carry but the image does not hold: run-length 4 and
// 8-bit pixels, 16 and 32-bit pixels (plain or bit fields).

#include "platform/global_memory.h"

// A new uncompressed packed DIB with a 40-byte header: run-length data keeps its depth and
// colour table, 16 and 32-bit pixels become 24-bit. An already plain 1, 4, 8 or 24-bit DIB
// is duplicated. Null for a block that does not hold a sound DIB or when memory is short.
HGLOBAL ConvertDibToPlain(HGLOBAL dib);
