#pragma once
// The rounded mean of a running-sum box, (sum + coverage / 2) / coverage in whole numbers, for
// sums of bytes (at most 255 x coverage), taken by a multiplication instead of a division.

#include <cstdint>

// A factor whose single-precision product with float(sum + coverage / 2), truncated, is the
// whole-number quotient for every such sum; 0 for coverages above kLargestMultipliedCoverage,
// which keep the division.
float box_mean_factor(int coverage);

inline constexpr int kLargestMultipliedCoverage = 4096;

// The same quotient in 16-bit lanes: (x x multiplier) >> shift, the product's upper half
// shifted by shift - 16, for every x = sum + coverage / 2 when the sums fit 16 bits. Shift 0
// where no 16-bit multiplier gives every quotient: coverage 1, whose mean is the sum itself,
// and coverages above 256 among them.
struct WordQuotient {
    std::uint16_t multiplier;
    int shift;
};
WordQuotient box_mean_word_quotient(int coverage);
