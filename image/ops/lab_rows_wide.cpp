// The Lab rows in 512-bit vectors of single-precision values, sixteen pixels to a vector.
// Single precision cannot reproduce the double-precision formulas, but it comes close enough
// to settle almost every byte: a byte is taken when the value lies further from a rounding
// step than the error of this code (measured over all 2^24 triples, with room to spare) plus
// the rounding of the formulas' own last steps; a pixel with a byte in doubt goes through
// the per-pixel forms, which give the formulas' bytes.
// - The linear light of a byte is read from a table of 256 values kept as four planes of
//   bytes, 64 values at a time with byte permutes (a gather costs a cycle for every value).
// - Cube roots, and the 1/2.4 power of the sRGB curve, take a factor for the exponent and
//   one for the top five bits of the mantissa from tables held in registers, and three
//   terms of the binomial series for the rest.
// - Back to RGB, each channel is a sum of terms of either sign that cancel in the darker
//   colours, far beyond what single precision holds, so X, Y, Z and the sums are taken in
//   double precision; the sRGB curve then works in single.

#include "image/ops/lab_rows_wide.h"

#include "platform/processor_features.h"

bool lab_rows_wide_available()
{
    return ProcessorHasAvx512Vbmi() && ProcessorHasAvx512BwDq();
}

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "image/ops/lab_constants.h"
#include "image/ops/lab_convert.h"
#include "platform/target_region.h"

// clang-format off
VELMORA_TARGET_BEGIN(avx512f,avx512bw,avx512dq,avx512vbmi)
// clang-format on
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

// How far a value must lie from a rounding step for its byte to be taken, in byte units: about
// twice the largest error of this code over all 2^24 triples (1.1e-4 for a*, less for L* and
// b*, 5e-5 for the RGB channels) plus the 1.6e-5 by which the formulas' own roundings to
// single precision can move a step.
constexpr float kMarginLab = 2.5e-4f;
constexpr float kMarginRgb = 1.2e-4f;

// A power x^p of positive values in sixteen binades: x = 2^e m with 1 <= m < 2, the top five
// bits of m choose a centre c near m, and x^p = (2^e)^p c^p (1 + d)^p with d = m / c - 1
// (|d| < 1 / 64), the last from three terms of its series. c is the exact inverse of the
// single-precision 1 / c the code multiplies by, so no error comes from that product.
struct PowerTables {
    alignas(64) float inverse[32]; // 1 / c
    alignas(64) float power[32];   // c^p
    alignas(64) float binade[16];  // (2^e)^p times a constant factor, at (e + 127) mod 16
    float series[3];               // the first terms of (1 + d)^p - 1, over d
};

PowerTables power_tables(double p, int lowestBinade, double factor)
{
    PowerTables made{};
    for (int k = 0; k < 32; ++k) {
        made.inverse[k] = float(1 / (1 + (k + 0.5) / 32));
        made.power[k] = float(std::pow(1 / double(made.inverse[k]), p));
    }
    for (int e = lowestBinade; e < lowestBinade + 16; ++e)
        made.binade[(e + 127) & 15] = float(factor * std::exp2(e * p));
    made.series[0] = float(p);
    made.series[1] = float(p * (p - 1) / 2);
    made.series[2] = float(p * (p - 1) * (p - 2) / 6);
    return made;
}

// A table of 256 single-precision values, byte k of each value in plane k.
struct BytePlanes {
    alignas(64) std::uint8_t plane[4][256];
};

struct WideTables {
    PowerTables cubeRoot; // t^(1/3) for t from 2^-15 to 2
    PowerTables encode;   // 255 x 1.055 (s / 255)^(1/2.4) for s from 1/2 to 2^15
    BytePlanes linear;    // the linear light of a byte, 0..255
};

const WideTables& wide_tables()
{
    static const WideTables tables = [] {
        WideTables made{};
        made.cubeRoot = power_tables(1.0 / 3, -15, 1);
        made.encode = power_tables(1 / 2.4, -1, 255 * 1.055 * std::pow(255.0, -1 / 2.4));
        const auto& lin = srgb_linear_table();
        for (int v = 0; v < 256; ++v) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(float(255 * lin[v]));
            for (int k = 0; k < 4; ++k)
                made.linear.plane[k][v] = std::uint8_t(bits >> 8 * k);
        }
        return made;
    }();
    return tables;
}

