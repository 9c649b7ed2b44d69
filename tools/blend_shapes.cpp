// How a position becomes a factor between 0 and 1 in each gradient shape, and the repeat
// functions applied to it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/blend_fill.h"

namespace {

// Measures a position from the start point and turns it into a ramp value. The linear, bilinear,
// radial and square factors count distance in units of `dist` and can run past 1, so a repeat
// function has to bring them back into range. The conical factors are clamped, and the shapeburst
// ones stay within 0 to 1 for map values in that range.
constexpr double kPi = std::numbers::pi;

// The offset (percent) holds the first part of the ramp at 0; at 100 the ramp is a step at 1.
double ramp_with_offset(double rat, double offset)
{
    const double o = offset / 100.0;
    if (rat < o)
        return 0.0;
    // Past the test above only ratios of 1 or more remain here, and the division below would be by
    // zero.
    if (o == 1.0)
        return rat >= 1.0 ? 1.0 : 0.0;
    // With offset 50 a ratio of 0.75 gives 0.5, and 1.5 gives 2.
    return (rat - o) / (1.0 - o);
}

// Angles of the axis and of the point, measured alike (x first).
void angles(const double* axis, double rx, double ry, double* a0, double* a1)
{
    *a0 = std::atan2(axis[0], axis[1]) + kPi;
    *a1 = std::atan2(rx, ry) + kPi;
}

} // namespace

double blend_calc_linear_factor(double dist, const double* axis, double offset, double rx,
                                double ry)
{
    if (dist == 0.0)
        return 0.0;
    return ramp_with_offset((axis[0] * rx + axis[1] * ry) / dist, offset);
}

double blend_calc_bilinear_factor(double dist, const double* axis, double offset, double rx,
                                  double ry)
{
    if (dist == 0.0)
        return 0.0;
    const double rat = (axis[0] * rx + axis[1] * ry) / dist;
    const double o = offset / 100.0;
    if (std::fabs(rat) < o)
        return 0.0;
    if (o == 1.0)
        return rat >= 1.0 ? 1.0 : 0.0;
    // The ramp mirrors about the start: with offset 50, ratios 0.75 and -0.75 both give 0.5.
    return (std::fabs(rat) - o) / (1.0 - o);
}

double blend_calc_radial_factor(double dist, double offset, double rx, double ry)
{
    if (dist == 0.0)
        return 0.0;
    return ramp_with_offset(std::sqrt(rx * rx + ry * ry) / dist, offset);
}

double blend_calc_square_factor(double dist, double offset, double rx, double ry)
{
    if (dist == 0.0)
        return 0.0;
    return ramp_with_offset(std::max(std::fabs(rx), std::fabs(ry)) / dist, offset);
}

double blend_calc_conical_sym_factor(double dist, const double* axis, double offset, double rx,
                                     double ry)
{
    if (dist == 0.0)
        return 0.0;
    if (rx == 0.0 && ry == 0.0)
        return 0.5;
    const double r = std::sqrt(rx * rx + ry * ry);
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const double c = std::clamp(axis[0] * (rx / r) + axis[1] * (ry / r), -1.0, 1.0);
    // The direction opposite the axis gives 1. Offset 10 squares the value, so a right angle gives
    // 0.25 instead of 0.5.
    return std::clamp(std::pow(std::acos(c) / kPi, offset / 10.0 + 1.0), 0.0, 1.0);
}

double blend_calc_conical_asym_factor(double dist, const double* axis, double offset, double rx,
                                      double ry)
{
    if (dist == 0.0)
        return 0.0;
    if (rx == 0.0 && ry == 0.0)
        return 0.5;
    double a0, a1;
    angles(axis, rx, ry, &a0, &a1);
    double a = a1 - a0;
    if (a < 0)
        a += 2 * kPi;
    return std::clamp(std::pow(a / (2 * kPi), offset / 10.0 + 1.0), 0.0, 1.0);
}

double blend_calc_spiral_factor(double dist, const double* axis, double offset, double rx,
                                double ry, bool clockwise)
{
    if (dist == 0.0)
        return 0.0;
    if (rx == 0.0 && ry == 0.0)
        return 0.5;
    double a0, a1;
    angles(axis, rx, ry, &a0, &a1);
    double a = clockwise ? a1 - a0 : a0 - a1;
    if (a < 0)
        a += 2 * kPi;
    // At offset 0, a quarter turn at 0.9 of `dist` sums to 1.15 and wraps to 0.15.
    return std::fmod(a / (2 * kPi) + std::sqrt(rx * rx + ry * ry) / dist + offset, 1.0);
}

double blend_calc_shapeburst_angular_factor(double value)
{
    return 1.0 - value;
}

double blend_calc_shapeburst_spherical_factor(double value)
{
    // Halfway in, 0.5 gives about 0.29, where the angular shape gives 0.5.
    return 1.0 - std::sin(value * kPi / 2);
}

double blend_calc_shapeburst_dimpled_factor(double value)
{
    return std::cos(value * kPi / 2);
}

double blend_repeat_none(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

double blend_repeat_sawtooth(double value)
{
    // 1.25 gives 0.25 and -0.25 gives 0.75; exactly 1 starts over at 0.
    return value >= 0 ? std::fmod(value, 1.0) : 1.0 - std::fmod(-value, 1.0);
}

double blend_repeat_triangular(double value)
{
    const double v = std::fabs(value);
    const double frac = std::fmod(v, 1.0);
    // An odd whole part runs backwards: 1.25 gives 0.75, while 2.25 gives 0.25.
    return static_cast<long long>(v) % 2 ? 1.0 - frac : frac;
}
