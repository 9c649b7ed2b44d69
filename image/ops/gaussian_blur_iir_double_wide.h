#pragma once
// The double-precision recursion of iir_filter_lanes in 256- and 512-bit vectors, a group of
// 16 lanes at a time, so that a group's sums (16 doubles a step) stream through the cache
// however long its lines. Every lane takes the same products, differences and sums in the
// same order as the plain form, none of them fused into another, so the bytes are the plain
// form's; only the terms that iir_coefficients makes zero (d_0, and n_0 of the anti-causal
// run), which change no sum but for the sign of a zero, are left out.

#include "image/ops/gaussian_blur.h"

// The form that runs: the plain one with the blur's vector forms switched off
// (gaussian_blur_vectors.h), the 512-bit one where the processor has it and the 512-bit forms
// are switched on, else AVX2.
enum class IirDoubleForm { Plain, Avx2, Avx512 };
IirDoubleForm iir_double_form();

// Steps 4 .. steps - 1 of both runs of iir_filter_lanes over `lanes` lanes (steps >= 8), with
// the sums of the first four steps of each run already in `causal` (steps 0 .. 3) and
// `anticausal` (steps steps - 4 .. steps - 1); writes the byte of every step to dst.
// `causal` and `scratch` hold steps * lanes doubles.
void iir_filter_lanes_avx2(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                           int lanes, double* causal, const double* anticausal, double* scratch);
void iir_filter_lanes_avx512(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                             int lanes, double* causal, const double* anticausal, double* scratch);