// The byte permutes' orders: 64-byte vectors, built from a rule for each position.
struct alignas(64) ByteOrder {
    std::uint8_t at[64];
};

template <class Rule> constexpr ByteOrder byte_order(Rule rule)
{
    ByteOrder made{};
    for (int i = 0; i < 64; ++i)
        made.at[i] = std::uint8_t(rule(i));
    return made;
}

__m512i load(const ByteOrder& order)
{
    return _mm512_load_si512(order.at);
}

// A block of 64 pixels (192 bytes in three vectors) to the planes the table reads take:
// planes[16 l + 4 j + q] holds pixel 16 j + 4 l + q, so that the 16 values of vector j after
// the table read are those of pixels 16 j .. 16 j + 15 in order (see read_table). Channel c's
// byte comes from the first two vectors where it lies there, else from the third.
constexpr int block_pixel(int position)
{
    return 16 * (position % 16 / 4) + 4 * (position / 16) + position % 4;
}

template <int c>
constexpr ByteOrder kFromFirstTwo = byte_order([](int i) {
    return (3 * block_pixel(i) + c) & 127;
});
template <int c>
constexpr ByteOrder kFromThird = byte_order([](int i) { return (3 * block_pixel(i) + c) & 63; });
template <int c> constexpr std::uint64_t third_vector_positions()
{
    std::uint64_t positions = 0;
    for (int i = 0; i < 64; ++i)
        if (3 * block_pixel(i) + c >= 128)
            positions |= std::uint64_t(1) << i;
    return positions;
}

template <int c> inline __m512i block_plane(const __m512i (&block)[3])
{
    const __m512i firstTwo = _mm512_permutex2var_epi8(block[0], load(kFromFirstTwo<c>), block[1]);
    return _mm512_mask_permutexvar_epi8(firstTwo, third_vector_positions<c>(), load(kFromThird<c>),
                                        block[2]);
}

// The 64 values of a table at the 64 byte indices, as four vectors: vector j holds, in its
// 128-bit lane l, the values at indices 16 l + 4 j .. 16 l + 4 j + 3.
inline void read_table(__m512i indices, const BytePlanes& table, __m512 (&values)[4])
{
    const __mmask64 upper = _mm512_movepi8_mask(indices);
    __m512i bytes[4];
    for (int k = 0; k < 4; ++k) {
        const auto* plane = reinterpret_cast<const __m512i*>(table.plane[k]);
        bytes[k] =
            _mm512_mask_blend_epi8(upper,
                                   _mm512_permutex2var_epi8(_mm512_load_si512(plane), indices,
                                                            _mm512_load_si512(plane + 1)),
                                   _mm512_permutex2var_epi8(_mm512_load_si512(plane + 2), indices,
                                                            _mm512_load_si512(plane + 3)));
    }
    const __m512i low01 = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
    const __m512i high01 = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    const __m512i low23 = _mm512_unpacklo_epi8(bytes[2], bytes[3]);
    const __m512i high23 = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
    values[0] = _mm512_castsi512_ps(_mm512_unpacklo_epi16(low01, low23));
    values[1] = _mm512_castsi512_ps(_mm512_unpackhi_epi16(low01, low23));
    values[2] = _mm512_castsi512_ps(_mm512_unpacklo_epi16(high01, high23));
    values[3] = _mm512_castsi512_ps(_mm512_unpackhi_epi16(high01, high23));
}

// The power tables in registers.
struct Power {
    __m512 inverseLow, inverseHigh, powerLow, powerHigh, binade;
    __m512 series0, series1, series2;

    explicit Power(const PowerTables& t)
        : inverseLow(_mm512_load_ps(t.inverse)), inverseHigh(_mm512_load_ps(t.inverse + 16)),
          powerLow(_mm512_load_ps(t.power)), powerHigh(_mm512_load_ps(t.power + 16)),
          binade(_mm512_load_ps(t.binade)), series0(_mm512_set1_ps(t.series[0])),
          series1(_mm512_set1_ps(t.series[1])), series2(_mm512_set1_ps(t.series[2]))
    {
    }

