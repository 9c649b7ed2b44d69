#pragma once
// Colour records and the conversions between RGB, HSV, HLS/HSL and CMYK. Each conversion keeps
// its own range and rounding: layer modes, adjustments and effects depend on them bit for bit.
// Record components are doubles with a nominal range of 0..1; nothing here allocates.

#include "platform/win_types.h"

struct ColorRGBA {
    double r, g, b, a;
};

// h: a full turn is 1.
struct ColorHSVA {
    double h, s, v, a;
};

// h: a full turn is 1; -1 stands for the undefined hue of a grey.
struct ColorHSLA {
    double h, s, l, a;
};

struct ColorCMYKA {
    double c, m, y, k, a;
};

// --- RGBA records -------------------------------------------------------------------------

void color_set_rgb(ColorRGBA* c, double r, double g, double b);
void color_set_alpha(ColorRGBA* c, double a);
void color_set_rgba(ColorRGBA* c, double r, double g, double b, double a);
// From bytes (b / 255); alpha unchanged. Returns c.
ColorRGBA* color_set_rgb_uchar(ColorRGBA* c, BYTE r, BYTE g, BYTE b);
void color_set_rgba_uchar(ColorRGBA* c, BYTE r, BYTE g, BYTE b, BYTE a);
// To bytes: clamped to [0, 1], then floor(x * 255 + 0.5). Null outputs are skipped.
void color_get_rgb_uchar(const ColorRGBA* c, BYTE* r, BYTE* g, BYTE* b);
void color_get_rgba_uchar(const ColorRGBA* c, BYTE* r, BYTE* g, BYTE* b, BYTE* a);

// Arithmetic in place on r, g, b (the _rgba forms also on alpha); each returns c.
ColorRGBA* color_add_rgb(ColorRGBA* c, const ColorRGBA* d);
ColorRGBA* color_subtract_rgb(ColorRGBA* c, const ColorRGBA* d);
ColorRGBA* color_multiply_rgb(ColorRGBA* c, double f);
ColorRGBA* color_add_rgba(ColorRGBA* c, const ColorRGBA* d);
ColorRGBA* color_subtract_rgba(ColorRGBA* c, const ColorRGBA* d);
ColorRGBA* color_multiply_rgba(ColorRGBA* c, double f);

// Sum of the absolute component differences.
double color_distance_rgb(const ColorRGBA* c, const ColorRGBA* d);
double color_distance_rgba(const ColorRGBA* c, const ColorRGBA* d);
double color_max_rgb(const ColorRGBA* c);
double color_min_rgb(const ColorRGBA* c);
// Clamps all four components to [0, 1]; returns c.
ColorRGBA* color_clamp(ColorRGBA* c);
// Each of r, g, b raised to 1 / gamma; gamma 0 uses the exponent 0 (every component 1).
void color_gamma_rgb(ColorRGBA* c, double gamma);
// 0.30 r + 0.59 g + 0.11 b, clamped to [0, 1]; the _uchar form as a byte.
double color_intensity(const ColorRGBA* c);
BYTE color_intensity_uchar(const ColorRGBA* c);
// 0.2126 r + 0.7152 g + 0.0722 b, clamped to [0, 1]; the _uchar form as a byte.
double color_luminance(const ColorRGBA* c);
BYTE color_luminance_uchar(const ColorRGBA* c);

inline constexpr int COLOR_COMPOSITE_NORMAL = 1; // src over dst
inline constexpr int COLOR_COMPOSITE_BEHIND = 2; // dst over src
// Composites src onto dst by the mode above; the colour stays premultiplied by the new alpha.
// Other modes do nothing.
void color_composite(ColorRGBA* dst, const ColorRGBA* src, int mode);

// --- Other records (null records are ignored) ---------------------------------------------

void color_hsv_set(ColorHSVA* hsv, double h, double s, double v);
void color_hsva_set(ColorHSVA* hsv, double h, double s, double v, double a);
// Wraps h into [0, 1) and clamps s, v and a to [0, 1].
void color_hsv_clamp(ColorHSVA* hsv);
void color_cmyk_set(ColorCMYKA* cmyk, double c, double m, double y, double k);
void color_cmyka_set(ColorCMYKA* cmyk, double c, double m, double y, double k, double a);
void color_cmyk_set_uchar(ColorCMYKA* cmyk, BYTE c, BYTE m, BYTE y, BYTE k);
void color_cmyka_set_uchar(ColorCMYKA* cmyk, BYTE c, BYTE m, BYTE y, BYTE k, BYTE a);
void color_cmyk_get_uchar(const ColorCMYKA* cmyk, BYTE* c, BYTE* m, BYTE* y, BYTE* k);
void color_cmyka_get_uchar(const ColorCMYKA* cmyk, BYTE* c, BYTE* m, BYTE* y, BYTE* k, BYTE* a);

// Record conversions; alpha is copied. Nothing happens when either record is null.
void color_hsv_to_rgb(const ColorHSVA* hsv, ColorRGBA* rgb);
void color_cmyk_to_rgb(const ColorCMYKA* cmyk, ColorRGBA* rgb);
void color_rgb_to_hsl(const ColorRGBA* rgb, ColorHSLA* hsl);
void color_hsl_to_rgb(const ColorHSLA* hsl, ColorRGBA* rgb);

// --- Integer conversions in place ---------------------------------------------------------
// R, G, B, S, V, L, C, M, Y, K are 0..255. The hue-255 forms use 0..255 for a full turn; the
// hue-360 forms use degrees.

// R, G, B -> H (hue-255), S, V; truncated.
void color_rgb_to_hsv_int(int& r, int& g, int& b);
// H (hue-255), S, V -> R, G, B; truncated. A hue past 255 leaves the values unchanged.
void color_hsv_to_rgb_int(int& h, int& s, int& v);
// R, G, B -> H (degrees), S, V; rounded.
void color_rgb_to_hsv_int360(int& r, int& g, int& b);
// H (degrees), S, V -> R, G, B; rounded. A hue outside 0..360 leaves the values unchanged.
void color_hsv_to_rgb_int360(int& h, int& s, int& v);
// R, G, B -> H (hue-255), L, S; rounded.
void color_rgb_to_hls_int(int& r, int& g, int& b);
// H (hue-255), L, S -> R, G, B; rounded.
void color_hls_to_rgb_int(int& h, int& l, int& s);
// As the HLS pair with S and L swapped in the argument order.
void color_rgb_to_hsl_int(int& r, int& g, int& b);
void color_hsl_to_rgb_int(int& h, int& s, int& l);
// (max + min) / 2, rounded.
int color_rgb_to_lightness_int(int r, int g, int b);
// R, G, B and the pull-out (0..100) in the fourth argument -> C, M, Y, K. With pull-out 0 only
// C, M, Y are written.
void color_rgb_to_cmyk_int(int& r, int& g, int& b, int& k);
// C, M, Y with K -> R, G, B.
void color_cmyk_to_rgb_int(int& c, int& m, int& y, int k);

// --- Floating-point HSV, all 0..1 ---------------------------------------------------------

void color_rgb_to_hsv_double(double& r, double& g, double& b);
// A hue outside [0, 1] leaves the values unchanged.
void color_hsv_to_rgb_double(double& h, double& s, double& v);
// rgb: bytes R, G, B.
void color_rgb_bytes_to_hsv(const BYTE* rgb, double* h, double* s, double* v);
// rgb: bytes R, G, B out, truncated.
void color_hsv_to_rgb_bytes(BYTE* rgb, double h, double s, double v);
