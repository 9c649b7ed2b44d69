// The row conversions take the per-pixel formulas apart into tables where an input byte alone
// decides a term, and replace the two costly library calls without changing a result:
// - towards L*a*b*, the cube roots come from a seed table and one Halley step, within
//   3e-11 of the true root (below 3e-8 in a byte's value); a byte is taken only when the
//   value a margin either side rounds to it as well (the rounding is monotonic), else the
//   pixel goes through rgb_to_lab itself, which happens for a few pixels in a million. Four
//   pixels at a time with AVX2 where the processor has it;
// - back to RGB, the sRGB curve of a single-precision value is a step function, so it is
//   read from the 255 values where it steps up, found once with the curve itself; four
//   pixels at a time with AVX2, every operation as lab_to_rgb does it.
// Where the processor has 512-bit vectors with byte permutes, lab_rows_wide.cpp does both ways.

#include "image/ops/lab_rows.h"
#include "image/ops/lab_rows_wide.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "image/ops/lab_constants.h"
#include "image/ops/lab_convert.h"
#include "image/ops/op_frame.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

using Table = std::array<double, 256>;

// Far above the error of the fast cube root carried into a byte's value, far below the
// distance of almost every value from a rounding step.
constexpr double kMargin = 1e-6;

// Cube roots are seeded for 2^-7 <= t < 2 (the white-relative X, Y, Z above the CIE break
// stay below 1 and a rounding), from 512 steps of the mantissa in each of 8 binades.
constexpr int kSeedBinades = 8;
constexpr int kSeedStepBits = 9;
constexpr int kSeedSteps = 1 << kSeedStepBits;
constexpr int kLowestExponent = -7;

// The matrix rows of rgb_to_lab, for red, green and blue.
constexpr double kX[3] = {0.41239558896741424, 0.3575834307637148, 0.18049264738170157};
constexpr double kY[3] = {0.21258623078559555, 0.7151703037034108, 0.07220049864333623};
constexpr double kZ[3] = {0.019297215491746945, 0.11918386458084854, 0.9504971251315798};

struct ToLabTables {
    Table x[3], y[3], z[3];
    std::array<double, kSeedBinades * kSeedSteps> seed;
};

