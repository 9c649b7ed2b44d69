// Operations that combine a pixel's channels: the S-curve contrast on HSB brightness and the
// 3x3 channel mixer.

#include <algorithm>
#include <cmath>

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/hsl_hsb_rows.h"
#include "image/ops/selection_walk.h"
#include "platform/progress.h"

// Reworks pixels where a channel's new value depends on the other channels too. EnhanceContrast
// prepares one curve value per level, then takes each pixel to hue, saturation and brightness and
// back with the curve's value as its brightness; contrast_row_in_vectors is offered every row
// first, and the two converters here serve the rows it declines. MixChannels instead writes each
// channel as a weighted sum of all three, within the selection's bounds. Pixels lie in memory as
// blue, green, red, so p[2] is red throughout.
void rgb_to_hsb(int r, int g, int b, double* hue, double* saturation, double* brightness)
{
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    *hue = *saturation = *brightness = 0;
    if (max == 0)
        return;
    *brightness = max / 255.0;
    // Held as a double so that the quotients below are not integer divisions.
    const double d = max - min;
    *saturation = d / max;
    // Greys leave with hue and saturation 0, before d = 0 would be divided by.
    if (max == min)
        return;
    double h;
    // Hue is counted in sixths of the circle, red at 0, green at 2 and blue at 4. For (255, 0,
    // 128) h is -0.502, a sixth of that is -0.084, and the wrap below makes it 0.916.
    if (r == max)
        h = (g - b) / d;
    else if (g == max)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    *hue = h < 0 ? h + 1 : h;
}

void hsb_to_rgb(double hue, double saturation, double brightness, BYTE* r, BYTE* g, BYTE* b)
{
    const auto byte = [](double v) { return clamp_to_byte(float(255 * v)); };
    if (saturation == 0) {
        *r = *g = *b = byte(brightness);
        return;
    }
    // Only the fraction of the hue counts. The whole part of h picks the sector and f is the place
    // within it: hue 0.5 gives h = 3 and f = 0, so full saturation yields green = blue = v, cyan.
    const double h = 6 * (hue - std::floor(hue));
    const double f = h - std::floor(h);
    const double v = brightness;
    const double p = v * (1 - saturation);
    const double q = v * (1 - saturation * f);
    const double t = v * (1 - saturation * (1 - f));
    double red, green, blue;
    switch (static_cast<int>(h)) {
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = t; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = t, green = p, blue = v; break;
    case 5: red = v, green = p, blue = q; break;
    default: red = v, green = t, blue = p; break;
    }
    *r = byte(red);
    *g = byte(green);
    *b = byte(blue);
}

BOOL CDibImage::EnhanceContrast(BOOL increase)
{
    if (op_channels(*this) != 3)
        return FALSE;
    // The new brightness depends only on the largest channel: one curve value per level.
    const double strength = increase ? 0.5 : -0.5;
    double curve[256];
    for (int level = 0; level < 256; ++level) {
        const double b = level / 255.0;
        // Goes half the way towards a sine S-curve, or as far away from it when contrast is
        // lowered. Level 64 (0.251) has 0.148 on the S-curve, so it moves to 0.199 or to 0.303.
        const double moved = b + (0.5 * (std::sin((b - 0.5) * 3.141592) + 1) - b) * strength;
        curve[level] = std::clamp(moved, 0.0, 1.0);
    }
    const int width = m_nWidth;
    return for_each_row(*this, nullptr, [&](BYTE* row, int) {
        if (contrast_row_in_vectors(row, width, curve))
            return;
        for (BYTE* p = row; p < row + 3 * width; p += 3) {
            double h, s, b;
            rgb_to_hsb(p[2], p[1], p[0], &h, &s, &b);
            hsb_to_rgb(h, s, curve[std::max({p[0], p[1], p[2]})], &p[2], &p[1], &p[0]);
        }
    });
}

BOOL CDibImage::MixChannels(CImageDoc* doc, CProgressCtrl* progress, double redR, double redG,
                            double redB, double greenR, double greenG, double greenB,
                            double blueR, double blueG, double blueB)
{
    // The mixer reads three colour bytes per pixel; a weight that is not finite is refused.
    if (op_channels(*this) != 3)
        return FALSE;
    for (double weight : {redR, redG, redB, greenR, greenG, greenB, blueR, blueG, blueB})
        if (!std::isfinite(weight))
            return FALSE;
    int left, top, right, bottom;
    GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return FALSE;
    LockedBits bits(*this);
    if (!bits)
        return FALSE;
    if (progress) {
        progress->SetRange(0, width * height);
        progress->SetPos(0);
    }
    const auto mix = [](double gR, double gG, double gB, int r, int g, int b) {
        // Clamping comes before the cast, which drops the fraction: 127.5 is stored as 127.
        return static_cast<BYTE>(std::clamp(gR * r + gG * g + gB * b, 0.0, 255.0));
    };
    for (int y = 0; y < height; ++y) {
        BYTE* p = bits.Row(top + y) + 3 * left;
        for (int x = 0; x < width; ++x, p += 3) {
            // All three bytes are read before the first is written, since every sum needs the old
            // values.
            const int r = p[2];
            const int g = p[1];
            const int b = p[0];
            p[2] = mix(redR, redG, redB, r, g, b);
            p[1] = mix(greenR, greenG, greenB, r, g, b);
            p[0] = mix(blueR, blueG, blueB, r, g, b);
        }
        if (progress && (y + 1) % 16 == 0)
            progress->SetPos((y + 1) * width);
    }
    if (progress)
        progress->SetPos(0);
    invalidate_unless_preview(this, doc, left, top, right, bottom);
    return TRUE;
}
