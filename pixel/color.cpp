/*
 * Converts colours between RGB and HSV, HLS/HSL and CMYK, and does arithmetic and compositing on
 * RGBA records. The RGB-to-hue conversions take the largest and smallest channel and, apart from
 * the 360-degree form, place the hue with hue_sector; the HSV-to-RGB ones share hsv_sector_to_rgb,
 * and HLS and HSL interpolate each channel separately. The in-place forms reuse their arguments
 * for the results, so inputs must be read before the first write. The functions keep no state
 * between calls. Similar-looking variants differ in scale, truncation or rounding, so merging them
 * would change results.
 */
#include "pixel/color.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Clamping first keeps the cast within 0..255; adding 0.5 before the floor rounds to nearest, so
// 0.5 becomes 127.5 + 0.5 = 128.
BYTE unit_to_byte(double x)
{
    return static_cast<BYTE>(std::floor(std::clamp(x, 0.0, 1.0) * 255.0 + 0.5));
}

double clamp_unit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// Half away from zero.
int round_half_away(double x)
{
    // The cast truncates towards zero, so the negative side is rounded as a positive number and
    // negated: -1.5 gives -2.
    return x > 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x);
}

// The hue sector of an RGB colour, in [-1, 5); delta must not be 0. Ties go to red, then green.
double hue_sector(double r, double g, double b, double max, double delta)
{
    // Exact comparison works because max is a copy of one of the three channels. Red spans -1..1,
    // green 1..3 and blue 3 to just under 5; callers wrap the negative part by adding a full turn.
    if (r == max)
        return (g - b) / delta;
    if (g == max)
        return 2 + (b - r) / delta;
    return 4 + (r - g) / delta;
}

// RGB from a hue scaled to [0, 6); false (nothing written) for a hue outside that range.
bool hsv_sector_to_rgb(double h6, double s, double v, double& r, double& g, double& b)
{
    double sector = std::floor(h6);
    // A full turn scaled to exactly 6 is rejected here too, so callers that accept it turn it into
    // 0 first.
    if (sector < 0 || sector > 5)
        return false;
    // f is the position within the sector, p the lowest channel, q the falling one and t the
    // rising one. With h6 = 1.5, s = 1 and v = 1, f is 0.5 and sector 1 yields (0.5, 1, 0).
    double f = h6 - sector;
    double p = v * (1 - s);
    double q = v * (1 - s * f);
    double t = v * (1 - s * (1 - f));
    switch (static_cast<int>(sector)) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return true;
}

// One channel of HLS to RGB on the hue-255 scale, as a byte value before rounding.
double hls_value_255(double m1, double m2, double hue)
{
    // A single wrap is enough for a hue of 0..255 that the caller has shifted by 85, a third of a
    // turn, either way.
    if (hue > 255)
        hue -= 255;
    else if (hue < 0)
        hue += 255;
    double value;
    // A sixth of a turn is 42.5: the channel climbs from m1 to m2 over the first sixth, holds m2
    // up to 127.5, falls back by 170 and stays at m1. At hue 21.25 it is halfway between the two.
    if (hue < 42.5)
        value = m1 + (m2 - m1) * (hue / 42.5);
    else if (hue < 127.5)
        value = m2;
    else if (hue < 170)
        value = m1 + (m2 - m1) * ((170 - hue) / 42.5);
    else
        value = m1;
    return value * 255;
}

// One channel of HSL to RGB on the unit scale (x counts sixths of a turn).
double hsl_value_unit(double m1, double m2, double x)
{
    // For a hue of 0..1 the caller passes -2..8, so one wrap brings x into 0..6.
    if (x > 6)
        x -= 6;
    else if (x < 0)
        x += 6;
    if (x < 1)
        return m1 + (m2 - m1) * x;
    if (x < 3)
        return m2;
    if (x < 4)
        return m1 + (m2 - m1) * (4 - x);
    return m1;
}

} // namespace

// --- RGBA records -------------------------------------------------------------------------

void color_set_rgb(ColorRGBA* c, double r, double g, double b)
{
    c->r = r;
    c->g = g;
    c->b = b;
}

