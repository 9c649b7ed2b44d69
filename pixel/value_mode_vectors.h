#pragma once
// The value blend mode on rows of blue, green, red pixels, eight pixels at a time in 512-bit
// vectors of doubles: the per-pixel form's arithmetic lane by lane, giving the same bytes.
// Where a step of it is a quotient of whole numbers that is then truncated, or a byte over
// 255, the vectors take the same number by a shorter road. With AVX2 alone, eight pixels go
// through whole numbers and single precision wherever those give the doubles' bytes, else
// through 256-bit vectors of doubles.

#include "platform/win_types.h"

// Writes `width` pixels of the backdrop `src1` with the value (largest byte) of the layer
// `src2` into `out`, as the per-pixel value row does; false, with nothing written, where the
// processor lacks the vectors.
bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width);
