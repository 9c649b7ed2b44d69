#include "pixel/layer_modes.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "pixel/color.h"
#include "pixel/pixel_funcs.h"
#include "pixel/pixel_products.h"
#include "pixel/value_mode_vectors.h"
#include "platform/crt_random.h"
#include "platform/vector_clones.h"

namespace {

// --- Blend modes of one byte: a is the backdrop (src1), b the layer (src2) -----------------

inline int mode_multiply(int a, int b)
{
    return mul255(a, b);
}
inline int mode_screen(int a, int b)
{
    return 255 - mul255(255 - a, 255 - b);
}
inline int mode_overlay(int a, int b)
{
    return mul255(a, a + mul255(2 * b, 255 - a));
}
inline int mode_difference(int a, int b)
{
    return std::abs(a - b);
}
inline int mode_addition(int a, int b)
{
    return std::min(a + b, 255);
}
inline int mode_subtract(int a, int b)
{
    return std::max(a - b, 0);
}
inline int mode_darken_only(int a, int b)
{
    return std::min(a, b);
}
inline int mode_lighten_only(int a, int b)
{
    return std::max(a, b);
}
inline int mode_divide(int a, int b)
{
    return std::min(256 * a / (b + 1), 255);
}
inline int mode_dodge(int a, int b)
{
    return std::min(256 * a / (256 - b), 255);
}
inline int mode_burn(int a, int b)
{
    return std::max(255 - 256 * (255 - a) / (b + 1), 0);
}
inline int mode_grain_extract(int a, int b)
{
    return std::clamp(a - b + 128, 0, 255);
}
inline int mode_grain_merge(int a, int b)
{
    return std::clamp(a + b - 128, 0, 255);
}

inline int mode_hard_light(int a, int b)
{
    if (b > 128)
        return 255 - (255 - a) * (511 - 2 * b) / 256;
    return std::min(2 * a * b / 256, 255);
}

inline int mode_soft_light(int a, int b)
{
    int multiply = mul255(a, b);
    int screen = 255 - mul255(255 - a, 255 - b);
    return mul255(255 - a, multiply) + mul255(a, screen);
}

// The modes of one byte are integer arithmetic: 256-bit lanes give the same bytes.
template <int (*Mode)(int, int)>
VELMORA_VECTOR_CLONES_TEMPLATE void blend_row(const BYTE* src1, const BYTE* src2, BYTE* out, int w,
                                              int bytes)
{
    int count = w * bytes;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<BYTE>(Mode(src1[i], src2[i]));
}

// --- Modes that mix components of two colours (stored blue, green, red) --------------------

// src1 in HSV takes the hue from src2.
void mix_hue(int (&s1)[3], const int (&s2)[3])
{
    s1[0] = s2[0];
}
void mix_saturation(int (&s1)[3], const int (&s2)[3])
{
    s1[1] = s2[1];
}
void mix_value(int (&s1)[3], const int (&s2)[3])
{
    s1[2] = s2[2];
}
// src1 in HLS takes hue and saturation from src2.
void mix_color(int (&s1)[3], const int (&s2)[3])
{
    s1[0] = s2[0];
    s1[2] = s2[2];
}

using ToSpaceFn = void (*)(int&, int&, int&);

template <ToSpaceFn ToSpace, ToSpaceFn ToRgb, void (*Mix)(int (&)[3], const int (&)[3])>
void mix_row(const BYTE* src1, const BYTE* src2, BYTE* out, int w, int bytes)
{
    for (int x = 0; x < w; ++x, src1 += bytes, src2 += bytes, out += bytes) {
        int a[3] = {src1[2], src1[1], src1[0]};
        int b[3] = {src2[2], src2[1], src2[0]};
        ToSpace(a[0], a[1], a[2]);
        ToSpace(b[0], b[1], b[2]);
        Mix(a, b);
        ToRgb(a[0], a[1], a[2]);
        out[2] = static_cast<BYTE>(a[0]);
        out[1] = static_cast<BYTE>(a[1]);
        out[0] = static_cast<BYTE>(a[2]);
    }
}

template <void (*Mix)(int (&)[3], const int (&)[3])>
constexpr LayerModeRowFn hsv_row = &mix_row<color_rgb_to_hsv_int, color_hsv_to_rgb_int, Mix>;

// Quotients of whole numbers 0..255 the value mode takes again and again, made by the same
// double divisions: i / 255 and i x 6 / 255.
struct ByteQuotients {
    double unit[256];
    double sixths[256];
    ByteQuotients()
    {
        for (int i = 0; i < 256; ++i) {
            unit[i] = i / 255.0;
            sixths[i] = i * 6.0 / 255.0;
        }
    }
};
const ByteQuotients kByteQuotients;

// Value mode on three colour bytes: color_rgb_to_hsv_int and color_hsv_to_rgb_int written out
// in the same double arithmetic, step for step, in one loop without calls, the divisions of a
// byte by 255 taken from kByteQuotients. The layer needs no conversion: its value is its
// largest byte. The backdrop's hue from the conversion lies in 0..254, so its sector is always
// found.
void value_row_rgb(const BYTE* __restrict src1, const BYTE* __restrict src2, BYTE* __restrict out,
                   int w)
{
    for (int x = 0; x < w; ++x) {
        const int b = src1[3 * x], g = src1[3 * x + 1], r = src1[3 * x + 2];
        const int value = std::max<int>(src2[3 * x], std::max(src2[3 * x + 1], src2[3 * x + 2]));
        const int max = std::max(r, std::max(g, b)), min = std::min(r, std::min(g, b));
        // Every candidate is computed, over divisors that cannot be 0, and one is chosen.
        const double spread = static_cast<double>((max - min) * 255) / (max == 0 ? 1 : max);
        const double s = max == 0 ? 0.0 : spread;
        const double delta = max - min > 0 ? max - min : 1;
        const double redSector = (g - b) / delta, greenSector = 2 + (b - r) / delta,
                     blueSector = 4 + (r - g) / delta;
        const double sector = r == max ? redSector : g == max ? greenSector : blueSector;
        const double scaled = sector * 42.5, wrapped = scaled + 255;
        const double hue = s == 0 ? 0.0 : scaled < 0 ? wrapped : scaled;
        const int saturation = static_cast<int>(s);
        const double h6 = kByteQuotients.sixths[static_cast<int>(hue)];
        // h6 is not negative: truncation is its floor.
        const int k = static_cast<int>(h6);
        const double f = h6 - k, sd = kByteQuotients.unit[saturation],
                     v = kByteQuotients.unit[value];
        const double p = v * (1 - sd), q = v * (1 - sd * f), t = v * (1 - sd * (1 - f));
        const double red = (k == 0) | (k == 5) ? v : k == 1 ? q : k == 4 ? t : p;
        const double green = (k == 1) | (k == 2) ? v : k == 0 ? t : k == 3 ? q : p;
        const double blue = (k == 3) | (k == 4) ? v : k == 2 ? t : k == 5 ? q : p;
        const int redByte = static_cast<int>(red * 255), greenByte = static_cast<int>(green * 255),
                  blueByte = static_cast<int>(blue * 255);
        const bool grey = saturation == 0;
        out[3 * x + 2] = static_cast<BYTE>(grey ? value : redByte);
        out[3 * x + 1] = static_cast<BYTE>(grey ? value : greenByte);
        out[3 * x] = static_cast<BYTE>(grey ? value : blueByte);
    }
}

void value_row(const BYTE* src1, const BYTE* src2, BYTE* out, int w, int bytes)
{
    if (bytes == 3 && value_row_in_vectors(src1, src2, out, w))
        return;
    if (bytes == 3)
        value_row_rgb(src1, src2, out, w);
    else
        hsv_row<mix_value>(src1, src2, out, w, bytes);
}

struct LayerModeEntry {
    LayerMode mode;
    LayerModeRowFn row; // null: the result is the src2 row itself
    bool affectsAlpha;
};

constexpr LayerModeEntry kLayerModes[] = {
    {LAYER_MODE_NORMAL, nullptr, true},
    {LAYER_MODE_DISSOLVE, nullptr, true},
    {LAYER_MODE_BEHIND, nullptr, true},
    {LAYER_MODE_MULTIPLY, &blend_row<mode_multiply>, false},
    {LAYER_MODE_SCREEN, &blend_row<mode_screen>, false},
    {LAYER_MODE_OVERLAY, &blend_row<mode_overlay>, false},
    {LAYER_MODE_DIFFERENCE, &blend_row<mode_difference>, false},
    {LAYER_MODE_ADDITION, &blend_row<mode_addition>, false},
    {LAYER_MODE_SUBTRACT, &blend_row<mode_subtract>, false},
    {LAYER_MODE_DARKEN_ONLY, &blend_row<mode_darken_only>, false},
    {LAYER_MODE_LIGHTEN_ONLY, &blend_row<mode_lighten_only>, false},
    {LAYER_MODE_HUE, hsv_row<mix_hue>, false},
    {LAYER_MODE_SATURATION, hsv_row<mix_saturation>, false},
    {LAYER_MODE_COLOR, &mix_row<color_rgb_to_hls_int, color_hls_to_rgb_int, mix_color>, false},
    {LAYER_MODE_VALUE, &value_row, false},
    {LAYER_MODE_DIVIDE, &blend_row<mode_divide>, false},
    {LAYER_MODE_DODGE, &blend_row<mode_dodge>, false},
    {LAYER_MODE_BURN, &blend_row<mode_burn>, false},
    {LAYER_MODE_HARD_LIGHT, &blend_row<mode_hard_light>, false},
    {LAYER_MODE_SOFT_LIGHT, &blend_row<mode_soft_light>, false},
    {LAYER_MODE_GRAIN_EXTRACT, &blend_row<mode_grain_extract>, false},
    {LAYER_MODE_GRAIN_MERGE, &blend_row<mode_grain_merge>, false},
    {LAYER_MODE_COLOR_ERASE, nullptr, true},
    {LAYER_MODE_ERASE, nullptr, true},
    {LAYER_MODE_REPLACE, nullptr, true},
    {LAYER_MODE_ANTI_ERASE, nullptr, true},
};
static_assert(std::size(kLayerModes) == kLayerModeCount);

constexpr bool table_in_mode_order()
{
    for (int i = 0; i < kLayerModeCount; ++i)
        if (kLayerModes[i].mode != i)
            return false;
    return true;
}
static_assert(table_in_mode_order());

bool valid_mode(int mode)
{
    return mode >= 0 && mode < kLayerModeCount;
}

} // namespace

LayerModeRowFn layer_mode_row_function(int mode)
{
    return valid_mode(mode) ? kLayerModes[mode].row : nullptr;
}

bool layer_mode_affects_alpha(int mode)
{
    return valid_mode(mode) && kLayerModes[mode].affectsAlpha;
}

bool layer_mode_needs_colour(int mode)
{
    return mode >= LAYER_MODE_HUE && mode <= LAYER_MODE_VALUE;
}

void dissolve_alpha_row(const BYTE* srcAlpha, BYTE* outAlpha, int x, int y, int opacity, int w)
{
    // Seeding by absolute row and skipping x draws ties the pattern to the backdrop's
    // coordinates, whichever part of a row is redrawn.
    crt_srand(static_cast<unsigned>(
        pixel_dissolve_seeds()[((y % kDissolveSeedCount) + kDissolveSeedCount) %
                               kDissolveSeedCount]));
    for (int i = 0; i < x; ++i)
        crt_rand();
    for (int i = 0; i < w; ++i) {
        int draw = crt_rand() & 255;
        if (srcAlpha)
            outAlpha[i] = draw > srcAlpha[i] ? 0 : srcAlpha[i];
        else
            outAlpha[i] = draw > opacity ? 0 : 255;
    }
}
