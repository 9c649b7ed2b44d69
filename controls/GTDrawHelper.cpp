#include "controls/GTDrawHelper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFixedShift = 20;

BYTE FixedByte(long long value)
{
    return static_cast<BYTE>(value >> kFixedShift);
}

BYTE ComponentByte(double c)
{
    return static_cast<BYTE>(std::ceil(c * 255.0 - 0.5));
}

// One sextant's moving component: from `start`, `step` per pixel.
struct Ramp {
    long long start;
    long long step;
};

// The step that brings the last of `pixels` to (or just short of) the end. A sextant of one
// pixel has no step: it keeps its start value.
long long RampStep(double difference, int pixels)
{
    if (pixels < 2)
        return 0;
    return static_cast<long long>(difference / (pixels - 1));
}

// What red, green and blue take in each sextant: 0 the top value, 1 the low value, 2 the ramp.
constexpr int kSextantRoles[6][3] = {{0, 2, 1}, {2, 0, 1}, {1, 0, 2},
                                     {1, 2, 0}, {2, 1, 0}, {0, 1, 2}};

} // namespace

int GTDrawHelper::HsvToRgbComponents(double hue, double saturation, double value, double* red,
                                     double* green, double* blue)
{
    if (!(saturation >= 0.0 && saturation <= 1.0 && value >= 0.0 && value <= 1.0 &&
          hue >= 0.0 && hue <= 360.0))
        return -1;
    if (saturation == 0.0) {
        *red = *green = *blue = value;
        return 0;
    }
    const double h = (hue == 360.0 ? 0.0 : hue) / 60.0;
    const int i = static_cast<int>(h);
    const double f = h - i;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    const double table[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                {p, q, value}, {t, p, value}, {value, p, q}};
    const double* rgb = table[std::clamp(i, 0, 5)];
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
    return 0;
}

COLORREF GTDrawHelper::HsvToRgb(double hue, double saturation, double value)
{
    double r, g, b;
    if (HsvToRgbComponents(hue, saturation, value, &r, &g, &b) != 0)
        return 0;
    return RGB(ComponentByte(r), ComponentByte(g), ComponentByte(b));
}

int GTDrawHelper::RgbToHsv(double red, double green, double blue, double* hue, double* saturation,
                           double* value)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    if (min < 0.0 || max > 1.0 || std::isnan(red) || std::isnan(green) || std::isnan(blue))
        return -1;
    *value = max;
    *saturation = max == 0.0 ? 0.0 : (max - min) / max;
    if (*saturation == 0.0) {
        *hue = 0.0;
        return 0;
    }
    const double d = max - min;
    double h;
    if (red == max)
        h = (green - blue) / d;
    else if (green != max)
        h = (red - green) / d + 4.0;
    else
        h = (blue - red) / d + 2.0;
    *hue = h * 60.0;
    if (*hue < 0.0)
        *hue += 360.0;
    return 0;
}

void GTDrawHelper::RenderHueRow(BYTE* row, int width, double s, double v)
{
    if (width <= 0)
        return;
    // Out of range (or not a number) the row is drawn at the nearest end.
    s = s > 0.0 ? std::min(s, 1.0) : 0.0;
    v = v > 0.0 ? std::min(v, 1.0) : 0.0;
    const long long top = static_cast<long long>(static_cast<int>(v * 255.0)) << kFixedShift;
    const double lowReal = static_cast<double>(top) * (1.0 - s);
    const long long low = static_cast<long long>(lowReal);
    const double l = width / 6.0;

    BYTE* pixel = row;
    for (int k = 0; k < 6; ++k) {
        const int begin = static_cast<int>(k * l);
        const int end = k < 5 ? static_cast<int>((k + 1) * l) : static_cast<int>(6 * l + 0.1);
        const int pixels = end - begin;
        // Sextants 0, 2, 4 ramp up from low to top; 1, 3, 5 down from top to low.
        const bool rising = k % 2 == 0;
        const Ramp ramp = rising ? Ramp{low, RampStep(static_cast<double>(top - low), pixels)}
                                 : Ramp{top, RampStep(lowReal - static_cast<double>(top), pixels)};
        const int* roles = kSextantRoles[k];
        long long values[3] = {top, low, ramp.start};
        for (int i = 0; i < pixels; ++i, values[2] += ramp.step, pixel += 3) {
            pixel[0] = FixedByte(values[roles[2]]);
            pixel[1] = FixedByte(values[roles[1]]);
            pixel[2] = FixedByte(values[roles[0]]);
        }
    }
}
