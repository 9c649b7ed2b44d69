// Tints and HSL changes of 24-bit images: moving channels towards a target, shifting hue,
// saturation and lightness, and a luminance-weighted colour tint.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/grey_rows.h"
#include "image/ops/hsl_convert.h"
#include "image/ops/hsl_hsb_rows.h"
#include "image/ops/op_frame.h"
#include "image/ops/tint_rows.h"

HslColor rgb_to_hsl(BYTE red, BYTE green, BYTE blue)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    HslColor hsl;
    hsl.l = (max + min) / 2;
    const double d = max - min;
    if (d <= 0)
        return hsl;
    if (r == max)
        hsl.h = (g - b) / d + (g < b ? 6 : 0);
    else if (g == max)
        hsl.h = (b - r) / d + 2;
    else
        hsl.h = (r - g) / d + 4;
    hsl.h *= 1.0 / 6;
    hsl.s = hsl.l <= 0.5 ? d / (2 * hsl.l) : d / (2 - 2 * hsl.l);
    return hsl;
}

void hsl_to_rgb(const HslColor& hsl, BYTE* red, BYTE* green, BYTE* blue)
{
    const double hue = 360 * hsl.h;
    const double e = (hue - std::floor(hue / 360) * 360) / 60;
    const double f = std::fabs(e - 2 * std::floor(e / 2) - 1);
    const double c = hsl.l <= 0.5 ? 2 * hsl.l * hsl.s : hsl.s * (2 - 2 * hsl.l);
    const double m = hsl.l - c / 2;
    const double x = (1 - f) * c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(std::floor(e))) {
    case 0: r = c + m, g = x + m, b = m; break;
    case 1: r = x + m, g = c + m, b = m; break;
    case 2: r = m, g = c + m, b = x + m; break;
    case 3: r = m, g = x + m, b = c + m; break;
    case 4: r = x + m, g = m, b = c + m; break;
    case 5: r = c + m, g = m, b = x + m; break;
    default: break;
    }
    *red = clamp_to_byte(float(255 * r));
    *green = clamp_to_byte(float(255 * g));
    *blue = clamp_to_byte(float(255 * b));
}

namespace {

// v moved `percent` of the way towards `target`, the quotient in single precision.
BYTE towards(int v, int percent, int target)
{
    // In doubles, which hold every product of two ints that the tints pass exactly.
    return clamp_to_byte(
        float((double(v) * (100.0 - percent) + double(percent) * target) / 100));
}

} // namespace

BOOL CDibImage::Colorize(int percentRed, int percentGreen, int percentBlue, int percentAlpha,
                         int targetRed, int targetGreen, int targetBlue, int targetAlpha)
{
    if (op_channels(*this) != 3)
        return FALSE;
    if (!HasAlpha() && targetAlpha != 255)
        CreateAlpha(255);
    const int width = m_nWidth;
    return for_each_row(*this, nullptr, [&](BYTE* row, int y) {
        for (BYTE* p = row; p < row + 3 * width; p += 3) {
            p[2] = towards(p[2], percentRed, targetRed);
            p[1] = towards(p[1], percentGreen, targetGreen);
            p[0] = towards(p[0], percentBlue, targetBlue);
        }
        if (BYTE* alpha = GetAlphaPtr(0, y))
            for (BYTE* a = alpha; a < alpha + width; ++a)
                *a = towards(*a, percentAlpha, targetAlpha);
    });
}

BOOL CDibImage::AdjustHSL(double hue, double saturation, double lightness)
{
    if (op_channels(*this) != 3 || !std::isfinite(hue) || !std::isfinite(saturation) ||
        !std::isfinite(lightness))
        return FALSE;
    double hueShift = (hue * 0.01 - 1) * 0.5;
    // Whole turns are taken off a shift beyond one turn first, so that bringing each hue
    // back into 0..1 takes one step.
    if (std::fabs(hueShift) > 1)
        hueShift -= std::floor(hueShift);
    const int width = m_nWidth;
    return for_each_row(*this, nullptr, [&](BYTE* row, int) {
        if (adjust_hsl_row_in_vectors(row, width, hueShift, saturation * 0.01, lightness * 0.01))
            return;
        for (BYTE* p = row; p < row + 3 * width; p += 3) {
            HslColor hsl = rgb_to_hsl(p[2], p[1], p[0]);
            hsl.h += hueShift;
            while (hsl.h < 0)
                hsl.h += 1;
            while (hsl.h >= 1)
                hsl.h -= 1;
            hsl.s *= saturation * 0.01;
            hsl.l *= lightness * 0.01;
            hsl_to_rgb(hsl, &p[2], &p[1], &p[0]);
        }
    });
}

BOOL CDibImage::ColorTune(CProgressCtrl* progress, COLORREF color, int /*amount*/, BOOL invert)
{
    // Three bytes per pixel are stepped through below.
    if (op_channels(*this) != 3)
        return FALSE;
    const int tint[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    // The weight of a pixel is its grey (CreateGrayCopy's), inverted when asked. A channel's
    // new byte depends only on its old byte and the pixel's grey: every result is worked out
    // once and looked up, 256 x 256 bytes a channel.
    std::vector<BYTE> tinted(3 * 256 * 256);
    for (int c = 0; c < 3; ++c)
        for (int grey = 0; grey < 256; ++grey) {
            const int w = invert ? 255 - grey : grey;
            for (int v = 0; v < 256; ++v)
                tinted[(c * 256 + grey) * 256 + v] =
                    clamp_to_byte(float(double((255 - w) * v + w * tint[c]) / 255));
        }
    const int width = m_nWidth;
    std::vector<BYTE> greys(width);
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        const int done = colour_tune_pixels_in_vectors(row, width, tint, invert != FALSE);
        // Each row's greys are taken before the row changes, as a grey copy of the whole
        // image would hold them.
        weighted_grey_row(row + 3 * done, greys.data(), width - done);
        const BYTE* grey = greys.data();
        for (BYTE* p = row + 3 * done; p < row + 3 * width; p += 3, ++grey) {
            const BYTE* byGrey = &tinted[*grey * 256];
            for (int c = 0; c < 3; ++c)
                p[c] = byGrey[c * 256 * 256 + p[c]];
        }
    });
}