    // x^p times the tables' factor, for positive x in the tables' binades (any finite
    // value elsewhere).
    __m512 operator()(__m512 x) const
    {
        __m512 d, scale;
        split(x, d, scale);
        return _mm512_fmadd_ps(_mm512_mul_ps(series(d), d), scale, scale);
    }

    // The same plus `addend`, in one rounding fewer.
    __m512 plus(__m512 x, __m512 addend) const
    {
        __m512 d, scale;
        split(x, d, scale);
        return _mm512_fmadd_ps(_mm512_fmadd_ps(series(d), d, _mm512_set1_ps(1)), scale, addend);
    }

private:
    // x = 2^e c (1 + d): d, and (2^e c)^p times the factor.
    void split(__m512 x, __m512& d, __m512& scale) const
    {
        const __m512i bits = _mm512_castps_si512(x);
        const __m512i top = _mm512_srli_epi32(bits, 18);
        const __m512 mantissa = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(
            bits, _mm512_set1_epi32(0x007FFFFF), _mm512_set1_epi32(0x3F800000), 0xEA));
        d = _mm512_fmsub_ps(mantissa, _mm512_permutex2var_ps(inverseLow, top, inverseHigh),
                            _mm512_set1_ps(1));
        scale = _mm512_mul_ps(_mm512_permutex2var_ps(powerLow, top, powerHigh),
                              _mm512_permutexvar_ps(_mm512_srli_epi32(bits, 23), binade));
    }

    // ((1 + d)^p - 1) / d
    __m512 series(__m512 d) const
    {
        return _mm512_fmadd_ps(_mm512_fmadd_ps(series2, d, series1), d, series0);
    }
};