const ToLabTables& to_lab_tables()
{
    static const ToLabTables tables = [] {
        ToLabTables made{};
        const Table& lin = srgb_linear_table();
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

// The seed's index: binade and leading mantissa bits, counted from the lowest binade.
constexpr std::int64_t kSeedIndexBias = std::int64_t(1023 + kLowestExponent) << kSeedStepBits;
constexpr int kSeedShift = 52 - kSeedStepBits;

// The cube root of t within 3e-11; 0 outside the seeded range, so that the caller takes the
// exact road.
inline double fast_cbrt(double t, const ToLabTables& tables)
{
    const std::int64_t index =
        std::int64_t(std::bit_cast<std::uint64_t>(t) >> kSeedShift) - kSeedIndexBias;
    if (index < 0 || index >= kSeedBinades * kSeedSteps)
        return 0;
    const double c = tables.seed[index];
    const double c3 = c * c * c;
    return c * (c3 + 2 * t) / (2 * c3 + t);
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
// that encodes to k or more (step[256] infinite); start[i] the byte of i / 16, where the
// search for values of [i / 16, (i + 1) / 16) begins. The curve is steepest at its foot,
// 12.92 levels per unit, so within a sixteenth it steps once at most.
struct SrgbSteps {
    std::array<float, 257> step;
    std::array<std::int32_t, 256 * 16> start;
    bool oneStepPerSixteenth;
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
        made.step[256] = INFINITY;
        made.oneStepPerSixteenth = true;
        for (int i = 0; i < int(made.start.size()); ++i) {
            made.start[i] = encode_srgb_scaled(float(i) / 16);
            if (i > 0 && made.start[i] - made.start[i - 1] > 1)
                made.oneStepPerSixteenth = false;
        }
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

// lab_to_rgb's bytes for one pixel, every operation as it does them.
void pixel_to_rgb(BYTE* p, const FromLabTables& t, const SrgbSteps& steps)
{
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

void exact_pixel_to_lab(BYTE* p)
{
    double L, a, b;
    rgb_to_lab(p[2], p[1], p[0], &L, &a, &b);
    p[2] = clamp_to_byte(float(255 * L));
    p[1] = clamp_to_byte(float(255 * a));
    p[0] = clamp_to_byte(float(255 * b));
}

void pixel_to_lab(BYTE* p, const ToLabTables& t)
{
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
    } else {
        exact_pixel_to_lab(p);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// The compiler's own vector headers trip these on their undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define AVX2 __attribute__((target("avx2")))

// Four table entries; the masked forms, whose unused source is given.
AVX2 inline __m256d gather4(const double* table, __m128i index)
{
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, all, 8);
}

// fast_lab_f of four values: the seed table and Halley step for those above the break (t
// held inside the seeded range first), the linear segment below it. Products by
// reciprocals here and in the caller stay far inside the margin.
AVX2 inline __m256d lab_f_avx2(__m256d t, const double* seed)
{
    const __m256d held = _mm256_min_pd(_mm256_max_pd(t, _mm256_set1_pd(0x1p-7)),
                                       _mm256_set1_pd(1.9999));
    const __m256i index = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_castpd_si256(held), kSeedShift),
                                           _mm256_set1_epi64x(kSeedIndexBias));
    const __m256d c = _mm256_mask_i64gather_pd(_mm256_setzero_pd(), seed, index,
                                               _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
    const __m256d c3 = _mm256_mul_pd(_mm256_mul_pd(c, c), c);
    const __m256d root = _mm256_div_pd(
        _mm256_mul_pd(c, _mm256_add_pd(c3, _mm256_add_pd(held, held))),
        _mm256_add_pd(_mm256_add_pd(c3, c3), held));
    const __m256d linear = _mm256_mul_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(kLabKappa), t), _mm256_set1_pd(16)),
        _mm256_set1_pd(1.0 / 116));
    return _mm256_blendv_pd(linear, root, _mm256_cmp_pd(t, _mm256_set1_pd(kLabEpsilon), _CMP_GT_OQ));
}

// clamp_to_byte(float(v)) of four values, as 32-bit lanes.
AVX2 inline __m128i bytes_of(__m256d v)
{
    const __m128 f = _mm_min_ps(_mm_max_ps(_mm256_cvtpd_ps(v), _mm_set1_ps(-1)), _mm_set1_ps(256));
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(f, _mm_set1_ps(0.5f)));
    return _mm_min_epi32(_mm_max_epi32(rounded, _mm_setzero_si128()), _mm_set1_epi32(255));
}

// The bytes of four values known within kMargin, and in `unsettled` the lanes whose
// interval spans a rounding step.
AVX2 inline __m128i settled_bytes(__m256d v, __m128i& unsettled)
{
    const __m256d margin = _mm256_set1_pd(kMargin);
    const __m128i low = bytes_of(_mm256_sub_pd(v, margin));
    unsettled = _mm_or_si128(unsettled,
                             _mm_xor_si128(_mm_cmpeq_epi32(low, bytes_of(_mm256_add_pd(v, margin))),
                                           _mm_set1_epi32(-1)));
    return low;
}

AVX2 inline __m256d matrix_row(const double (&k)[3], __m256d r, __m256d g, __m256d b)
{
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(k[0]), r),
                                       _mm256_mul_pd(_mm256_set1_pd(k[1]), g)),
                         _mm256_mul_pd(_mm256_set1_pd(k[2]), b));
}

