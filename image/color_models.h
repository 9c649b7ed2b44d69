#pragma once
// Single-precision conversions between red, green, blue (each 0..1) and the hue-whiteness-
// blackness and hue-saturation-value models, and the random unit value colour effects draw.
// kUndefinedHue marks a grey, whose hue means nothing.

#include "platform/win_types.h"

inline constexpr float kUndefinedHue = -1.0f;

void rgb_to_hwb(float red, float green, float blue, float* hue, float* whiteness, float* blackness);
// Whiteness plus blackness above 1 gives the grey of whiteness / (whiteness + blackness).
void hwb_to_rgb(float hue, float whiteness, float blackness, float* red, float* green, float* blue);
void rgb_to_hsv(float red, float green, float blue, float* hue, float* saturation, float* value);
// Red, green and blue bytes (in that order) to hue, saturation and value, each 0..1; a grey
// has hue 0 and saturation 0.
void PixelToHsv(const BYTE rgb[3], double& hue, double& saturation, double& value);
void hsv_to_rgb(float hue, float saturation, float value, float* red, float* green, float* blue);

// A pseudo-random value from 0 to 1 in steps of 1/255, from the program's shared sequence.
float random_unit();
