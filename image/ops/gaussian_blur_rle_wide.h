#pragma once
// The run-length convolution in 512-bit vectors, for processors with AVX-512 VNNI.

#include "image/ops/gaussian_blur_vectors.h"

// True when the processor has the instructions rle_convolve_wide needs.
bool rle_wide_available();
// Whether rle_convolve_taps takes this form where available (by default yes; off, it takes
// the AVX2 one). Tests switch it off to compare the forms.
bool rle_wide_enabled();
void set_rle_wide_enabled(bool on);
// Whether the curve fits this form: taps up to 255, distances up to 64.
bool rle_wide_suits(const RleTaps& taps);
// rle_convolve_taps in 512-bit vectors: the same bytes, for curves that suit it.
void rle_convolve_wide(const RleTaps& taps, const BYTE* const* lines, const BYTE* full, BYTE* out,
                       int count, const BYTE* ahead);
