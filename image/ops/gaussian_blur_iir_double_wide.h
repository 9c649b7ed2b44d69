#pragma once
// The double-precision recursion of iir_filter_lanes in 512-bit vectors. Every lane takes the
// same products, differences and sums in the same order as the plain form, none of them fused
// into another, so the bytes are the plain form's.

#include "image/ops/gaussian_blur.h"

// Whether the 512-bit form runs: when the processor has it and the blur's vector forms and
// 512-bit forms are switched on (gaussian_blur_vectors.h).
bool iir_double_wide_chosen();

// Steps 4 .. steps - 1 of both runs of iir_filter_lanes over `lanes` lanes (steps >= 8), with
// the sums of the first four steps of each run already in `causal` (steps 0 .. 3) and
// `anticausal` (steps steps - 4 .. steps - 1); writes the byte of every step to dst.
// `causal` holds steps * lanes doubles.
void iir_filter_lanes_wide(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                           int lanes, double* causal, const double* anticausal);
