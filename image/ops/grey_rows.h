#pragma once
// The weighted grey of CDibImage::CreateGrayCopy for a row of stored blue, green, red pixels:
// 0.30 red + 0.59 green + 0.11 blue in doubles, summed in that order and rounded through
// single precision. Eight pixels at a time where the processor has 512-bit vectors, four
// with AVX2, in the same arithmetic, so the bytes are the same either way.

#include "platform/win_types.h"

// The greys of `width` pixels at `bgr` into `grey`.
void weighted_grey_row(const BYTE* bgr, BYTE* grey, int width);

// The same in vector lanes only; false, with nothing done, where the processor has no such
// vectors.
bool weighted_grey_row_in_vectors(const BYTE* bgr, BYTE* grey, int width);

// The intensity of the histograms and the grayscale mean for a row: 0.212656 red + 0.715158
// green + 0.072186 blue, every product and sum in single precision, clamped and rounded to a
// byte. Eight pixels at a time with AVX2, in the same arithmetic.
void intensity_row(const BYTE* bgr, BYTE* intensity, int width);
