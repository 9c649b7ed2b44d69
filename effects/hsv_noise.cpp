/*
 * Adds random hue, saturation and value shifts to 24-bit pixels, with distances taken from one
 * global settings object. The image routine hands its rows to the vector form first and falls back
 * to the pixel loop when that declines. Both take their draws from the same shared random
 * sequence, so the order and number of draws per pixel must stay matched between them.
 */
#include "effects/hsv_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effects/hsv_noise_vectors.h"
#include "image/DibImage.h"
#include "pixel/color.h"
#include "platform/crt_random.h"
#include "res/effect_strings.h"

HsvNoiseSettings g_hsvNoiseSettings;

double rand_unit()
{
    return crt_rand() / 32767.0;
}

int noise_randomize_value(int value, int min, int max, bool wrap, int distance)
{
    const int steps = max - min + 1;
    double u = rand_unit();
    // Each further draw pulls the amount towards 0; a holdness of 1 or less still takes one draw.
    for (int i = 1; i < g_hsvNoiseSettings.holdness; ++i)
        u = std::min(u, rand_unit());
    const double sign = rand_unit() < 0.5 ? -1.0 : 1.0;
    // The remainder keeps the shift below one full range, so a single wrap is enough: hue 350
    // moved by 20 gives 370, then 10.
    double t = value + sign * std::fmod(distance * u, steps);
    if (t < min)
        t = wrap ? t + steps : min;
    else if (t > max)
        t = wrap ? t - steps : max;
    // The cast truncates towards zero: a hue of 359.3 wraps to -0.7 and ends as 0, not -1.
    return static_cast<int>(t + 0.5);
}

void hsv_noise_pixel(int& red, int& green, int& blue)
{
    const HsvNoiseSettings& s = g_hsvNoiseSettings;
    int h = red, sat = green, v = blue;
    color_rgb_to_hsv_int360(h, sat, v);
    if (s.hueDistance > 0 && sat > 0)
        h = noise_randomize_value(h, 0, 359, true, s.hueDistance);
    if (s.saturationDistance > 0) {
        // A grey pixel has no hue to keep: it takes a random one.
        if (sat == 0)
            h = crt_rand() * 360 / 32767;
        sat = noise_randomize_value(sat, 0, 255, false, s.saturationDistance);
    }
    if (s.valueDistance > 0)
        v = noise_randomize_value(v, 0, 255, false, s.valueDistance);

    // Converted in copies, as h, sat and v are still needed for the comparison.
    int r = h, g = sat, b = v;
    color_hsv_to_rgb_int360(r, g, b);
    int h2 = r, s2 = g, v2 = b;
    color_rgb_to_hsv_int360(h2, s2, v2);
    if (std::abs(h2 - h) > s.hueDistance || std::abs(s2 - sat) > s.saturationDistance ||
        std::abs(v2 - v) > s.valueDistance)
        return;
    red = r;
    green = g;
    blue = b;
}

void hsv_noise_pixel_bytes(BYTE* bgr)
{
    int r = bgr[2], g = bgr[1], b = bgr[0];
    hsv_noise_pixel(r, g, b);
    bgr[0] = static_cast<BYTE>(b);
    bgr[1] = static_cast<BYTE>(g);
    bgr[2] = static_cast<BYTE>(r);
}

void hsv_noise_image(CDibImage* image, CImageDoc* doc, BOOL withUndo)
{
    if (!image || image->GetBitCount() != 24)
        return;
    int x1, y1, x2, y2;
    image->GetSelectionBounds(doc, &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1)
        return;
    if (withUndo)
        image->SaveUndo(IDS_STYLE_ADD_NOISE, TRUE, RECT{});
    BYTE* bits = image->GetBits();
    if (!bits)
        return;
    BYTE* first = image->GetPixelPtr(x1, y1, bits);
    // Signed, since rows may run backwards in memory; a single row has no next one to measure.
    const std::ptrdiff_t stride = y2 - y1 > 1 ? image->GetPixelPtr(x1, y1 + 1, bits) - first : 0;
    // A refusal comes before any pixel or draw is touched.
    if (!hsv_noise_rows_in_vectors(first, stride, x2 - x1, y2 - y1, g_hsvNoiseSettings)) {
        for (int y = y1; y < y2; ++y) {
            BYTE* pixel = image->GetPixelPtr(x1, y, bits);
            for (int x = x1; x < x2; ++x, pixel += 3)
                hsv_noise_pixel_bytes(pixel);
        }
    }
    GlobalUnlock(image->GetHandle());
    image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
}
