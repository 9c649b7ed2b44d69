/*
 * Converts colours between red, green, blue and two hue models. Both forward conversions share
 * hue_in_sixths and both inverse ones share spread_hue, so hue runs from 0 to 6 in either model. A
 * grey leaves with kUndefinedHue, which the inverse functions test before they reach spread_hue.
 */
#include "image/color_models.h"

#include <algorithm>
#include <cmath>

#include "platform/crt_random.h"

namespace {

// Hue in sixths from the channel that is largest and the spread of the three.
float hue_in_sixths(float red, float green, float blue, float max, float min)
{
    // Callers rule out max == min first, so the span is not zero here.
    const float span = max - min;
    float hue;
    if (red == max)
        hue = (green - blue) / span;
    else if (green == max)
        hue = 2.0f + (blue - red) / span;
    else
        hue = 4.0f + (red - green) / span;
    // Only the red branch can fall below zero: red 1, green 0, blue 0.5 gives -0.5, which wraps to
    // 5.5.
    return hue < 0.0f ? hue + 6.0f : hue;
}

// Red, green, blue of a fully saturated hue between `low` and `high`.
void spread_hue(float hue, float low, float high, float* red, float* green, float* blue)
{
    const float sector = std::floor(hue);
    const float f = hue - sector;
    const float rising = low + f * (high - low);
    const float falling = high - f * (high - low);
    // The remainder sends a hue of exactly 6 back to sector 0. Hue 1.25 between 0.2 and 1 lands in
    // sector 1, with red falling to 0.8.
    switch (int(sector) % 6) {
    case 0:
        *red = high, *green = rising, *blue = low;
        break;
    case 1:
        *red = falling, *green = high, *blue = low;
        break;
    case 2:
        *red = low, *green = high, *blue = rising;
        break;
    case 3:
        *red = low, *green = falling, *blue = high;
        break;
    case 4:
        *red = rising, *green = low, *blue = high;
        break;
    default:
        *red = high, *green = low, *blue = falling;
        break;
    }
}

} // namespace

void rgb_to_hwb(float red, float green, float blue, float* hue, float* whiteness, float* blackness)
{
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    *whiteness = min;
    *blackness = 1.0f - max;
    *hue = max == min ? kUndefinedHue : hue_in_sixths(red, green, blue, max, min);
}

void hwb_to_rgb(float hue, float whiteness, float blackness, float* red, float* green, float* blue)
{
    const float total = whiteness + blackness;
    // Scaling the sum to 1 makes value equal whiteness, hence a grey: 0.9 and 0.6 become 0.6 and
    // 0.4, and value is 0.6.
    if (total > 1.0f) {
        whiteness /= total;
        blackness /= total;
    }
    const float value = 1.0f - blackness;
    if (hue == kUndefinedHue) {
        *red = *green = *blue = value;
        return;
    }
    spread_hue(hue, whiteness, value, red, green, blue);
}

void rgb_to_hsv(float red, float green, float blue, float* hue, float* saturation, float* value)
{
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    *value = max;
    *saturation = max > 0.0f ? (max - min) / max : 0.0f;
    *hue = max == min ? kUndefinedHue : hue_in_sixths(red, green, blue, max, min);
}

void hsv_to_rgb(float hue, float saturation, float value, float* red, float* green, float* blue)
{
    if (hue == kUndefinedHue || saturation <= 0.0f) {
        *red = *green = *blue = value;
        return;
    }
    spread_hue(hue, value * (1.0f - saturation), value, red, green, blue);
}

float random_unit()
{
    return float(crt_rand() & 0xFF) / 255.0f;
}
