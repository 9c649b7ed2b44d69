/*
 * Weighting curves for the resampler: each function maps a signed distance to a weight, and all
 * but the plain sinc drop to zero beyond a fixed distance.
 */
#include <cmath>

#include "image/dib_resize.h"

namespace {

// The kernels' own approximation of pi; sinc and Lanczos weights depend on it.
constexpr double kSincPi = 3.141592;

} // namespace

double filter_hermite(double x)
{
    const double a = std::fabs(x);
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}

double filter_box(double x)
{
    // Open at one end, so of two samples at -0.5 and 0.5 only one counts.
    return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
}

double filter_triangle(double x)
{
    const double a = std::fabs(x);
    return a < 1.0 ? 1.0 - a : 0.0;
}

double filter_bell(double x)
{
    const double a = std::fabs(x);
    if (a < 0.5)
        return 0.75 - x * x;
    if (a < 1.5)
        return 0.5 * (a - 1.5) * (a - 1.5);
    return 0.0;
}

double filter_bspline(double x)
{
    const double a = std::fabs(x);
    if (a < 1.0)
        return 0.5 * a * a * a - x * x + 2.0 / 3.0;
    if (a < 2.0)
        return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0;
    return 0.0;
}

double filter_sinc(double x)
{
    // The quotient below would be 0 / 0 here; 1 is its limit.
    if (x == 0.0)
        return 1.0;
    return std::sin(kSincPi * x) / (kSincPi * x);
}

double filter_lanczos3(double x)
{
    return std::fabs(x) < 3.0 ? filter_sinc(x) * filter_sinc(x / 3.0) : 0.0;
}

double filter_mitchell(double x)
{
    const double a = std::fabs(x);
    if (a < 1.0)
        return (7.0 * a * a * a - 12.0 * x * x + 16.0 / 3.0) / 6.0;
    // Both pieces give 1/18 at distance 1, so the curve has no step; this one dips below zero
    // before ending at 2.
    if (a < 2.0)
        return (-(7.0 / 3.0) * a * a * a + 12.0 * x * x - 20.0 * a + 32.0 / 3.0) / 6.0;
    return 0.0;
}
