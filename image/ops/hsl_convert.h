#pragma once
// HSL as the colour operations use it: hue, saturation and lightness in 0..1 from bytes, and
// back to bytes through the hue sextant and chroma.

#include "platform/win_types.h"

struct HslColor {
    double h = 0;
    double s = 0;
    double l = 0;
};

HslColor rgb_to_hsl(BYTE red, BYTE green, BYTE blue);
// Saturation and lightness are not clamped here; each result byte is.
void hsl_to_rgb(const HslColor& hsl, BYTE* red, BYTE* green, BYTE* blue);
