#pragma once
// Small colour functions of the image operations, on the 0..255 scale.

// The sRGB transfer function and its inverse.
float srgb_to_linear(float value);
float linear_to_srgb(float value);
// 0 when `zero` is set, else the Rec. 709 luminance of a blue, green, red pixel.
float luminance_709(int zero, const unsigned char* bgr);
