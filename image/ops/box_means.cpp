#include "image/ops/box_means.h"

#include <cmath>
#include <cstdint>

// The factor r is the nearest float to 1 / coverage, moved up a step when it falls short, so
// that r x coverage >= 1 and r < (1 + 2^-22) / coverage. For x = sum + coverage / 2 =
// q x coverage + rest (0 <= rest < coverage, x < 256 x coverage):
// - x x r >= x / coverage >= q, and q is a float, so the rounded product is not below q;
// - x x r, rounded, is at most x / coverage x (1 + 2^-21) < q + 1 - 1 / coverage + 2^-13,
//   below q + 1 while 1 / coverage > 2^-13, which coverages up to 4096 leave with room.
float box_mean_factor(int coverage)
{
    if (coverage < 1 || coverage > kLargestMultipliedCoverage)
        return 0;
    float factor = 1.0f / float(coverage);
    // The product of a 24-bit and a 13-bit whole number is exact in double precision.
    if (double(factor) * coverage < 1.0)
        factor = std::nextafter(factor, 2.0f);
    return factor;
}

// With multiplier = ceil(2^shift / coverage) = (2^shift + e) / coverage, 0 <= e < coverage,
// and x = q x coverage + rest: x x multiplier / 2^shift = q + rest / coverage
// + x e / (coverage 2^shift), which stays below q + 1 when x e < 2^shift, for every x up to
// the largest, 255 x coverage + coverage / 2. The excess e differs from shift to shift, so
// each whose multiplier fits 16 bits is tried.
WordQuotient box_mean_word_quotient(int coverage)
{
    const std::int64_t largest = 255 * std::int64_t(coverage) + coverage / 2;
    if (coverage < 1 || largest > 0xFFFF)
        return {0, 0};
    for (int shift = 32; shift >= 16; --shift) {
        const std::int64_t power = std::int64_t(1) << shift;
        const std::int64_t multiplier = (power + coverage - 1) / coverage;
        if (multiplier > 0xFFFF)
            continue;
        const std::int64_t excess = multiplier * coverage - power;
        if (largest * excess < power)
            return {std::uint16_t(multiplier), shift};
    }
    return {0, 0};
}
