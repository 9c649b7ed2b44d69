#pragma once
// CIE L*a*b* for the channel operations: CDibImage::ConvertRGBToLab stores L* in the red byte
// and a*, b* (centred on 127.5) in the green and blue bytes, each scaled to 0..255.

#include <array>

#include "platform/win_types.h"

// The linear light of each byte value, 0..1 (single-precision values).
const std::array<double, 256>& srgb_linear_table();
// A linear value times 255, rounded to single precision, through the sRGB transfer curve to
// a byte.
BYTE encode_srgb_scaled(float scaled);

// L, a and b of a colour, each 0..1 before clamping (a and b centred on 0.5).
void rgb_to_lab(int r, int g, int b, double* L, double* a, double* bStar);
// The colour of L, a and b given as 0..1 values (a and b centred on 0.5).
void lab_to_rgb(double L, double a, double bStar, BYTE* r, BYTE* g, BYTE* b);
