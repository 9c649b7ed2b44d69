#pragma once
// The single-precision recursion in 512-bit vectors: the same sums in the same order as the
// plain and AVX2 forms of iir_single_columns and iir_single_rows, so the bytes are theirs.
// Only for processors where iir_wide_vectors_available() holds.

#include "image/ops/gaussian_blur_vectors.h"

// Lanes a group of the column form takes: two chains of sixteen.
constexpr int kIirWideColumnLanes = 32;

// Down `steps` rows, `groups` groups of kIirWideColumnLanes lanes from lane `first`;
// `scratch` holds steps * kIirWideColumnLanes floats.
void iir_columns_wide(const IirSingle& c, BYTE* const* rows, int steps, int first, int groups,
                      float* scratch);

// Along sixteen rows of n pixels of `bytes` bytes, one or three (iir_rows_wide_takes);
// `scratch` holds iir_single_rows_scratch(n, bytes) floats.
inline bool iir_rows_wide_takes(int bytes)
{
    return bytes == 1 || bytes == 3;
}
void iir_rows_wide(const IirSingle& c, BYTE* const* rows, int n, int bytes, float* scratch);
