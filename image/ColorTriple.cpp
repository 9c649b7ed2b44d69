/*
 * Converts a colour between hue, saturation, value and red, green, blue through the six 60-degree
 * sectors of the hue circle. Both methods read their input before writing, so `out` may be the
 * same object, and both drop fractions, so a round trip can shift a component.
 */
#include "image/ColorTriple.h"

#include <algorithm>

void ColorTriple::HsvToRgb(ColorTriple& out) const
{
    const double h = first;
    const double v = third;
    // c is the gap between the largest and smallest component, m the smallest: saturation 0 gives
    // c = 0 and a grey of v.
    const double c = second * v / 255.0;
    const double m = v - c;
    auto set = [&out](double r, double g, double b) {
        out.first = static_cast<int>(r);
        out.second = static_cast<int>(g);
        out.third = static_cast<int>(b);
    };
    if (h <= 60)
        set(v, m + c * h / 60.0, m);
    else if (h > 300)
        set(v, m, m - c * (h - 360.0) / 60.0);
    else if (h < 120)
        set(m - c * (h / 60.0 - 2.0), v, m);
    else if (h < 180)
        set(m, v, m + c * (h / 60.0 - 2.0));
    else if (h < 240)
        set(m, m - c * (h / 60.0 - 4.0), v);
    else
        set(m + c * (h / 60.0 - 4.0), m, v);
}

void ColorTriple::RgbToHsv(ColorTriple& out) const
{
    const int r = first;
    const int g = second;
    const int b = third;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const double delta = max - min;
    out.third = max;
    if (delta == 0) {
        out.first = 0;
        out.second = 0;
        return;
    }
    out.second = static_cast<int>(delta / max * 255.0);
    double sector;
    if (r == max)
        sector = (g - b) / delta;
    else if (g == max)
        sector = (b - r) / delta + 2.0;
    else
        sector = (r - g) / delta + 4.0;
    double hue = sector * 60.0;
    // Magenta (255, 0, 255) gives sector -1 and hue -60, which becomes 300.
    if (hue < 0)
        hue += 360.0;
    if (hue == 360.0)
        hue = 0.0;
    out.first = static_cast<int>(hue);
}