void color_set_alpha(ColorRGBA* c, double a)
{
    c->a = a;
}

void color_set_rgba(ColorRGBA* c, double r, double g, double b, double a)
{
    color_set_rgb(c, r, g, b);
    c->a = a;
}

ColorRGBA* color_set_rgb_uchar(ColorRGBA* c, BYTE r, BYTE g, BYTE b)
{
    color_set_rgb(c, r / 255.0, g / 255.0, b / 255.0);
    return c;
}

void color_set_rgba_uchar(ColorRGBA* c, BYTE r, BYTE g, BYTE b, BYTE a)
{
    color_set_rgba(c, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

void color_get_rgb_uchar(const ColorRGBA* c, BYTE* r, BYTE* g, BYTE* b)
{
    if (r)
        *r = unit_to_byte(c->r);
    if (g)
        *g = unit_to_byte(c->g);
    if (b)
        *b = unit_to_byte(c->b);
}

void color_get_rgba_uchar(const ColorRGBA* c, BYTE* r, BYTE* g, BYTE* b, BYTE* a)
{
    color_get_rgb_uchar(c, r, g, b);
    if (a)
        *a = unit_to_byte(c->a);
}

ColorRGBA* color_add_rgb(ColorRGBA* c, const ColorRGBA* d)
{
    // The sums are worked out before anything is stored, so d may be the same record as c. Nothing
    // is clamped: results can leave 0..1 until color_clamp is called.
    color_set_rgb(c, c->r + d->r, c->g + d->g, c->b + d->b);
    return c;
}

ColorRGBA* color_subtract_rgb(ColorRGBA* c, const ColorRGBA* d)
{
    color_set_rgb(c, c->r - d->r, c->g - d->g, c->b - d->b);
    return c;
}

ColorRGBA* color_multiply_rgb(ColorRGBA* c, double f)
{
    color_set_rgb(c, c->r * f, c->g * f, c->b * f);
    return c;
}

ColorRGBA* color_add_rgba(ColorRGBA* c, const ColorRGBA* d)
{
    c->a += d->a;
    return color_add_rgb(c, d);
}

ColorRGBA* color_subtract_rgba(ColorRGBA* c, const ColorRGBA* d)
{
    c->a -= d->a;
    return color_subtract_rgb(c, d);
}

ColorRGBA* color_multiply_rgba(ColorRGBA* c, double f)
{
    c->a *= f;
    return color_multiply_rgb(c, f);
}

double color_distance_rgb(const ColorRGBA* c, const ColorRGBA* d)
{
    return std::fabs(c->r - d->r) + std::fabs(c->g - d->g) + std::fabs(c->b - d->b);
}

double color_distance_rgba(const ColorRGBA* c, const ColorRGBA* d)
{
    return color_distance_rgb(c, d) + std::fabs(c->a - d->a);
}

double color_max_rgb(const ColorRGBA* c)
{
    return std::max({c->r, c->g, c->b});
}

double color_min_rgb(const ColorRGBA* c)
{
    return std::min({c->r, c->g, c->b});
}

ColorRGBA* color_clamp(ColorRGBA* c)
{
    color_set_rgba(c, clamp_unit(c->r), clamp_unit(c->g), clamp_unit(c->b), clamp_unit(c->a));
    return c;
}

void color_gamma_rgb(ColorRGBA* c, double gamma)
{
    // Gamma 2 gives the exponent 0.5, which lifts 0.25 to 0.5. Components are not clamped first,
    // and a negative one under a fractional exponent becomes NaN.
    double exponent = gamma == 0 ? 0.0 : 1.0 / gamma;
    color_set_rgb(c, std::pow(c->r, exponent), std::pow(c->g, exponent), std::pow(c->b, exponent));
}

double color_intensity(const ColorRGBA* c)
{
    // The weights add up to 1, so a grey keeps its own value.
    return clamp_unit(0.30 * c->r + 0.59 * c->g + 0.11 * c->b);
}

BYTE color_intensity_uchar(const ColorRGBA* c)
{
    return unit_to_byte(color_intensity(c));
}

double color_luminance(const ColorRGBA* c)
{
    return clamp_unit(0.2126 * c->r + 0.7152 * c->g + 0.0722 * c->b);
}

BYTE color_luminance_uchar(const ColorRGBA* c)
{
    return unit_to_byte(color_luminance(c));
}

void color_composite(ColorRGBA* dst, const ColorRGBA* src, int mode)
{
    if (mode == COLOR_COMPOSITE_NORMAL) {
        if (src->a == 1.0) {
            *dst = *src;
            return;
        }
        // f is the share of dst that still shows through src: with both alphas 0.5, f is 0.25 and
        // the new alpha 0.75.
        double f = dst->a * (1 - src->a);
        color_set_rgba(dst, dst->r * f + src->r * src->a, dst->g * f + src->g * src->a,
                       dst->b * f + src->b * src->a, f + src->a);
    } else if (mode == COLOR_COMPOSITE_BEHIND) {
        // An opaque dst hides src completely. The test also covers alphas above 1, which would
        // make f negative.
        if (dst->a >= 1.0)
            return;
        double f = src->a * (1 - dst->a);
        color_set_rgba(dst, src->r * f + dst->r * dst->a, src->g * f + dst->g * dst->a,
                       src->b * f + dst->b * dst->a, dst->a + f);
    }
}

// --- Other records ------------------------------------------------------------------------

void color_hsv_set(ColorHSVA* hsv, double h, double s, double v)
{
    if (!hsv)
        return;
    hsv->h = h;
    hsv->s = s;
    hsv->v = v;
}

void color_hsva_set(ColorHSVA* hsv, double h, double s, double v, double a)
{
    if (!hsv)
        return;
    color_hsv_set(hsv, h, s, v);
    hsv->a = a;
}

void color_hsv_clamp(ColorHSVA* hsv)
{
    if (!hsv)
        return;
    // Dropping the whole turns keeps the sign, so a negative remainder needs one more turn: 1.25
    // becomes 0.25, and -0.25 becomes 0.75.
    hsv->h -= std::trunc(hsv->h);
    if (hsv->h < 0)
        hsv->h += 1;
    hsv->s = clamp_unit(hsv->s);
    hsv->v = clamp_unit(hsv->v);
    hsv->a = clamp_unit(hsv->a);
}

void color_cmyk_set(ColorCMYKA* cmyk, double c, double m, double y, double k)
{
    if (!cmyk)
        return;
    cmyk->c = c;
    cmyk->m = m;
    cmyk->y = y;
    cmyk->k = k;
}

void color_cmyka_set(ColorCMYKA* cmyk, double c, double m, double y, double k, double a)
{
    if (!cmyk)
        return;
    color_cmyk_set(cmyk, c, m, y, k);
    cmyk->a = a;
}

void color_cmyk_set_uchar(ColorCMYKA* cmyk, BYTE c, BYTE m, BYTE y, BYTE k)
{
    color_cmyk_set(cmyk, c / 255.0, m / 255.0, y / 255.0, k / 255.0);
}

void color_cmyka_set_uchar(ColorCMYKA* cmyk, BYTE c, BYTE m, BYTE y, BYTE k, BYTE a)
{
    color_cmyka_set(cmyk, c / 255.0, m / 255.0, y / 255.0, k / 255.0, a / 255.0);
}

void color_cmyk_get_uchar(const ColorCMYKA* cmyk, BYTE* c, BYTE* m, BYTE* y, BYTE* k)
{
    if (!cmyk)
        return;
    const double values[] = {cmyk->c, cmyk->m, cmyk->y, cmyk->k};
    BYTE* outs[] = {c, m, y, k};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = unit_to_byte(values[i]);
}

void color_cmyka_get_uchar(const ColorCMYKA* cmyk, BYTE* c, BYTE* m, BYTE* y, BYTE* k, BYTE* a)
{
    if (!cmyk)
        return;
    color_cmyk_get_uchar(cmyk, c, m, y, k);
    if (a)
        *a = unit_to_byte(cmyk->a);
}

void color_hsv_to_rgb(const ColorHSVA* hsv, ColorRGBA* rgb)
{
    if (!hsv || !rgb)
        return;
    // Alpha is copied before the hue is examined, so a hue outside 0..1 on a colour with
    // saturation still updates alpha while r, g and b keep their old values.
    rgb->a = hsv->a;
    if (hsv->s == 0) {
        color_set_rgb(rgb, hsv->v, hsv->v, hsv->v);
        return;
    }
    double h6 = hsv->h == 1.0 ? 0.0 : hsv->h * 6;
    hsv_sector_to_rgb(h6, hsv->s, hsv->v, rgb->r, rgb->g, rgb->b);
}

void color_cmyk_to_rgb(const ColorCMYKA* cmyk, ColorRGBA* rgb)
{
    if (!cmyk || !rgb)
        return;
    // Full ink is the starting value, so k of 1 or more gives black whatever c, m and y hold.
    // Below that, black is folded into each ink: k = 0.5 and c = 0.5 make 0.75, hence red 0.25.
    double c = 1, m = 1, y = 1;
    if (cmyk->k < 1) {
        c = cmyk->k + (1 - cmyk->k) * cmyk->c;
        m = cmyk->k + (1 - cmyk->k) * cmyk->m;
        y = cmyk->k + (1 - cmyk->k) * cmyk->y;
    }
    color_set_rgba(rgb, 1 - c, 1 - m, 1 - y, cmyk->a);
}

void color_rgb_to_hsl(const ColorRGBA* rgb, ColorHSLA* hsl)
{
    double max = color_max_rgb(rgb);
    double min = color_min_rgb(rgb);
    double delta = max - min;
    hsl->l = (max + min) / 2;
    hsl->a = rgb->a;
    // Greys must leave here: delta is 0, and both the saturation and the hue would divide by zero
    // for black or white.
    if (max == min) {
        hsl->s = 0;
        hsl->h = -1;
        return;
    }
    // The divisor is the widest spread possible at this lightness, which keeps s within 0..1. For
    // (1, 0.5, 0.5), l is 0.75 and s is 0.5 / 0.5 = 1.
    hsl->s = hsl->l <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    hsl->h = hue_sector(rgb->r, rgb->g, rgb->b, max, delta) / 6;
    if (hsl->h < 0)
        hsl->h += 1;
}

void color_hsl_to_rgb(const ColorHSLA* hsl, ColorRGBA* rgb)
{
    rgb->a = hsl->a;
    // Testing saturation first means the -1 that color_rgb_to_hsl stores as a grey's hue is never
    // used.
    if (hsl->s == 0) {
        color_set_rgb(rgb, hsl->l, hsl->l, hsl->l);
        return;
    }
    double l = hsl->l, s = hsl->s;
    // m2 is the highest channel value and m1 the lowest, placed evenly about l: l = 0.75 and s = 1
    // give 1 and 0.5. Red and blue read the same curve a third of a turn, two sixths, to either
    // side of green.
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    color_set_rgb(rgb, hsl_value_unit(m1, m2, hsl->h * 6 + 2), hsl_value_unit(m1, m2, hsl->h * 6),
                  hsl_value_unit(m1, m2, hsl->h * 6 - 2));
}

// --- Integer conversions ------------------------------------------------------------------

void color_rgb_to_hsv_int(int& r, int& g, int& b)
{
    int max = std::max({r, g, b});
    int min = std::min({r, g, b});
    double s = max == 0 ? 0.0 : static_cast<double>((max - min) * 255) / max;
    double hue = 0;
    // A non-zero s also means max and min differ, so hue_sector has a delta it can divide by.
    if (s != 0) {
        hue = hue_sector(r, g, b, max, max - min) * 42.5;
        if (hue < 0)
            hue += 255;
        if (hue > 255)
            hue -= 255;
    }
    r = static_cast<int>(hue);
    g = static_cast<int>(s);
    b = max;
}

void color_hsv_to_rgb_int(int& h, int& s, int& v)
{
    if (s == 0) {
        h = s = v;
        return;
    }
    // Hue 255 scales to exactly 6.0 and is the same red as hue 0, so it is folded back below.
    double h6 = h * 6.0 / 255.0;
    if (h6 == 6.0)
        h6 = 0;
    double r, g, b;
    if (!hsv_sector_to_rgb(h6, s / 255.0, v / 255.0, r, g, b))
        return;
    // Truncation here and in color_rgb_to_hsv_int makes a round trip lossy: (255, 128, 0) has hue
    // 21.33, stored as 21, which stands for a green of at most 126.
    h = static_cast<int>(r * 255);
    s = static_cast<int>(g * 255);
    v = static_cast<int>(b * 255);
}

void color_rgb_to_hsv_int360(int& r, int& g, int& b)
{
    int max = std::max({r, g, b});
    int min = std::min({r, g, b});
    double delta = max - min;
    double s = max == 0 ? 0.0 : delta / max;
    double hue = 0;
    if (s != 0) {
        // The sector formula is written out in degrees, and red divides before multiplying while
        // the others multiply first. Reordering these steps can change the last bits of the hue
        // and so its rounding.
        if (r == max)
            hue = (g - b) / delta * 60;
        else if (g == max)
            hue = (b - r) * 60 / delta + 120;
        else
            hue = (r - g) * 60 / delta + 240;
        if (hue < 0)
            hue += 360;
        else if (hue > 360)
            hue -= 360;
    }
    int h = round_half_away(hue);
    // Rounding can reach a full turn after the wrap: (255, 0, 1) has hue 359.76, which rounds to
    // 360 and is stored as 0.
    r = h == 360 ? 0 : h;
    g = round_half_away(s * 255);
    b = max;
}

void color_hsv_to_rgb_int360(int& h, int& s, int& v)
{
    if (s == 0) {
        h = s = v;
        return;
    }
    // Greys have already returned, so their hue may be anything; only a colour with saturation
    // needs a hue in range.
    if (h < 0 || h > 360)
        return;
    double hue = h == 360 ? 0.0 : h;
    double r, g, b;
    if (!hsv_sector_to_rgb(hue / 60, s / 255.0, v / 255.0, r, g, b))
        return;
    h = round_half_away(r * 255);
    s = round_half_away(g * 255);
    v = round_half_away(b * 255);
}

void color_rgb_to_hls_int(int& r, int& g, int& b)
{
    int max = std::max({r, g, b});
    int min = std::min({r, g, b});
    double l = (max + min) / 2.0;
    double s = 0, hue = 0;
    if (max != min) {
        int delta = max - min;
        // The divisor cannot be zero: max and min differ, so their sum is at least 1 and at most
        // 509, leaving 2 or more in the second case.
        s = l < 128 ? delta * 255.0 / (max + min) : delta * 255.0 / (511 - max - min);
        hue = hue_sector(r, g, b, max, delta) * 42.5;
        if (hue < 0)
            hue += 255;
        else if (hue > 255)
            hue -= 255;
    }
    r = round_half_away(hue);
    g = round_half_away(l);
    b = round_half_away(s);
}

void color_hls_to_rgb_int(int& h, int& l, int& s)
{
    if (s == 0) {
        h = s = l;
        return;
    }
    // Both branches bring m2 to the unit scale, 65025 being 255 squared. Rounded lightness shows
    // in a round trip: (255, 0, 0) is stored as L 128 and S 255, which gives m2 = 1 and m1 =
    // 1/255, so (255, 1, 1) comes back.
    double m2 = l < 128 ? l * (255.0 + s) / 65025.0 : (l + s - l * s / 255.0) / 255.0;
    double m1 = l / 127.5 - m2;
    double hue = h;
    // The results wait in locals because h, l and s are also the outputs.
    int r = round_half_away(hls_value_255(m1, m2, hue + 85));
    int g = round_half_away(hls_value_255(m1, m2, hue));
    int b = round_half_away(hls_value_255(m1, m2, hue - 85));
    h = r;
    l = g;
    s = b;
}

void color_rgb_to_hsl_int(int& r, int& g, int& b)
{
    color_rgb_to_hls_int(r, g, b);
    std::swap(g, b);
}

void color_hsl_to_rgb_int(int& h, int& s, int& l)
{
    // After the swap s holds the lightness and l the saturation, matching the order the HLS form
    // expects. It writes R, G, B back through the same references in order, so no second swap is
    // needed.
    std::swap(s, l);
    color_hls_to_rgb_int(h, s, l);
}

int color_rgb_to_lightness_int(int r, int g, int b)
{
    return round_half_away((std::max({r, g, b}) + std::min({r, g, b})) / 2.0);
}

void color_rgb_to_cmyk_int(int& r, int& g, int& b, int& k)
{
    int c = 255 - r, m = 255 - g, y = 255 - b;
    r = c;
    g = m;
    b = y;
    if (k == 0)
        return;
    int pullout = std::clamp(k, 0, 100);
    // Black is the chosen percentage of the ink common to all three, rounded down. It is at most
    // 255, so the divisor 256 - black below stays at least 1.
    int black = std::min({c, m, y}) * pullout / 100;
    // The remaining ink is rescaled to the range black leaves. (55, 155, 155) with pull-out 50 has
    // inks 200, 100, 100: black is 50, and the first ink becomes 150 * 256 / 206 = 186.
    r = ((c - black) * 256) / (256 - black);
    g = ((m - black) * 256) / (256 - black);
    b = ((y - black) * 256) / (256 - black);
    k = black;
}

void color_cmyk_to_rgb_int(int& c, int& m, int& y, int k)
{
    // Reverses the pull-out by shrinking the ink and adding black back. Ink 186 with k = 50 gives
    // 149 + 50 = 199, so red is 56 where the example above began with 55: both directions drop
    // fractions.
    auto to_rgb = [k](int x) { return 255 - (k != 0 ? (((256 - k) * x) >> 8) + k : x); };
    c = to_rgb(c);
    m = to_rgb(m);
    y = to_rgb(y);
}

// --- Floating-point HSV -------------------------------------------------------------------

void color_rgb_to_hsv_double(double& r, double& g, double& b)
{
    double max = std::max({r, g, b});
    double min = std::min({r, g, b});
    double delta = max - min;
    double s = max == 0 ? 0.0 : delta / max;
    double h = 0;
    // As in the integer form, this guards both black, where s would divide by zero, and greys,
    // where delta is 0.
    if (s != 0) {
        h = hue_sector(r, g, b, max, delta) / 6;
        if (h < 0)
            h += 1;
        else if (h > 1)
            h -= 1;
    }
    r = h;
    g = s;
    b = max;
}

void color_hsv_to_rgb_double(double& h, double& s, double& v)
{
    if (s == 0) {
        h = s = v;
        return;
    }
    double h6 = h * 6 == 6.0 ? 0.0 : h * 6;
    double r, g, b;
    if (!hsv_sector_to_rgb(h6, s, v, r, g, b))
        return;
    h = r;
    s = g;
    v = b;
}

void color_rgb_bytes_to_hsv(const BYTE* rgb, double* h, double* s, double* v)
{
    double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    color_rgb_to_hsv_double(r, g, b);
    *h = r;
    *s = g;
    *v = b;
}

void color_hsv_to_rgb_bytes(BYTE* rgb, double h, double s, double v)
{
    // Presetting the channels to v settles the grey case. For a hue out of range the three inputs
    // take the channels' place, matching color_hsv_to_rgb_double, which leaves its arguments
    // unchanged.
    double r = v, g = v, b = v;
    double h6 = h * 6 == 6.0 ? 0.0 : h * 6;
    if (s != 0 && !hsv_sector_to_rgb(h6, s, v, r, g, b)) {
        r = h;
        g = s;
        b = v;
    }
    // Going through int first makes a value past 255 wrap modulo 256; converting such a double
    // straight to a byte would be undefined.
    rgb[0] = static_cast<BYTE>(static_cast<int>(r * 255));
    rgb[1] = static_cast<BYTE>(static_cast<int>(g * 255));
    rgb[2] = static_cast<BYTE>(static_cast<int>(b * 255));
}
