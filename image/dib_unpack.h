#pragma once
// Widening of the DIB forms that files carry but the image does not hold: run-length 4 and
// 8-bit pixels, 16 and 32-bit pixels (plain or bit fields).

#include <vector>

#include "platform/global_memory.h"

// A new uncompressed packed DIB with a 40-byte header: run-length data keeps its depth and
// colour table, 16 and 32-bit pixels become 24-bit. An already plain 1, 4, 8 or 24-bit DIB
// is duplicated. Null for a block that does not hold a sound DIB or when memory is short.
HGLOBAL ConvertDibToPlain(HGLOBAL dib);

// The alpha values of a 16 or 32-bit DIB's pixels under `alphaMask`, scaled to 0..255, rows
// from the top. Empty when the DIB has other pixels, the mask is 0, or every value is 0 (a
// mask over padding that no writer filled: the image stays opaque).
std::vector<BYTE> DibAlphaPlane(HGLOBAL dib, DWORD alphaMask);
