// The row conversions take the per-pixel formulas apart into tables where an input byte alone
// decides a term, and replace the two costly library calls without changing a result:
// - towards L*a*b*, the cube roots come from a seed table and two Halley steps, accurate to a
//   few units in the last place; a byte is taken only when the value a small margin either
//   side rounds to it as well (the rounding is monotonic), else the pixel goes through
//   rgb_to_lab itself, which happens about never;
// - back to RGB, the sRGB curve of a single-precision value is a step function, so it is
//   read from the 255 values where it steps up, found once with the curve itself.

#include "image/ops/lab_rows.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "image/ops/lab_constants.h"
#include "image/ops/lab_convert.h"
#include "image/ops/op_frame.h"

namespace {

using Table = std::array<double, 256>;

// Far above the error of the fast cube root carried into a byte's value (below 1e-12), far
// below the distance of almost every value from a rounding step.
constexpr double kMargin = 1e-9;

// Cube roots are seeded for 2^-7 <= t < 2 (the white-relative X, Y, Z above the CIE break
// stay below 1 and a rounding), from 256 steps of the mantissa in each of 8 binades.
constexpr int kSeedBinades = 8;
constexpr int kSeedSteps = 256;
constexpr int kLowestExponent = -7;

struct ToLabTables {
    Table x[3], y[3], z[3];
    std::array<double, kSeedBinades * kSeedSteps> seed;
};

const ToLabTables& to_lab_tables()
{
    static const ToLabTables tables = [] {
        ToLabTables made{};
        const Table& lin = srgb_linear_table();
        // The products of the matrix rows of rgb_to_lab, red, green, blue.
        constexpr double kX[3] = {0.41239558896741424, 0.3575834307637148, 0.18049264738170157};
        constexpr double kY[3] = {0.21258623078559555, 0.7151703037034108, 0.07220049864333623};
        constexpr double kZ[3] = {0.019297215491746945, 0.11918386458084854, 0.9504971251315798};
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) {
                made.x[c][v] = kX[c] * lin[v];
                made.y[c][v] = kY[c] * lin[v];
                made.z[c][v] = kZ[c] * lin[v];
            }
        for (int e = 0; e < kSeedBinades; ++e)
            for (int m = 0; m < kSeedSteps; ++m)
                made.seed[e * kSeedSteps + m] =
                    std::cbrt(std::ldexp(1 + (m + 0.5) / kSeedSteps, e + kLowestExponent));
        return made;
    }();
    return tables;
}

// The cube root of t within a few units in the last place; 0 outside the seeded range, so
// that the caller takes the exact road.
inline double fast_cbrt(double t, const ToLabTables& tables)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(t);
    const int binade = int(bits >> 52) - 1023 - kLowestExponent;
    if (binade < 0 || binade >= kSeedBinades)
        return 0;
    double c = tables.seed[binade * kSeedSteps + int((bits >> 44) & (kSeedSteps - 1))];
    for (int step = 0; step < 2; ++step) {
        const double c3 = c * c * c;
        c = c * (c3 + 2 * t) / (2 * c3 + t);
    }
    return c;
}

// lab_f of rgb_to_lab; NaN marks a value out of the seeded range.
inline double fast_lab_f(double t, const ToLabTables& tables)
{
    if (!(t > kLabEpsilon))
        return (kLabKappa * t + 16) / 116;
    const double root = fast_cbrt(t, tables);
    return root > 0 ? root : NAN;
}

// The byte of a value known within kMargin, when the whole interval rounds to it.
inline bool settled_byte(double value, BYTE* out)
{
    const BYTE low = clamp_to_byte(float(value - kMargin));
    *out = low;
    return low == clamp_to_byte(float(value + kMargin));
}

// Where the sRGB curve of a scaled value steps: step[k] is the least single-precision value
// that encodes to k or more; start[i] the byte of i / 16, where the search for values of
// [i / 16, (i + 1) / 16) begins.
struct SrgbSteps {
    std::array<float, 256> step;
    std::array<BYTE, 256 * 16> start;
};