// Whole groups of four pixels; returns the pixels done.
AVX2 int rgb_row_to_lab_avx2(BYTE* row, int width)
{
    const ToLabTables& t = to_lab_tables();
    const double* lin = srgb_linear_table().data();
    const int groups = width / 4;
    for (int group = 0; group < groups; ++group) {
        BYTE* p = row + 12 * group;
        const __m256d r = gather4(lin, _mm_setr_epi32(p[2], p[5], p[8], p[11]));
        const __m256d g = gather4(lin, _mm_setr_epi32(p[1], p[4], p[7], p[10]));
        const __m256d b = gather4(lin, _mm_setr_epi32(p[0], p[3], p[6], p[9]));
        const __m256d fx = lab_f_avx2(
            _mm256_mul_pd(matrix_row(kX, r, g, b), _mm256_set1_pd(1 / kLabWhiteX)), t.seed.data());
        const __m256d fy = lab_f_avx2(matrix_row(kY, r, g, b), t.seed.data());
        const __m256d fz = lab_f_avx2(
            _mm256_mul_pd(matrix_row(kZ, r, g, b), _mm256_set1_pd(1 / kLabWhiteZ)), t.seed.data());
        __m128i unsettled = _mm_setzero_si128();
        alignas(16) std::int32_t L[4], a[4], bStar[4], redo[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(L),
                        settled_bytes(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(116), fy),
                                                                  _mm256_set1_pd(16)),
                                                    _mm256_set1_pd(2.55)),
                                      unsettled));
        _mm_store_si128(reinterpret_cast<__m128i*>(a),
                        settled_bytes(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(500),
                                                                  _mm256_sub_pd(fx, fy)),
                                                    _mm256_set1_pd(127.5)),
                                      unsettled));
        _mm_store_si128(reinterpret_cast<__m128i*>(bStar),
                        settled_bytes(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(200),
                                                                  _mm256_sub_pd(fy, fz)),
                                                    _mm256_set1_pd(127.5)),
                                      unsettled));
        _mm_store_si128(reinterpret_cast<__m128i*>(redo), unsettled);
        for (int i = 0; i < 4; ++i, p += 3) {
            if (redo[i]) {
                exact_pixel_to_lab(p);
                continue;
            }
            p[2] = BYTE(L[i]);
            p[1] = BYTE(a[i]);
            p[0] = BYTE(bStar[i]);
        }
    }
    return 4 * groups;
}

// encode_with_steps of four scaled single-precision values, as 32-bit lanes.
AVX2 inline __m128i encode_avx2(__m256d v, const SrgbSteps& steps)
{
    const __m128 scaled = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(255), v));
    const __m128 held = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), _mm_set1_ps(255.9f));
    const __m128i all = _mm_set1_epi32(-1);
    const __m128i start = _mm_mask_i32gather_epi32(
        _mm_setzero_si128(), steps.start.data(),
        _mm_cvttps_epi32(_mm_mul_ps(held, _mm_set1_ps(16))), all, 4);
    const __m128i next = _mm_add_epi32(start, _mm_set1_epi32(1));
    const __m128 threshold = _mm_mask_i32gather_ps(_mm_setzero_ps(), steps.step.data(), next,
                                                   _mm_castsi128_ps(all), 4);
    // The comparison is -1 where the value reaches the next step.
    return _mm_sub_epi32(start, _mm_castps_si128(_mm_cmpge_ps(scaled, threshold)));
}

// kLabWhite * (f^3 above the break, else the linear segment) of lab_to_rgb, four at a time.
AVX2 inline __m256d white_relative(__m256d f, double white)
{
    const __m256d f3 = _mm256_mul_pd(_mm256_mul_pd(f, f), f);
    const __m256d linear = _mm256_div_pd(
        _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(116), f), _mm256_set1_pd(16)),
        _mm256_set1_pd(kLabKappa));
    const __m256d above = _mm256_cmp_pd(f3, _mm256_set1_pd(kLabEpsilon), _CMP_GT_OQ);
    return _mm256_mul_pd(_mm256_set1_pd(white), _mm256_blendv_pd(linear, f3, above));
}

