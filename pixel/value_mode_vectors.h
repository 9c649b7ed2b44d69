#pragma once
// The value blend mode on rows of blue, green, red pixels, eight pixels at a time in 512-bit
// vectors of doubles: the per-pixel form's arithmetic lane by lane, in the same order and
// precision, so the bytes are the same.

#include "platform/win_types.h"

// Writes `width` pixels of the backdrop `src1` with the value (largest byte) of the layer
// `src2` into `out`, as the per-pixel value row does with the quotient tables `unit` (i / 255)
// and `sixths` (i x 6 / 255); false, with nothing written, where the processor lacks the
// vectors.
bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width,
                          const double* unit, const double* sixths);
