#pragma once
// The gradient magnitudes of a run of bytes for a whole amount, in 512-bit or 256-bit vectors
// of 16-bit sums and single-precision roots.
//
// With a whole amount a, the plain path's doubles hold a v^2, a h^2 and their sum exactly, and
// the truncated root of a whole number is its integer root. Every sum from 65025 up gives 255,
// so sums are held to the first whole multiple of a past that; what remains is below 2^23,
// where a float holds the sum exactly and its correctly rounded root truncates to the same
// integer root. The bytes are the plain path's.

#include "image/ops/edge_kernels.h"
#include "platform/win_types.h"

// The amount as the vector path takes it; 0 when it is not whole, lies outside
// 1..kMostWholeGradientAmount or the processor lacks AVX2.
constexpr int kMostWholeGradientAmount = 65025;
int whole_gradient_amount(double amount);

// out[j] = min(trunc(sqrt(a v^2 + a h^2)), 255), v and h the two kernels' sums over the nine
// bytes d[k][j], for the first count / 32 * 32 bytes; returns how many it did. `amount` is a
// value whole_gradient_amount gave.
template <const EdgeKernel& KV, const EdgeKernel& KH>
int whole_amount_gradient_run(const BYTE* const* d, int count, int amount, BYTE* out);
