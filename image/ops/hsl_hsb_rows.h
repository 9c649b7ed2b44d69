#pragma once
// The HSL adjustment and the HSB contrast curve of a row eight pixels at a time (512-bit
// vectors; four with AVX2). Each lane does the per-pixel arithmetic of tints.cpp and
// channel_colour.cpp in the same order and precision (divisions stay divisions, a table holds
// the same quotients, no product is fused into a sum), so the bytes are the same. Both return false, with nothing done, where the
// processor has neither form.

#include "platform/win_types.h"

// CDibImage::AdjustHSL on `width` stored blue, green, red pixels: the hue moved by `hueShift`
// turns (at most one either way), saturation and lightness multiplied by the factors.
bool adjust_hsl_row_in_vectors(BYTE* bgr, int width, double hueShift, double saturationFactor,
                               double lightnessFactor);

// CDibImage::EnhanceContrast's step on `width` pixels: hue and saturation kept, brightness
// replaced by `curve` of the largest channel.
bool contrast_row_in_vectors(BYTE* bgr, int width, const double* curve);
