#pragma once
// The weighted grey of CDibImage::CreateGrayCopy eight pixels at a time: 0.30 red + 0.59 green
// + 0.11 blue in doubles, summed in that order and rounded through single precision as the
// per-pixel form does, so the bytes are the same.

#include "platform/win_types.h"

// The greys of `width` stored blue, green, red pixels into `grey`; false, with nothing done,
// where the processor has no 512-bit form.
bool grey_row_in_vectors(const BYTE* bgr, BYTE* grey, int width);
