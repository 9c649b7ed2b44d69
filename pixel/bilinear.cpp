/*
 * Blends four corner values by the fractional position between them. Each entry point turns x and
 * y into a Weights object once and then calls its Mix for every component, so all components of a
 * pixel share the same weights. The alpha-aware forms mix colour times alpha and divide by the
 * mixed alpha. Nothing is kept between calls.
 */
#include "pixel/bilinear.h"

#include <cmath>

namespace {

// fmod keeps the sign of its argument, so -0.25 stays -0.25 and the added 1 makes it 0.75.
double Fraction(double v)
{
    double f = std::fmod(v, 1.0);
    return f < 0.0 ? f + 1.0 : f;
}

struct Weights {
    double xx, yy;

    Weights(double x, double y) : xx(Fraction(x)), yy(Fraction(y)) {}

    // Mixes along x in the top and bottom rows, then along y. With xx = 0.25, yy = 0.5 and corners
    // 0, 100, 200, 100 the rows give 25 and 175, and the result is 100.
    double Mix(double c00, double c10, double c01, double c11) const
    {
        return (1.0 - yy) * ((1.0 - xx) * c00 + xx * c10) + yy * ((1.0 - xx) * c01 + xx * c11);
    }
};

template <typename T>
T MixTruncated(double x, double y, const T values[4])
{
    const double mixed = Weights(x, y).Mix(values[0], values[1], values[2], values[3]);
    return static_cast<T>(static_cast<std::int64_t>(mixed));
}

} // namespace

double bilinear_interpolate(double x, double y, const double values[4])
{
    return Weights(x, y).Mix(values[0], values[1], values[2], values[3]);
}

std::uint8_t bilinear_interpolate_u8(double x, double y, const std::uint8_t values[4])
{
    return MixTruncated(x, y, values);
}

std::uint16_t bilinear_interpolate_u16(double x, double y, const std::uint16_t values[4])
{
    return MixTruncated(x, y, values);
}

std::uint32_t bilinear_interpolate_u32(double x, double y, const std::uint32_t values[4])
{
    return MixTruncated(x, y, values);
}

ColorRGBA bilinear_interpolate_rgb(double x, double y, const ColorRGBA values[4])
{
    const Weights w(x, y);
    const ColorRGBA* v = values;
    return {w.Mix(v[0].r, v[1].r, v[2].r, v[3].r), w.Mix(v[0].g, v[1].g, v[2].g, v[3].g),
            w.Mix(v[0].b, v[1].b, v[2].b, v[3].b), w.Mix(v[0].a, v[1].a, v[2].a, v[3].a)};
}

ColorRGBA bilinear_interpolate_rgba(double x, double y, const ColorRGBA values[4])
{
    const Weights w(x, y);
    const ColorRGBA* v = values;
    const double alpha = w.Mix(v[0].a, v[1].a, v[2].a, v[3].a);
    // Leaves before the division by alpha below.
    if (alpha <= 0.0)
        return {0.0, 0.0, 0.0, alpha};
    const auto weighted = [&](double ColorRGBA::*channel) {
        return w.Mix(v[0].*channel * v[0].a, v[1].*channel * v[1].a, v[2].*channel * v[2].a,
                     v[3].*channel * v[3].a) /
               alpha;
    };
    return {weighted(&ColorRGBA::r), weighted(&ColorRGBA::g), weighted(&ColorRGBA::b), alpha};
}

void bilinear_interpolate_pixels(std::uint8_t* dest, double x, double y, int bpp, bool hasAlpha,
                                 const std::uint8_t* const pixels[4])
{
    const Weights w(x, y);
    const auto mix = [&](int i) {
        return w.Mix(pixels[0][i], pixels[1][i], pixels[2][i], pixels[3][i]);
    };
    if (!hasAlpha) {
        for (int i = 0; i < bpp; ++i)
            dest[i] = static_cast<std::uint8_t>(static_cast<int>(mix(i)));
        return;
    }
    const int a = bpp - 1;
    const double alpha = mix(a);
    dest[a] = static_cast<std::uint8_t>(static_cast<int>(alpha));
    // The test uses the truncated byte, so a mixed alpha of 0.9 also stops here; the division
    // below uses the untruncated value.
    if (dest[a] == 0)
        return;
    // Halfway between colour 200 at alpha 255 and a corner with alpha 0, this gives 25500 / 127.5
    // = 200, not a darkened 100.
    for (int i = 0; i < a; ++i)
        dest[i] = static_cast<std::uint8_t>(static_cast<int>(
            w.Mix(pixels[0][i] * pixels[0][a], pixels[1][i] * pixels[1][a],
                  pixels[2][i] * pixels[2][a], pixels[3][i] * pixels[3][a]) /
            alpha));
}
