#pragma once
// Rows of floats summed with weights, the sums down of the filtering resamplers.

#include <cstddef>

// sums[i] += weights[t] * rows[t][i] for t in order, for `count` values. Every form rounds each
// product and each sum as this order does, never fused, so the sums are the same.
void add_weighted_rows(float* sums, const float* const* rows, const float* weights, int taps,
                       std::size_t count);
