#pragma once
// One row of CDibImage::BlendWith: the blend of two 24-bit rows by the four numbers each pair
// of alpha values gives, sixteen pixels at a time where the processor has 512-bit vectors
// with byte permutes, with the same single-precision operations in the same order.

#include "platform/win_types.h"

// What a pixel's blend takes from its alpha pair.
struct BlendTerms {
    float a, b, factor, keep;
};

// d[c] = clamp_to_byte(t.factor * (t.a * s[c] + t.b * d[c]) * t.keep / 255) for each colour
// byte, t = terms[256 * source alpha + target alpha], 255 standing for a missing plane.
// `vectors` false keeps to the plain loop (for the tests).
void BlendRow(const BYTE* s, const BYTE* sAlpha, BYTE* d, const BYTE* dAlpha, int width,
              const BlendTerms* terms, bool vectors = true);
