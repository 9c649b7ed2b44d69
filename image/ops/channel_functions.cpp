// Channel functions: a parametric curve (ApplyFunction), an arithmetic operator
// (EvaluateChannels) or noise (AddNoiseChannels) applied to the selected channels of a 24-bit
// image. The first two depend on the value only, so each becomes a table before the rows.

#include "image/ops/channel_functions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/noise_ops.h"
#include "image/ops/op_frame.h"

namespace {

// The constants the curves were tuned with, not 2 pi and pi to full precision.
constexpr double kTwoPi = 6.283184;
constexpr double kPi = 3.141592;

// The fallback applies index by index, so a caller may leave out trailing parameters or pass no
// list at all.
double parameter(int count, const double* parameters, int index, double fallback)
{
    return parameters && index < count ? parameters[index] : fallback;
}

// value + 0.5 truncated, saturated to the int range.
int rounded_int(double value)
{
    // The cast truncates towards zero, so 2.5 becomes 3 but -2.5 becomes -2.
    const double r = value + 0.5;
    // Negated so that a NaN, which fails every ordered comparison, returns here too and never
    // reaches the cast, where its result would be undefined.
    if (!(r > double(INT_MIN)))
        return INT_MIN;
    if (r >= double(INT_MAX))
        return INT_MAX;
    return int(r);
}

} // namespace

// Both x and the result are on a scale where 1 stands for 255. The result is not limited to 0..1;
// ApplyFunction clamps it after scaling. An unknown type gives 0 for every x.
double channel_function_value(int functionType, int parameterCount, const double* parameters,
                              double x)
{
    auto p = [&](int index, double fallback) {
        return parameter(parameterCount, parameters, index, fallback);
    };
    switch (functionType) {
    case kChannelFunctionPolynomial: {
        // Horner's scheme with the highest power first: 2, 3, 1 stand for 2x² + 3x + 1, and at x =
        // 0.5 y runs 2, 4, 3. An empty list gives 0.
        float y = 0;
        for (int i = 0; parameters && i < parameterCount; ++i)
            y = float(y * x + parameters[i]);
        return y;
    }
    case kChannelFunctionSinusoid:
        // In order, the parameters are frequency, phase in degrees, amplitude and bias. The
        // defaults give one full wave, with 1 at x = 0.25 and 0 at x = 0.75.
        return p(3, 0.5) + p(2, 0.5) * std::sin(kTwoPi * (p(0, 1) * x + p(1, 0) / 360));
    case kChannelFunctionArcsin: {
        // In order, the parameters are width, centre, range and bias. With the defaults, x = 0.75
        // gives c = 0.5 and a result of 0.667.
        const float c = float(2 / p(0, 1) * (x - p(1, 0.5)));
        const double range = p(2, 1);
        const double bias = p(3, 0.5);
        // Outside the width the curve holds its end values; asin has no result beyond -1 and 1.
        if (c <= -1)
            return bias - range / 2;
        if (c >= 1)
            return bias + range / 2;
        return bias + std::asin(c) * range / kPi;
    }
    case kChannelFunctionArctan:
        // Slope, centre, range and bias, in that order. The curve nears bias ± range / 2 without
        // reaching it: the defaults give about 0.82 at x = 1.
        return p(3, 0.5) + std::atan(p(0, 1) * kPi * (x - p(1, 0.5))) * p(2, 1) / kPi;
    default:
        return 0;
    }
}

