// Lab conversion of whole images, through the sRGB transfer curve and the D65 white point.

#include "image/ops/lab_convert.h"

#include <array>
#include <cmath>

#include "image/DibImage.h"
#include "image/ops/lab_constants.h"
#include "image/ops/lab_rows.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"

namespace {

// The two branches meet at the break: there the cube root gives about 0.2069, and so does the
// linear part, (8 + 16) / 116.
double lab_f(double t)
{
    return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16) / 116;
}

BYTE encode_srgb(double v)
{
    return encode_srgb_scaled(float(255 * v));
}

// Every row through `convert`, rows shared over the cores.
BOOL convert_rows(CDibImage& image, void (*convert)(BYTE* row, int width))
{
    // `convert` gets only a row and a width, so the pixel size must be settled here. Both failure
    // exits come before any row is written, leaving the pixels as they were.
    if (op_channels(image) != 3)
        return FALSE;
    LockedBits bits(image);
    if (!bits)
        return FALSE;
    const int width = image.GetWidth();
    // Each row is converted in place by one thread and depends on no other row, so the pieces need
    // no locking between them.
    ParallelFor(image.GetHeight(), 16, [&](int begin, int end, int) {
        for (int y = begin; y < end; ++y)
            convert(bits.Row(y), width);
    });
    return TRUE;
}

} // namespace

const std::array<double, 256>& srgb_linear_table()
{
    // Built once on first use; the language makes that initialisation safe even when several
    // threads arrive together.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> made{};
        for (int v = 0; v < 256; ++v) {
            // The break is 0.04045 on the 0..255 scale: 10 takes the linear branch (10 / 12.92 =
            // 0.774, stored as about 0.00304), 11 the power curve.
            const float linear = v <= 10.314300250662438
                                     ? float(v) / 12.92f
                                     : float(255 * std::pow((v / 255.0 + 0.055) / 1.055, 2.4));
            made[v] = linear / 255.0;
        }
        return made;
    }();
    return table;
}

BYTE encode_srgb_scaled(float scaled)
{
    // The break is the table's 10.3143 / 12.92, so both directions switch at the same point.
    // Negative input takes the linear branch and never reaches pow.
    const double encoded = scaled <= 0.7983204528376501
                               ? 12.92 * scaled
                               : 255 * (1.055 * std::pow(scaled / 255.0, 1 / 2.4) - 0.055);
    return clamp_to_byte(float(encoded));
}

// r, g and b index the table unchecked and must lie in 0..255. L comes out as 0 for black and
// about 1 for white; greys give a and b near 0.5.
void rgb_to_lab(int r, int g, int b, double* L, double* a, double* bStar)
{
    const auto& lin = srgb_linear_table();
    const double rl = lin[r];
    const double gl = lin[g];
    const double bl = lin[b];
    const double x = 0.41239558896741424 * rl + 0.3575834307637148 * gl + 0.18049264738170157 * bl;
    const double y = 0.21258623078559555 * rl + 0.7151703037034108 * gl + 0.07220049864333623 * bl;
    const double z = 0.019297215491746945 * rl + 0.11918386458084854 * gl + 0.9504971251315798 * bl;
    const double fx = lab_f(x / kLabWhiteX);
    const double fy = lab_f(y);
    const double fz = lab_f(z / kLabWhiteZ);
    *L = (116 * fy - 16) / 100;
    *a = 500 * (fx - fy) / 255 + 0.5;
    *bStar = 200 * (fy - fz) / 255 + 0.5;
}

void lab_to_rgb(double L, double a, double bStar, BYTE* r, BYTE* g, BYTE* b)
{
    const double l = 100 * L;
    const double fy = (l + 16) / 116;
    const double fx = 255 * (a - 0.5) / 500 + fy;
    const double fz = fy - 255 * (bStar - 0.5) / 200;
    const double fx3 = fx * fx * fx;
    const double fy3 = fy * fy * fy;
    const double fz3 = fz * fz * fz;
    const double x = kLabWhiteX * (fx3 > kLabEpsilon ? fx3 : (116 * fx - 16) / kLabKappa);
    // 116 * fy - 16 is just l, so this is the same linear inverse as for x and z.
    const double y = fy3 > kLabEpsilon ? fy3 : l / kLabKappa;
    const double z = kLabWhiteZ * (fz3 > kLabEpsilon ? fz3 : (116 * fz - 16) / kLabKappa);
    *r = encode_srgb(3.2406 * x - 1.5372 * y - 0.4986 * z);
    *g = encode_srgb(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    *b = encode_srgb(0.0557 * x - 0.204 * y + 1.057 * z);
}

BOOL CDibImage::ConvertRGBToLab()
{
    return convert_rows(*this, [](BYTE* row, int width) { rgb_row_to_lab(row, width); });
}

BOOL CDibImage::ConvertLabToRGB()
{
    return convert_rows(*this, [](BYTE* row, int width) { lab_row_to_rgb(row, width); });
}
