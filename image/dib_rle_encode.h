#pragma once
// Run-length encoding of 8-bit and 4-bit pixel rows, as BMP files store them: runs of one
// value as (count, value), other stretches as literal groups, each row closed by an
// end-of-line mark and the last by the end-of-bitmap mark.

#include <vector>

#include "platform/win_types.h"

// Encodes `height` rows of `width` pixels at `bitCount` 8 or 4, from `rows` (the stored
// rows, bottom first, `stride` bytes apart). Empty for any other depth or size.
std::vector<BYTE> dib_rle_encode(const BYTE* rows, int width, int height, int stride, int bitCount);
