#pragma once
// CDibImage::ColorTune's step on a row of stored blue, green, red pixels, sixteen pixels at a
// time with AVX2, in whole numbers. Each channel's new byte is ((255 - w) v + w t) / 255
// rounded, w the pixel's weighted grey (255 less it when inverted), and the grey
// (30 red + 59 green + 11 blue) / 100 rounded: for every colour and tint these are the bytes
// the per-pixel form's doubles and floats round to (no quotient comes near a half).

#include "platform/win_types.h"

// The step on the first whole groups of sixteen of `width` pixels, `tint` blue, green, red;
// returns the pixels done (none where the processor has no AVX2).
int colour_tune_pixels_in_vectors(BYTE* bgr, int width, const int tint[3], bool invert);