// Takes a channel value c of 0..255 and the operand v. The result may leave the byte range, and
// EvaluateChannels clamps it. Bitwise operators and shifts use the integers ci and n, the others
// the doubles; an unlisted operator gives 0.
float evaluate_value(int op, double c, double v)
{
    const int n = rounded_int(v);
    const int ci = int(c);
    switch (op) {
    case kEvaluateAdd:
    case 27:
    case 30:
    case 31:
        return float(c + v);
    case kEvaluateAnd:
        return float(ci & n);
    case kEvaluateDivide:
        // A divisor of 0 leaves the value as it was.
        return float(v == 0 ? c : c / v);
    case kEvaluateLeftShift:
        // Counts of 32 and more wrap, as the processor's shift does.
        return float(std::uint32_t(ci) << (n & 31));
    case kEvaluateMax:
        return float(std::max(c, v));
    case kEvaluateMin:
        return float(std::min(c, v));
    case kEvaluateMultiply:
        return float(c * v);
    case kEvaluateOr:
        return float(ci | n);
    case kEvaluateRightShift:
        return float(std::uint32_t(ci) >> (n & 31));
    case kEvaluateSet:
        return float(v);
    case kEvaluateSubtract:
        return float(c - v);
    case kEvaluateXor:
        return float(ci ^ n);
    case kEvaluatePow:
        // The power is taken of the value as a fraction of 255, so 255 stays put: with v = 2, 64
        // becomes about 16.
        return float(255 * std::pow(c / 255, v));
    case kEvaluateLog:
        // Dividing by log(v + 1) keeps 255 at 255; with v = 1, 128 rises to about 149.6.
        return c / 255 < 1e-6 ? 0.0f : float(255 * std::log(v / 255 * c + 1) / std::log(v + 1));
    case kEvaluateThreshold:
        return c > v ? 255.0f : 0.0f;
    case kEvaluateThresholdBlack:
        return c > v ? float(c) : 0.0f;
    case kEvaluateThresholdWhite:
        return c > v ? 255.0f : float(c);
    case kEvaluateCosine:
        // v is the number of full waves across 0..255, and the wave's -1..1 is moved to 0..255.
        return float(255 * (0.5 * std::cos(c * (kTwoPi / 255) * v) + 0.5));
    case kEvaluateSine:
        return float(255 * (0.5 * std::sin(c * (kTwoPi / 255) * v) + 0.5));
    case kEvaluateAddModulus: {
        const double s = c + v;
        // Wraps into 0..256 instead of saturating: 200 + 100 gives 44. The floor makes negative
        // sums wrap upwards, so 10 - 30 gives 236.
        return float(s - 256 * std::floor(s / 256));
    }
    case kEvaluateAbsolute:
        return float(std::fabs(c + v));
    case kEvaluateExponential:
        return float(255 * std::exp(v / 255 * c));
    default:
        return 0;
    }
}

BOOL CDibImage::ApplyFunction(CDibImage*, CProgressCtrl* progress, unsigned channels,
                              int functionType, int parameterCount, const double* parameters)
{
    if (op_channels(*this) != 3)
        return FALSE;
    ByteMap map;
    for (int v = 0; v < 256; ++v)
        map[v] = clamp_to_byte(float(
            255 * channel_function_value(functionType, parameterCount, parameters, v / 255.0)));
    return map_channels(*this, select_channels(channels, &map), progress);
}

BOOL CDibImage::EvaluateChannels(CDibImage*, CProgressCtrl* progress, unsigned channels, int op,
                                 double value)
{
    if (op_channels(*this) != 3)
        return FALSE;
    ByteMap colour;
    ByteMap alpha;
    for (int v = 0; v < 256; ++v) {
        colour[v] = clamp_to_byte(evaluate_value(op, v, value));
        // Alpha is evaluated as an opacity.
        alpha[v] = BYTE(255 - clamp_to_byte(evaluate_value(op, 255 - v, value)));
    }
    // Blue answers to its own flag only here.
    ChannelMaps maps = select_channels(channels & ~kChannelGrey, &colour);
    // select_channels has pointed alpha at the colour table, so a selected alpha is switched to
    // its own. Adding 10 to an alpha byte of 100 works on 155 and stores 255 - 165 = 90.
    if (maps.alpha)
        maps.alpha = &alpha;
    return map_channels(*this, maps, progress);
}

BOOL CDibImage::AddNoiseChannels(CDibImage*, CProgressCtrl* progress, unsigned channels,
                                 int noiseType, BOOL grey)
{
    if (op_channels(*this) != 3)
        return FALSE;
    // Noise is drawn anew on each call, so equal bytes may come out different and no table can
    // replace the calls.
    auto noisy = [noiseType](BYTE v) {
        return clamp_to_byte(float(noise_value_raw(v, noiseType, 1.0f)));
    };
    const bool red = channels & kChannelRed;
    const bool green = channels & kChannelGreen;
    const bool blue = channels & kChannelBlue;
    const bool alpha = channels & kChannelAlpha;
    const int width = m_nWidth;
    // The draws follow the pixels in order: red, green, blue, then alpha.
    return for_each_row(*this, progress, [&](BYTE* row, int y) {
        BYTE* a = GetAlphaPtr(0, y);
        for (int x = 0; x < width; ++x, row += 3) {
            if (red)
                row[2] = noisy(row[2]);
            // Grey copies the red byte, noisy only if red is selected, to the other two. The green
            // and blue flags then have no effect and make no draws.
            if (grey) {
                row[1] = row[0] = row[2];
            } else {
                if (green)
                    row[1] = noisy(row[1]);
                if (blue)
                    row[0] = noisy(row[0]);
            }
            if (alpha && a)
                a[x] = noisy(a[x]);
        }
    });
}
