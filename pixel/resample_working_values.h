#pragma once
// The working values of the filtering resamplers: four floats a pixel, its colour bytes
// premultiplied by alpha (colour x (alpha / 255)) and then its alpha, or without alpha its
// colour bytes and zeros.

#include "platform/win_types.h"

// `count` pixels of `colours` colour bytes, `step` apart, and their alpha bytes `alphaStep`
// apart (null without alpha) as working values. Every form gives the same floats: each value
// is one product of two correctly rounded floats.
void resample_working_values(const BYTE* in, int step, const BYTE* alpha, int alphaStep,
                             int colours, int count, float* values);
