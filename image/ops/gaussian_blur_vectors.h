#pragma once
// The inner loops of the Gaussian blur, each in two forms that give the same bytes: plain
// C++, and AVX2 vectors where the processor has them (picked at run time; tests run both).
//
// Run-length method: the integer convolution of its formula, every tap taken; the sums are
// exact, so the bytes are those of rle_convolve_runs and rle_convolve_full. It has a third
// form in 512-bit vectors (gaussian_blur_rle_wide.h).
// Recursive method: the recursion in single precision with the boundary terms as a history
// of edge values, each term fused into its sum (one rounding a term), the same sums in the
// same order in every form: plain, AVX2 with FMA, and 512-bit vectors where the processor has
// them. It differs from the double recursion by rounding only, where the deviation is small
// enough (iir_single_suits).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ops/gaussian_blur.h"
#include "platform/win_types.h"

// True when the processor has AVX2.
bool blur_vectors_available();
// Whether the AVX2 forms run (by default whenever available). Tests switch them off to
// compare the plain forms.
bool blur_vectors_enabled();
void set_blur_vectors_enabled(bool on);

// The run-length curve prepared for convolution over whole lines.
struct RleTaps {
    int half = 0;
    std::vector<std::int16_t> curve; // curve[0 .. half]
    int divisor = 1;
    // The sums of taps at equal distances on both sides (the curve is symmetric) go in pairs
    // u_2m, u_2m+1 up to u_top (the outer pair dropped when its weight is 0); pairWeights[m]
    // holds their two weights as 16-bit halves.
    int top = 0;
    std::vector<std::int32_t> pairWeights;
    // The quotient by the divisor as a float product: trunc(float(sum) * reciprocal) when
    // that was checked to give sum / divisor for every possible sum.
    bool byReciprocal = false;
    float reciprocal = 0;
};
// False when the sums would not stay exact in a float (a very wide curve).
bool rle_prepare_taps(const RleKernel& kernel, RleTaps* taps);

// out[j] for j in [0, count) is
//   min((divisor / 2 + sum over i = -half .. half - 1 of curve(i) * lines[i + half][j]
//        + (full && full[j] ? curve(half) * lines[2 half][j] : 0)) / divisor, 255):
// the runs formula leaves the last tap out, the full one (full[j] = 0xFF) takes it.
// `ahead`, if not null, holds `count` bytes that a later call reads; the 512-bit form asks for
// them meanwhile.
void rle_convolve_taps(const RleTaps& taps, const BYTE* const* lines, const BYTE* full, BYTE* out,
                       int count, const BYTE* ahead = nullptr);

// Premultiplies the colour bytes of leading four-byte pixels of the line by their alpha, as
// blur_premultiply_alpha does, in AVX2 vectors; returns how many pixels it took (none when the
// vector forms are off), the rest being left to the plain form.
int blur_premultiply_four_vectors(BYTE* line, int n);

// The recursion's coefficients in single precision: causal x terms n0..n3 and y terms
// d1..d4, anti-causal x terms a1..a4 and the same y terms; the gains give the history of
// edge values (y before the edge = edge x gain).
struct IirSingle {
    float n[4];
    float d[5]; // d[1] .. d[4]
    float a[5]; // a[1] .. a[4]
    float causalGain;
    float anticausalGain;
};
IirSingle iir_single_coefficients(const IirCoefficients& c);
// Whether single precision stays within the rounding bound for this deviation.
bool iir_single_suits(double sigma);

// Whether the recursion takes 512-bit vectors (when the vector forms run at all): by default
// whenever the processor has them. Tests switch them off to compare the 256-bit forms.
bool iir_wide_vectors_available();
bool iir_wide_vectors_enabled();
void set_iir_wide_vectors_enabled(bool on);

// In place, down `steps` rows: lanes [first, first + count) of each row (one byte a lane).
// `scratch` holds iir_single_columns_scratch(steps) floats.
std::size_t iir_single_columns_scratch(int steps);
void iir_single_columns(const IirSingle& c, BYTE* const* rows, int steps, int first, int count,
                        float* scratch);
// In place, along `count` rows of n pixels of `bytes` bytes. `scratch` holds
// iir_single_rows_scratch(n, bytes) floats.
std::size_t iir_single_rows_scratch(int n, int bytes);
void iir_single_rows(const IirSingle& c, BYTE* const* rows, int count, int n, int bytes,
                     float* scratch);
