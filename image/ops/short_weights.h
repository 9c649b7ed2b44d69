#pragma once
// Weighted sums of a few rows of 16-bit values whose every partial sum fits in 16 bits,
// divided by a power of two and clamped to a byte: the inner loop of the small integer
// kernels. Exact, so the 256-bit vector path and the plain one give the same bytes.

#include <cstdint>

#include "platform/win_types.h"

// The most weights one sum takes.
constexpr int kMaxShortTerms = 9;

struct ShortWeights {
    int terms = 0; // 1 .. kMaxShortTerms
    std::int16_t weight[kMaxShortTerms] = {};
    int shift = 0;  // the divisor is 1 << shift, 0 .. 14
    int offset = 0; // added to the quotient
};

// out[j] = clamp(trunc(sum over t of weight[t] x values[t][j] / 2^shift) + offset, 0, 255)
// for j < count. Every sum and every quotient plus the offset must fit in 16 bits.
void weigh_short_row(const ShortWeights& w, const std::int16_t* const* values, int count,
                     BYTE* out);
// The same without vector instructions, which tests compare with the fast path.
void weigh_short_row_plain(const ShortWeights& w, const std::int16_t* const* values, int count,
                           BYTE* out);