AVX2 inline __m256d sum_of_three(double kx, __m256d x, double ky, __m256d y, double kz, __m256d z)
{
    return _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(kx), x), _mm256_mul_pd(_mm256_set1_pd(ky), y)),
        _mm256_mul_pd(_mm256_set1_pd(kz), z));
}

// Whole groups of four pixels, every operation as lab_to_rgb does it in the same order (the
// negative weights as products by negated constants, which round alike); returns the
// pixels done.
AVX2 int lab_row_to_rgb_avx2(BYTE* row, int width)
{
    const FromLabTables& t = from_lab_tables();
    const SrgbSteps& steps = srgb_steps();
    if (!steps.oneStepPerSixteenth)
        return 0;
    const int groups = width / 4;
    for (int group = 0; group < groups; ++group) {
        BYTE* p = row + 12 * group;
        const __m128i L = _mm_setr_epi32(p[2], p[5], p[8], p[11]);
        const __m256d fy = gather4(t.fy.data(), L);
        const __m256d fx = _mm256_add_pd(
            gather4(t.ax.data(), _mm_setr_epi32(p[1], p[4], p[7], p[10])), fy);
        const __m256d fz = _mm256_sub_pd(
            fy, gather4(t.bz.data(), _mm_setr_epi32(p[0], p[3], p[6], p[9])));
        const __m256d x = white_relative(fx, kLabWhiteX);
        const __m256d y = gather4(t.y.data(), L);
        const __m256d z = white_relative(fz, kLabWhiteZ);
        alignas(16) std::int32_t red[4], green[4], blue[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(red),
                        encode_avx2(sum_of_three(3.2406, x, -1.5372, y, -0.4986, z), steps));
        _mm_store_si128(reinterpret_cast<__m128i*>(green),
                        encode_avx2(sum_of_three(-0.9689, x, 1.8758, y, 0.0415, z), steps));
        _mm_store_si128(reinterpret_cast<__m128i*>(blue),
                        encode_avx2(sum_of_three(0.0557, x, -0.204, y, 1.057, z), steps));
        for (int i = 0; i < 4; ++i, p += 3) {
            p[2] = BYTE(red[i]);
            p[1] = BYTE(green[i]);
            p[0] = BYTE(blue[i]);
        }
    }
    return 4 * groups;
}

#pragma GCC diagnostic pop

#endif

} // namespace

void rgb_pixel_to_lab(BYTE* pixel)
{
    pixel_to_lab(pixel, to_lab_tables());
}

void lab_pixel_to_rgb(BYTE* pixel)
{
    pixel_to_rgb(pixel, from_lab_tables(), srgb_steps());
}

void rgb_row_to_lab(BYTE* row, int width, LabRowVectors vectors)
{
    if (vectors == LabRowVectors::Widest && lab_rows_wide_available()) {
        rgb_row_to_lab_wide(row, width);
        return;
    }
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (vectors != LabRowVectors::Plain && ProcessorHasAvx2())
        done = rgb_row_to_lab_avx2(row, width);
#endif
    const ToLabTables& t = to_lab_tables();
    for (BYTE* p = row + 3 * done; p < row + 3 * width; p += 3)
        pixel_to_lab(p, t);
}

void lab_row_to_rgb(BYTE* row, int width, LabRowVectors vectors)
{
    if (vectors == LabRowVectors::Widest && lab_rows_wide_available()) {
        lab_row_to_rgb_wide(row, width);
        return;
    }
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (vectors != LabRowVectors::Plain && ProcessorHasAvx2())
        done = lab_row_to_rgb_avx2(row, width);
#endif
    const FromLabTables& t = from_lab_tables();
    const SrgbSteps& steps = srgb_steps();
    for (BYTE* p = row + 3 * done; p < row + 3 * width; p += 3)
        pixel_to_rgb(p, t, steps);
}