const SrgbSteps& srgb_steps()
{
    static const SrgbSteps steps = [] {
        SrgbSteps made{};
        made.step[0] = 0;
        const std::uint32_t top = std::bit_cast<std::uint32_t>(256.0f);
        for (int k = 1; k < 256; ++k) {
            std::uint32_t low = 0, high = top; // encodes below k at low, to k or more at high
            while (high - low > 1) {
                const std::uint32_t middle = low + (high - low) / 2;
                (encode_srgb_scaled(std::bit_cast<float>(middle)) >= k ? high : low) = middle;
            }
            made.step[k] = std::bit_cast<float>(high);
        }
        for (int i = 0; i < int(made.start.size()); ++i)
            made.start[i] = encode_srgb_scaled(float(i) / 16);
        return made;
    }();
    return steps;
}

inline BYTE encode_with_steps(double v, const SrgbSteps& steps)
{
    const float scaled = float(255 * v);
    if (!(scaled > 0))
        return 0;
    if (scaled >= steps.step[255])
        return 255;
    int k = steps.start[int(scaled * 16)];
    while (k < 255 && scaled >= steps.step[k + 1])
        ++k;
    return BYTE(k);
}

struct FromLabTables {
    Table fy, y, ax, bz;
};

const FromLabTables& from_lab_tables()
{
    static const FromLabTables tables = [] {
        FromLabTables made{};
        for (int v = 0; v < 256; ++v) {
            // The terms of lab_to_rgb that one byte decides, computed the same way.
            const double l = 100 * (v / 255.0);
            made.fy[v] = (l + 16) / 116;
            const double fy3 = made.fy[v] * made.fy[v] * made.fy[v];
            made.y[v] = fy3 > kLabEpsilon ? fy3 : l / kLabKappa;
            made.ax[v] = 255 * (v / 255.0 - 0.5) / 500;
            made.bz[v] = 255 * (v / 255.0 - 0.5) / 200;
        }
        return made;
    }();
    return tables;
}

} // namespace

void rgb_row_to_lab(BYTE* row, int width)
{
    const ToLabTables& t = to_lab_tables();
    for (BYTE* p = row; p < row + 3 * width; p += 3) {
        const int r = p[2], g = p[1], b = p[0];
        const double x = t.x[0][r] + t.x[1][g] + t.x[2][b];
        const double y = t.y[0][r] + t.y[1][g] + t.y[2][b];
        const double z = t.z[0][r] + t.z[1][g] + t.z[2][b];
        const double fx = fast_lab_f(x / kLabWhiteX, t);
        const double fy = fast_lab_f(y, t);
        const double fz = fast_lab_f(z / kLabWhiteZ, t);
        BYTE L, a, bStar;
        // A NaN fails every settled test.
        if (settled_byte(255 * ((116 * fy - 16) / 100), &L) &&
            settled_byte(255 * (500 * (fx - fy) / 255 + 0.5), &a) &&
            settled_byte(255 * (200 * (fy - fz) / 255 + 0.5), &bStar)) {
            p[2] = L;
            p[1] = a;
            p[0] = bStar;
            continue;
        }
        double exactL, exactA, exactB;
        rgb_to_lab(r, g, b, &exactL, &exactA, &exactB);
        p[2] = clamp_to_byte(float(255 * exactL));
        p[1] = clamp_to_byte(float(255 * exactA));
        p[0] = clamp_to_byte(float(255 * exactB));
    }
}

void lab_row_to_rgb(BYTE* row, int width)
{
    const FromLabTables& t = from_lab_tables();
    const SrgbSteps& steps = srgb_steps();
    for (BYTE* p = row; p < row + 3 * width; p += 3) {
        const double fy = t.fy[p[2]];
        const double fx = t.ax[p[1]] + fy;
        const double fz = fy - t.bz[p[0]];
        const double fx3 = fx * fx * fx;
        const double fz3 = fz * fz * fz;
        const double x = kLabWhiteX * (fx3 > kLabEpsilon ? fx3 : (116 * fx - 16) / kLabKappa);
        const double y = t.y[p[2]];
        const double z = kLabWhiteZ * (fz3 > kLabEpsilon ? fz3 : (116 * fz - 16) / kLabKappa);
        p[2] = encode_with_steps(3.2406 * x - 1.5372 * y - 0.4986 * z, steps);
        p[1] = encode_with_steps(-0.9689 * x + 1.8758 * y + 0.0415 * z, steps);
        p[0] = encode_with_steps(0.0557 * x - 0.204 * y + 1.057 * z, steps);
    }
}