// Each value below is shifted by 0.5 - margin: its byte (as 32-bit lanes; the packing
// saturates) is then the whole part, sure where the fraction is at most 1 - 2 margin.
inline __m512 fraction(__m512 shifted)
{
    return _mm512_reduce_ps(shifted, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

inline __m512i byte_of(__m512 shifted)
{
    return _mm512_cvttps_epi32(shifted);
}

// The lanes where any of three shifted values lies within its margin of a rounding step.
inline __mmask16 doubtful_lanes(__m512 first, __m512 second, __m512 third, float margin)
{
    const __m512 highest =
        _mm512_max_ps(fraction(first), _mm512_max_ps(fraction(second), fraction(third)));
    return _mm512_cmp_ps_mask(highest, _mm512_set1_ps(1 - 2 * margin), _CMP_GT_OQ);
}

// Three channels of 16 pixels (32-bit lanes, any value) packed with saturation to bytes: in
// each 128-bit lane l, the bytes of pixels 4 l .. 4 l + 3 of `first`, then `second`, then
// `third` (and `third` again).
inline __m512i pack(__m512i first, __m512i second, __m512i third)
{
    return _mm512_packus_epi16(_mm512_packs_epi32(first, second), _mm512_packs_epi32(third, third));
}

// Vector v of a block's 192 bytes from the packed groups v and v + 1: `first` in the third
// byte of each pixel (red, or L*), `third` in the first.
template <int v>
constexpr ByteOrder kToBlock = byte_order([](int i) {
    const int pixel = (64 * v + i) / 3, slot = (64 * v + i) % 3, group = pixel / 16;
    const int at = 16 * (pixel % 16 / 4) + pixel % 4 + 4 * (2 - slot);
    return group == v ? at : 64 + at;
});

inline void store_block(BYTE* p, const __m512i (&packed)[4])
{
    _mm512_storeu_si512(p, _mm512_permutex2var_epi8(packed[0], load(kToBlock<0>), packed[1]));
    _mm512_storeu_si512(p + 64, _mm512_permutex2var_epi8(packed[1], load(kToBlock<1>), packed[2]));
    _mm512_storeu_si512(p + 128, _mm512_permutex2var_epi8(packed[2], load(kToBlock<2>), packed[3]));
}

inline void load_block(const BYTE* p, __m512i (&block)[3])
{
    for (int k = 0; k < 3; ++k)
        block[k] = _mm512_loadu_si512(p + 64 * k);
}

// lab_f of the conversion towards L*a*b*: the cube root above the CIE break, the linear
// segment below it.
inline __m512 lab_f(__m512 t, const Power& cubeRoot)
{
    const __m512 linear = _mm512_fmadd_ps(t, _mm512_set1_ps(float(kLabKappa / 116)),
                                          _mm512_set1_ps(float(16.0 / 116)));
    return _mm512_mask_blend_ps(
        _mm512_cmp_ps_mask(t, _mm512_set1_ps(float(kLabEpsilon)), _CMP_GT_OQ), linear, cubeRoot(t));
}

// One row of the RGB to XYZ matrix over the linear values times 255, divided by the white.
inline __m512 matrix_row(const double (&k)[3], double white, __m512 r, __m512 g, __m512 b)
{
    const auto weight = [&](int c) { return _mm512_set1_ps(float(k[c] / (255 * white))); };
    return _mm512_fmadd_ps(b, weight(2),
                           _mm512_fmadd_ps(g, weight(1), _mm512_mul_ps(r, weight(0))));
}

constexpr double kX[3] = {0.41239558896741424, 0.3575834307637148, 0.18049264738170157};
constexpr double kY[3] = {0.21258623078559555, 0.7151703037034108, 0.07220049864333623};
constexpr double kZ[3] = {0.019297215491746945, 0.11918386458084854, 0.9504971251315798};

// 16 pixels' linear values times 255 to their L*a*b* bytes, packed.
inline __m512i lab_pixels(__m512 r, __m512 g, __m512 b, const Power& cubeRoot, __mmask16& doubtful)
{
    const __m512 x = matrix_row(kX, kLabWhiteX, r, g, b);
    const __m512 y = matrix_row(kY, 1, r, g, b);
    const __m512 z = matrix_row(kZ, kLabWhiteZ, r, g, b);
    __m512 fx, fy, fz;
    // Only dark colours reach the linear segment.
    if (_mm512_cmp_ps_mask(_mm512_min_ps(x, _mm512_min_ps(y, z)),
                           _mm512_set1_ps(float(kLabEpsilon)), _CMP_LE_OQ)) {
        fx = lab_f(x, cubeRoot);
        fy = lab_f(y, cubeRoot);
        fz = lab_f(z, cubeRoot);
    } else {
        fx = cubeRoot(x);
        fy = cubeRoot(y);
        fz = cubeRoot(z);
    }
    const __m512 L = _mm512_fmadd_ps(fy, _mm512_set1_ps(float(2.55 * 116)),
                                     _mm512_set1_ps(float(0.5 - 2.55 * 16 - kMarginLab)));
    const __m512 a = _mm512_fmadd_ps(_mm512_sub_ps(fx, fy), _mm512_set1_ps(500),
                                     _mm512_set1_ps(128 - kMarginLab));
    const __m512 bStar = _mm512_fmadd_ps(_mm512_sub_ps(fy, fz), _mm512_set1_ps(200),
                                         _mm512_set1_ps(128 - kMarginLab));
    doubtful = doubtful_lanes(L, a, bStar, kMarginLab);
    return pack(byte_of(L), byte_of(a), byte_of(bStar));
}

// 64 pixels at p; returns a bit for each pixel left to the per-pixel form, whose bytes it
// then keeps in `original`.
inline std::uint64_t lab_block(BYTE* p, const Power& cubeRoot, const BytePlanes& linear,
                               BYTE* original)
{
    __m512i block[3];
    load_block(p, block);
    __m512 r[4], g[4], b[4];
    read_table(block_plane<2>(block), linear, r);
    read_table(block_plane<1>(block), linear, g);
    read_table(block_plane<0>(block), linear, b);
    std::uint64_t doubtful = 0;
    __m512i packed[4];
    for (int j = 0; j < 4; ++j) {
        __mmask16 doubt = 0;
        packed[j] = lab_pixels(r[j], g[j], b[j], cubeRoot, doubt);
        doubtful |= std::uint64_t(doubt) << 16 * j;
    }
    store_block(p, packed);
    if (doubtful)
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(original + 64 * k, block[k]);
    return doubtful;
}

// The per-pixel form for each doubtful pixel of a block whose bytes were `original`.
void settle_by_pixel(BYTE* p, const BYTE* original, std::uint64_t doubtful, int count,
                     void (*pixel)(BYTE*))
{
    for (int i = 0; i < count; ++i)
        if (doubtful >> i & 1) {
            std::memcpy(p + 3 * i, original + 3 * i, 3);
            pixel(p + 3 * i);
        }
}

// Byte `c` (0 blue or b*, 2 red or L*) of eight pixels 8 h .. 8 h + 7 of a block as the
// doubles 1 + byte / 4096: the byte goes into bits 40 to 47 of 1.0 (whose top bytes the
// permute keeps). The pixels lie in the block's vectors 0 and 1 for h up to 3, else in 1
// and 2.
constexpr double kByteUnit = 1.0 / 4096;

template <int c, int h>
constexpr ByteOrder kChannelLanes = byte_order([](int i) {
    const int byte = 24 * h + 3 * (i / 8) + c - (h < 4 ? 0 : 64);
    return i % 8 == 5 ? byte : i % 8 == 6 ? 0xF0 : i % 8 == 7 ? 0x3F : 0;
});

template <int c, int h> inline __m512d channel(const __m512i (&block)[3])
{
    return _mm512_castsi512_pd(_mm512_mask2_permutex2var_epi8(
        block[h < 4 ? 0 : 1], load(kChannelLanes<c, h>), 0x2020202020202020, block[h < 4 ? 1 : 2]));
}

// k times the byte of such a double.
inline __m512d times_byte(__m512d channel, double k, double plus = 0)
{
    return _mm512_fmadd_pd(channel, _mm512_set1_pd(k / kByteUnit),
                           _mm512_set1_pd(plus - k / kByteUnit));
}

// The white-relative X or Z over the white, from its f: the cube above the CIE break, the
// linear segment below it.
inline __m512d lab_cube(__m512d f)
{
    const __m512d linear =
        _mm512_fmadd_pd(f, _mm512_set1_pd(116 / kLabKappa), _mm512_set1_pd(-16 / kLabKappa));
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(f, _mm512_set1_pd(6.0 / 29), _CMP_GT_OQ), linear,
                                _mm512_mul_pd(_mm512_mul_pd(f, f), f));
}

// X / white, Y and Z / white of eight pixels.
struct Xyz {
    __m512d x, y, z;
};

template <int h> inline Xyz xyz(const __m512i (&block)[3])
{
    const __m512d L = channel<2, h>(block);
    const __m512d fy = times_byte(L, 100.0 / (255 * 116), 16.0 / 116);
    // fx = fy + (a - 127.5) / 500 and fz = fy - (b - 127.5) / 200, the terms of a and b
    // with their constant parts moved into those of L.
    const double perA = 1.0 / 500 / kByteUnit, perB = 1.0 / 200 / kByteUnit;
    const __m512d fx =
        _mm512_fmadd_pd(channel<1, h>(block), _mm512_set1_pd(perA),
                        times_byte(L, 100.0 / (255 * 116), 16.0 / 116 - 0.255 - perA));
    const __m512d fz =
        _mm512_fnmadd_pd(channel<0, h>(block), _mm512_set1_pd(perB),
                         times_byte(L, 100.0 / (255 * 116), 16.0 / 116 + 0.6375 + perB));
    // Y's linear segment holds for L* up to 8 (bytes up to 20).
    const __m512d y = _mm512_mask_blend_pd(
        _mm512_cmp_pd_mask(L, _mm512_set1_pd(1 + 20.5 * kByteUnit), _CMP_GT_OQ),
        times_byte(L, 100 / (255 * kLabKappa)), _mm512_mul_pd(_mm512_mul_pd(fy, fy), fy));
    return {lab_cube(fx), y, lab_cube(fz)};
}

// 255 times one channel's linear value, from the X, Y, Z of 16 pixels: double precision,
// since its terms of either sign cancel in the darker colours.
inline __m512 linear_channel(const double (&k)[3], const Xyz (&v)[2])
{
    const auto sum = [&](const Xyz& p) {
        return _mm512_cvtpd_ps(_mm512_fmadd_pd(
            p.z, _mm512_set1_pd(255 * k[2] * kLabWhiteZ),
            _mm512_fmadd_pd(p.y, _mm512_set1_pd(255 * k[1]),
                            _mm512_mul_pd(p.x, _mm512_set1_pd(255 * k[0] * kLabWhiteX)))));
    };
    return _mm512_insertf32x8(_mm512_castps256_ps512(sum(v[0])), sum(v[1]), 1);
}

// One channel's value, shifted, from 255 times its linear value through the sRGB curve. The
// curve's two pieces meet at its break (to 1e-6 of a byte), so the power is taken at the
// break for values below it and the linear foot added from there.
constexpr float kSrgbBreak = 0.7983204528376501f;

inline __m512 encode_channel(__m512 s, const Power& encode)
{
    const __m512 foot =
        _mm512_fmadd_ps(_mm512_min_ps(s, _mm512_set1_ps(kSrgbBreak)), _mm512_set1_ps(12.92f),
                        _mm512_set1_ps(float(0.5 - 255 * 0.055 - kMarginRgb - 12.92 * kSrgbBreak)));
    return encode.plus(_mm512_max_ps(s, _mm512_set1_ps(kSrgbBreak)), foot);
}

constexpr double kRed[3] = {3.2406, -1.5372, -0.4986};
constexpr double kGreen[3] = {-0.9689, 1.8758, 0.0415};
constexpr double kBlue[3] = {0.0557, -0.204, 1.057};

// Pixels 16 j .. 16 j + 15 of a block to RGB, packed.
template <int j>
inline __m512i rgb_group(const __m512i (&block)[3], const Power& encode, std::uint64_t& doubtful)
{
    const Xyz v[2] = {xyz<2 * j>(block), xyz<2 * j + 1>(block)};
    const __m512 red = encode_channel(linear_channel(kRed, v), encode);
    const __m512 green = encode_channel(linear_channel(kGreen, v), encode);
    const __m512 blue = encode_channel(linear_channel(kBlue, v), encode);
    doubtful |= std::uint64_t(doubtful_lanes(red, green, blue, kMarginRgb)) << 16 * j;
    return pack(byte_of(red), byte_of(green), byte_of(blue));
}

// 64 pixels at p; returns a bit for each pixel left to the per-pixel form, whose bytes it
// then keeps in `original`.
inline std::uint64_t rgb_block(BYTE* p, const Power& encode, BYTE* original)
{
    __m512i block[3];
    load_block(p, block);
    std::uint64_t doubtful = 0;
    const __m512i packed[4] = {
        rgb_group<0>(block, encode, doubtful), rgb_group<1>(block, encode, doubtful),
        rgb_group<2>(block, encode, doubtful), rgb_group<3>(block, encode, doubtful)};
    store_block(p, packed);
    if (doubtful)
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(original + 64 * k, block[k]);
    return doubtful;
}

// Every block of 64 pixels of a row through `convert` (the last, if shorter, in a copy
// filled out with zeros), then each doubtful pixel through `pixel`.
template <class Convert>
void convert_row(BYTE* row, int width, Convert convert, void (*pixel)(BYTE*))
{
    alignas(64) BYTE original[192];
    for (int x = 0; x < width; x += 64) {
        BYTE* p = row + 3 * x;
        const int count = width - x < 64 ? width - x : 64;
        std::uint64_t doubtful;
        if (count == 64) {
            doubtful = convert(p, original);
        } else {
            alignas(64) BYTE tail[192] = {};
            std::memcpy(tail, p, 3 * count);
            doubtful = convert(tail, original);
            std::memcpy(p, tail, 3 * count);
        }
        if (doubtful)
            settle_by_pixel(p, original, doubtful, count, pixel);
    }
}

} // namespace

void rgb_row_to_lab_wide(BYTE* row, int width)
{
    const WideTables& t = wide_tables();
    const Power cubeRoot(t.cubeRoot);
    convert_row(
        row, width,
        [&](BYTE* p, BYTE* original) { return lab_block(p, cubeRoot, t.linear, original); },
        rgb_pixel_to_lab);
}

void lab_row_to_rgb_wide(BYTE* row, int width)
{
    const Power encode(wide_tables().encode);
    convert_row(
        row, width, [&](BYTE* p, BYTE* original) { return rgb_block(p, encode, original); },
        lab_pixel_to_rgb);
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#else

void rgb_row_to_lab_wide(BYTE*, int) {}
void lab_row_to_rgb_wide(BYTE*, int) {}

#endif
