#pragma once
// The unsharp merge in whole numbers: a source byte plus (scale x counted + 128) >> 16,
// clamped to a byte, where counted is the source less its blurred value, or 0 when twice
// that difference is below the threshold in size. With the scale amount x 2^16 it gives the
// double merge's byte for most amounts (the caller checks which); the 128 added covers how far
// the scale's rounding can move a product that is meant to be a whole number.

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/win_types.h"

[[gnu::always_inline]] inline BYTE merge_scaled(int source, int blurred, int scale, int threshold)
{
    const int diff = source - blurred;
    // A product, not a branch, so that the loop vectorises.
    const int counted = diff * (std::abs(2 * diff) >= threshold);
    return static_cast<BYTE>(std::clamp(source + ((scale * counted + 128) >> 16), 0, 255));
}

// merge_scaled over a line, for scales below 64 x 2^16 in size: in 16-bit lanes, 32 samples a
// step, where the processor has AVX2, else in a loop the compiler vectorises in 32-bit lanes.
void MergeScaledLine(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count,
                     int scale, int threshold);
