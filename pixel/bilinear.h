#pragma once
// Sampling between four neighbouring values. Only the fractional parts of x and y matter
// (negative positions wrap into [0, 1)). Corners come as top-left, top-right, bottom-left,
// bottom-right. The integer forms truncate toward zero and keep the low bits: no rounding,
// no clamping.

#include <cstdint>

#include "pixel/color.h"

double bilinear_interpolate(double x, double y, const double values[4]);
std::uint8_t bilinear_interpolate_u8(double x, double y, const std::uint8_t values[4]);
std::uint16_t bilinear_interpolate_u16(double x, double y, const std::uint16_t values[4]);
std::uint32_t bilinear_interpolate_u32(double x, double y, const std::uint32_t values[4]);
// Each component interpolated on its own, alpha too.
ColorRGBA bilinear_interpolate_rgb(double x, double y, const ColorRGBA values[4]);
// Colour weighted by alpha, so transparent corners lend no colour; all-transparent gives 0.
ColorRGBA bilinear_interpolate_rgba(double x, double y, const ColorRGBA values[4]);
// Interleaved pixels of `bpp` bytes; with alpha it is the last byte, and a result whose alpha
// truncates to 0 leaves dest's colour bytes as they were.
void bilinear_interpolate_pixels(std::uint8_t* dest, double x, double y, int bpp, bool hasAlpha,
                                 const std::uint8_t* const pixels[4]);
