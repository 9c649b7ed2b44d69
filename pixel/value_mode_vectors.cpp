#include "pixel/value_mode_vectors.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/bgr_lanes.h"
#include "platform/processor_features.h"

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the per-pixel form.
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

BGR_LANES_TARGET inline __m512d lanes_of(double value)
{
    return _mm512_set1_pd(value);
}

BGR_LANES_TARGET inline __m512d doubles_of(__m256i whole)
{
    return _mm512_cvtepi32_pd(whole);
}

// i / 255 rounded to the nearest double, for whole numbers i up to 1530, without a
// division: the product by the rounded reciprocal, corrected once by its exact remainder.
// Checked for every such i.
BGR_LANES_TARGET inline __m512d over_255(__m256i whole)
{
    const __m512d i = doubles_of(whole);
    const __m512d reciprocal = lanes_of(1.0 / 255.0);
    const __m512d first = _mm512_mul_pd(i, reciprocal);
    const __m512d remainder = _mm512_fnmadd_pd(first, lanes_of(255), i);
    return _mm512_fmadd_pd(remainder, reciprocal, first);
}

// A channel's byte: the value at the top of its sextants, between in the middle ones, bottom
// in the rest; the layer's value where the backdrop is flat.
BGR_LANES_TARGET inline __m256i channel_lanes(__m256i top, __m256i between, __m256i bottom,
                                              __m256i value, __mmask8 flat, __mmask8 atTop,
                                              __mmask8 atMiddle)
{
    const __m256i c =
        _mm256_mask_mov_epi32(_mm256_mask_mov_epi32(bottom, atTop, top), atMiddle, between);
    return _mm256_mask_mov_epi32(c, flat, value);
}

BGR_LANES_TARGET void value_lanes(const BYTE* src1, const BYTE* src2, BYTE* out, int width)
{
    const __m512d zero = _mm512_setzero_pd(), one = lanes_of(1);
    const __m256i oneWhole = _mm256_set1_epi32(1);
    for (int x = 0; x < width; x += kBgrLanes) {
        const int lanes = std::min(kBgrLanes, width - x);
        const BgrLanes p = load_bgr_lanes(src1 + 3 * x, lanes);
        const BgrLanes layer = load_bgr_lanes(src2 + 3 * x, lanes);
        const __m256i value = _mm256_max_epi32(layer.r, _mm256_max_epi32(layer.g, layer.b));
        const __m256i max = _mm256_max_epi32(p.r, _mm256_max_epi32(p.g, p.b));
        const __m256i min = _mm256_min_epi32(p.r, _mm256_min_epi32(p.g, p.b));
        const __m256i range = _mm256_sub_epi32(max, min);

        // rgb to hsv. The saturation, range x 255 over the largest byte truncated, is the
        // whole-number quotient; so is the single-precision one, as a quotient that is not
        // whole lies at least 1 / 255 from one, far beyond either rounding.
        const __mmask8 black = _mm256_cmpeq_epi32_mask(max, _mm256_setzero_si256());
        const __m256i saturation = _mm256_cvttps_epi32(
            _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(range, _mm256_set1_epi32(255))),
                          _mm256_cvtepi32_ps(_mm256_mask_mov_epi32(max, black, oneWhole))));
        // No range (grey, black among them): no saturation and no hue; every byte the
        // layer's value.
        const __mmask8 flat = _mm256_cmpeq_epi32_mask(range, _mm256_setzero_si256());
        const __m512d delta = doubles_of(_mm256_mask_mov_epi32(range, flat, oneWhole));
        const __mmask8 redMax = _mm256_cmpeq_epi32_mask(p.r, max);
        const __mmask8 greenMax = _mm256_mask_cmpeq_epi32_mask(__mmask8(~redMax), p.g, max);
        const __mmask8 blueMax = __mmask8(~(redMax | greenMax));
        // Red largest: (g - b) / d; green: 2 + (b - r) / d; blue: 4 + (r - g) / d.
        __m256i difference = _mm256_sub_epi32(p.r, p.g);
        difference = _mm256_mask_sub_epi32(difference, greenMax, p.b, p.r);
        difference = _mm256_mask_sub_epi32(difference, redMax, p.g, p.b);
        const __m512d ratio = _mm512_div_pd(doubles_of(difference), delta);
        __m512d sector = _mm512_mask_add_pd(ratio, greenMax, lanes_of(2), ratio);
        sector = _mm512_mask_add_pd(sector, blueMax, lanes_of(4), ratio);
        const __m512d scaled = _mm512_mul_pd(sector, lanes_of(42.5));
        const __m512d wrapped = _mm512_add_pd(scaled, lanes_of(255));
        __m512d hue = _mm512_mask_mov_pd(scaled, _mm512_cmp_pd_mask(scaled, zero, _CMP_LT_OQ),
                                         wrapped);
        hue = _mm512_mask_mov_pd(hue, flat, zero);

        // hsv to rgb with the layer's value. h6 = hue x 6 / 255; its sextant k, the whole
        // part, is also (hue x 6) / 255 in whole numbers, as h6 is the rounded quotient.
        const __m256i hue6 = _mm256_mullo_epi32(_mm512_cvttpd_epi32(hue), _mm256_set1_epi32(6));
        const __m512d h6 = over_255(hue6);
        // x / 255 = (x x 0x8081) >> 23 for whole x below 2^16.
        const __m256i k =
            _mm256_srli_epi32(_mm256_mullo_epi32(hue6, _mm256_set1_epi32(0x8081)), 23);
        const __m512d f =
            _mm512_sub_pd(h6, _mm512_roundscale_pd(h6, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        const __m512d sd = over_255(saturation);
        const __m512d v = over_255(value);
        // Each sextant takes v, p = v (1 - sd) and one of q = v (1 - sd f) (odd sextants)
        // and t = v (1 - sd (1 - f)) (even ones): only that one is worked out.
        const __mmask8 odd = _mm256_test_epi32_mask(k, oneWhole);
        const __m512d fraction = _mm512_mask_mov_pd(_mm512_sub_pd(one, f), odd, f);
        const __m512d low = _mm512_mul_pd(v, _mm512_sub_pd(one, sd));
        const __m512d middle = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(sd, fraction)));
        const __m512d scale = lanes_of(255);
        const __m256i top = _mm512_cvttpd_epi32(_mm512_mul_pd(v, scale));
        const __m256i bottom = _mm512_cvttpd_epi32(_mm512_mul_pd(low, scale));
        const __m256i between = _mm512_cvttpd_epi32(_mm512_mul_pd(middle, scale));
        const __mmask8 k0 = lanes_equal(k, 0), k1 = lanes_equal(k, 1), k2 = lanes_equal(k, 2),
                       k3 = lanes_equal(k, 3), k4 = lanes_equal(k, 4), k5 = lanes_equal(k, 5);
        store_bgr_lanes(out + 3 * x, lanes,
                        {channel_lanes(top, between, bottom, value, flat, k0 | k5, k1 | k4),
                         channel_lanes(top, between, bottom, value, flat, k1 | k2, k0 | k3),
                         channel_lanes(top, between, bottom, value, flat, k3 | k4, k2 | k5)});
    }
}

// The same steps in 256-bit vectors: the whole-number steps over eight pixels, the doubles
// over four at a time.
#if defined(__clang__)
#define VALUE_AVX2 [[gnu::target("avx2,fma")]]
#else
#define VALUE_AVX2 [[gnu::target("avx2,fma"), gnu::optimize("fp-contract=off")]]
#endif

struct BgrWords {
    __m256i r, g, b;
};

// Eight whole pixels at `bgr` as 32-bit lanes.
VALUE_AVX2 inline BgrWords load_bgr_words(const BYTE* bgr)
{
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bgr + 16)), 1);
    // Pixels 0 to 3 in the low half, 4 to 7 in the high half, each at bytes 0 to 11.
    const __m256i halves =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5));
    const __m256i blue =
        _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1,
                         3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256i green = _mm256_add_epi32(blue, _mm256_set1_epi32(1));
    const __m256i red = _mm256_add_epi32(blue, _mm256_set1_epi32(2));
    return {_mm256_shuffle_epi8(halves, red), _mm256_shuffle_epi8(halves, green),
            _mm256_shuffle_epi8(halves, blue)};
}

// Lanes of 0..255 written to eight pixels at `bgr`.
VALUE_AVX2 inline void store_bgr_words(BYTE* bgr, const BgrWords& pixels)
{
    const __m256i words = _mm256_or_si256(
        pixels.b, _mm256_or_si256(_mm256_slli_epi32(pixels.g, 8), _mm256_slli_epi32(pixels.r, 16)));
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack),
                                                      _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr + 16), _mm256_extracti128_si256(bytes, 1));
}

VALUE_AVX2 inline __m256d over_255(__m128i whole)
{
    const __m256d i = _mm256_cvtepi32_pd(whole);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / 255.0);
    const __m256d first = _mm256_mul_pd(i, reciprocal);
    const __m256d remainder = _mm256_fnmadd_pd(first, _mm256_set1_pd(255), i);
    return _mm256_fmadd_pd(remainder, reciprocal, first);
}

// Lanes of all ones as doubles' lanes.
VALUE_AVX2 inline __m256d double_lanes(__m128i mask)
{
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(mask));
}

// The sextant and the three candidate bytes of four pixels, from the differences, ranges
// (1 where flat), sector offsets, flat lanes, saturations and values of value_lanes.
struct SextantBytes {
    __m128i k, top, bottom, between;
};

VALUE_AVX2 inline SextantBytes sextant_bytes(__m128i difference, __m128i delta, __m128i offset,
                                             __m128i flat, __m128i saturation, __m128i value)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
    const __m256d ratio = _mm256_div_pd(_mm256_cvtepi32_pd(difference), _mm256_cvtepi32_pd(delta));
    // The red sector's offset, 0, leaves its ratio as it is (a ratio of 0 is +0).
    const __m256d sector = _mm256_add_pd(ratio, _mm256_cvtepi32_pd(offset));
    const __m256d scaled = _mm256_mul_pd(sector, _mm256_set1_pd(42.5));
    const __m256d wrapped = _mm256_add_pd(scaled, _mm256_set1_pd(255));
    __m256d hue = _mm256_blendv_pd(scaled, wrapped, _mm256_cmp_pd(scaled, zero, _CMP_LT_OQ));
    hue = _mm256_andnot_pd(double_lanes(flat), hue);

    const __m128i hue6 = _mm_mullo_epi32(_mm256_cvttpd_epi32(hue), _mm_set1_epi32(6));
    const __m256d h6 = over_255(hue6);
    const __m128i k = _mm_srli_epi32(_mm_mullo_epi32(hue6, _mm_set1_epi32(0x8081)), 23);
    const __m256d f =
        _mm256_sub_pd(h6, _mm256_round_pd(h6, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    const __m256d sd = over_255(saturation);
    const __m256d v = over_255(value);
    const __m128i oneWhole = _mm_set1_epi32(1);
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(k, oneWhole), oneWhole);
    const __m256d fraction = _mm256_blendv_pd(_mm256_sub_pd(one, f), f, double_lanes(odd));
    const __m256d low = _mm256_mul_pd(v, _mm256_sub_pd(one, sd));
    const __m256d middle = _mm256_mul_pd(v, _mm256_sub_pd(one, _mm256_mul_pd(sd, fraction)));
    const __m256d scale = _mm256_set1_pd(255);
    return {k, _mm256_cvttpd_epi32(_mm256_mul_pd(v, scale)),
            _mm256_cvttpd_epi32(_mm256_mul_pd(low, scale)),
            _mm256_cvttpd_epi32(_mm256_mul_pd(middle, scale))};
}

VALUE_AVX2 inline __m256i joined(__m128i low, __m128i high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

VALUE_AVX2 inline __m256i sextants_in(__m256i k, int first, int second)
{
    return _mm256_or_si256(_mm256_cmpeq_epi32(k, _mm256_set1_epi32(first)),
                           _mm256_cmpeq_epi32(k, _mm256_set1_epi32(second)));
}

// A channel's byte, as channel_lanes picks it.
VALUE_AVX2 inline __m256i channel_bytes(__m256i top, __m256i between, __m256i bottom,
                                        __m256i value, __m256i flat, __m256i atTop,
                                        __m256i atMiddle)
{
    const __m256i c = _mm256_blendv_epi8(_mm256_blendv_epi8(bottom, top, atTop), between, atMiddle);
    return _mm256_blendv_epi8(c, value, flat);
}

VALUE_AVX2 inline __m256i channel_words(const SextantBytes (&half)[2], __m256i value, __m256i flat,
                                        __m256i atTop, __m256i atMiddle)
{
    return channel_bytes(joined(half[0].top, half[1].top),
                         joined(half[0].between, half[1].between),
                         joined(half[0].bottom, half[1].bottom), value, flat, atTop, atMiddle);
}

// What both forms take from eight pixels of the backdrop and the layer: the layer's value,
// the backdrop's saturation, flat lanes (no range), range (1 where flat), and the sector's
// difference and offset (0 red, 2 green, 4 blue largest).
struct PixelLanes {
    __m256i value, saturation, flat, delta, difference, offset;
};

VALUE_AVX2 inline PixelLanes pixel_lanes(const BYTE* src1, const BYTE* src2)
{
    const BgrWords p = load_bgr_words(src1);
    const BgrWords layer = load_bgr_words(src2);
    const __m256i zeroWhole = _mm256_setzero_si256(), oneWhole = _mm256_set1_epi32(1);
    const __m256i value = _mm256_max_epi32(layer.r, _mm256_max_epi32(layer.g, layer.b));
    const __m256i max = _mm256_max_epi32(p.r, _mm256_max_epi32(p.g, p.b));
    const __m256i min = _mm256_min_epi32(p.r, _mm256_min_epi32(p.g, p.b));
    const __m256i range = _mm256_sub_epi32(max, min);
    const __m256i black = _mm256_cmpeq_epi32(max, zeroWhole);
    const __m256i saturation = _mm256_cvttps_epi32(
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(range, _mm256_set1_epi32(255))),
                      _mm256_cvtepi32_ps(_mm256_blendv_epi8(max, oneWhole, black))));
    const __m256i flat = _mm256_cmpeq_epi32(range, zeroWhole);
    const __m256i delta = _mm256_blendv_epi8(range, oneWhole, flat);
    const __m256i redMax = _mm256_cmpeq_epi32(p.r, max);
    const __m256i greenMax = _mm256_andnot_si256(redMax, _mm256_cmpeq_epi32(p.g, max));
    const __m256i blueMax = _mm256_cmpeq_epi32(_mm256_or_si256(redMax, greenMax), zeroWhole);
    __m256i difference = _mm256_sub_epi32(p.r, p.g);
    difference = _mm256_blendv_epi8(difference, _mm256_sub_epi32(p.b, p.r), greenMax);
    difference = _mm256_blendv_epi8(difference, _mm256_sub_epi32(p.g, p.b), redMax);
    const __m256i offset = _mm256_or_si256(_mm256_and_si256(greenMax, _mm256_set1_epi32(2)),
                                           _mm256_and_si256(blueMax, _mm256_set1_epi32(4)));
    return {value, saturation, flat, delta, difference, offset};
}

VALUE_AVX2 inline void value_eight_avx2(const BYTE* src1, const BYTE* src2, BYTE* out)
{
    const auto [value, saturation, flat, delta, difference, offset] = pixel_lanes(src1, src2);
    const SextantBytes half[2] = {
        sextant_bytes(_mm256_castsi256_si128(difference), _mm256_castsi256_si128(delta),
                      _mm256_castsi256_si128(offset), _mm256_castsi256_si128(flat),
                      _mm256_castsi256_si128(saturation), _mm256_castsi256_si128(value)),
        sextant_bytes(_mm256_extracti128_si256(difference, 1), _mm256_extracti128_si256(delta, 1),
                      _mm256_extracti128_si256(offset, 1), _mm256_extracti128_si256(flat, 1),
                      _mm256_extracti128_si256(saturation, 1), _mm256_extracti128_si256(value, 1))};
    const __m256i k = joined(half[0].k, half[1].k);
    store_bgr_words(out,
                    {channel_words(half, value, flat, sextants_in(k, 0, 5), sextants_in(k, 1, 4)),
                     channel_words(half, value, flat, sextants_in(k, 1, 2), sextants_in(k, 0, 3)),
                     channel_words(half, value, flat, sextants_in(k, 3, 4), sextants_in(k, 2, 5))});
}

// The byte of p = v (1 - sd) for every saturation s and value v at (s << 8) | v, in the
// doubles of value_row_rgb; three spare bytes let every entry be read as the low byte of a
// 32-bit load.
struct LowBytes {
    BYTE at[256 * 256 + 3];
};

const LowBytes& low_bytes()
{
    static const LowBytes table = [] {
        LowBytes t{};
        for (int s = 0; s < 256; ++s)
            for (int v = 0; v < 256; ++v)
                t.at[(s << 8) | v] = BYTE(int(v / 255.0 * (1 - s / 255.0) * 255));
        return t;
    }();
    return table;
}

// A bit for every hue the doubles of value_row_rgb take from a sector's offset (0, 2 or 4),
// difference and delta, at (offset << 16) | (delta << 9) | (difference + 255): set where they
// land one below the whole part of the exact quotient, as they can where it is whole.
struct HueBelow {
    std::uint32_t words[(6 << 16) / 32];
};

const HueBelow& hue_below()
{
    static const HueBelow table = [] {
        HueBelow t{};
        for (int offset = 0; offset <= 4; offset += 2)
            for (int delta = 1; delta < 256; ++delta)
                for (int difference = -delta; difference <= delta; ++difference) {
                    const double ratio = difference / double(delta);
                    const double scaled = (offset == 0 ? ratio : offset + ratio) * 42.5;
                    const int hue = int(scaled < 0 ? scaled + 255 : scaled);
                    int numerator = 85 * (offset * delta + difference);
                    if (numerator < 0)
                        numerator += 255 * 2 * delta;
                    const int at = (offset << 16) | (delta << 9) | (difference + 255);
                    if (hue != numerator / (2 * delta))
                        t.words[at / 32] |= std::uint32_t(1) << (at % 32);
                }
        return t;
    }();
    return table;
}

// Lanes of all ones where the quotient is a whole number: one that is not lies too far from a
// whole number for a single-precision rounding to reach it.
VALUE_AVX2 inline __m256i whole_lanes(__m256 quotient)
{
    return _mm256_castps_si256(_mm256_cmp_ps(
        quotient, _mm256_round_ps(quotient, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), _CMP_EQ_OQ));
}

// value_eight_avx2 in whole numbers and single precision. Each truncated double of the
// per-pixel form stands within far less than a rounding of its exact quotient: the hue
// 85 (offset x delta + difference) / (2 delta) (wrapped by 255), q or t as
// v (65025 - s x fraction) / 65025 with fraction the hue's sixth's remainder (or 255 less it)
// out of 255, and v itself. A quotient that is not whole lies at least 1 / 510 from a whole
// number (1 / 65025 for q or t, still twice single precision's rounding of numbers below
// 256), so its truncation is the doubles'. A whole quotient can be one the doubles land just
// below: the hue takes that from its table, p comes from its own, and where q or t is whole
// (and not 0) nothing is written and false is returned.
VALUE_AVX2 inline bool value_eight_whole_avx2(const BYTE* src1, const BYTE* src2, BYTE* out,
                                              const LowBytes& low, const HueBelow& below)
{
    const auto [value, saturation, flat, delta, difference, offset] = pixel_lanes(src1, src2);
    const __m256i zeroWhole = _mm256_setzero_si256(), oneWhole = _mm256_set1_epi32(1);

    const __m256i twoDelta = _mm256_add_epi32(delta, delta);
    __m256i numerator = _mm256_mullo_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(offset, delta), difference), _mm256_set1_epi32(85));
    numerator = _mm256_add_epi32(
        numerator, _mm256_and_si256(_mm256_cmpgt_epi32(zeroWhole, numerator),
                                    _mm256_mullo_epi32(twoDelta, _mm256_set1_epi32(255))));
    const __m256i hueAt = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(offset, 16), _mm256_slli_epi32(delta, 9)),
        _mm256_add_epi32(difference, _mm256_set1_epi32(255)));
    const __m256i hueBelow = _mm256_and_si256(
        _mm256_srlv_epi32(_mm256_i32gather_epi32(reinterpret_cast<const int*>(below.words),
                                                 _mm256_srli_epi32(hueAt, 5), 4),
                          _mm256_and_si256(hueAt, _mm256_set1_epi32(31))),
        oneWhole);
    const __m256i hue = _mm256_sub_epi32(
        _mm256_cvttps_epi32(
            _mm256_div_ps(_mm256_cvtepi32_ps(numerator), _mm256_cvtepi32_ps(twoDelta))),
        hueBelow);

    const __m256i hue6 = _mm256_mullo_epi32(hue, _mm256_set1_epi32(6));
    const __m256i k =
        _mm256_srli_epi32(_mm256_mullo_epi32(hue6, _mm256_set1_epi32(0x8081)), 23);
    const __m256i rest = _mm256_sub_epi32(hue6, _mm256_mullo_epi32(k, _mm256_set1_epi32(255)));
    const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(k, oneWhole), oneWhole);
    const __m256i fraction =
        _mm256_blendv_epi8(_mm256_sub_epi32(_mm256_set1_epi32(255), rest), rest, odd);
    const __m256i middleNumerator = _mm256_mullo_epi32(
        value, _mm256_sub_epi32(_mm256_set1_epi32(65025), _mm256_mullo_epi32(saturation, fraction)));
    const __m256 middleQuotient =
        _mm256_div_ps(_mm256_cvtepi32_ps(middleNumerator), _mm256_set1_ps(65025));
    const __m256i doubtful =
        _mm256_andnot_si256(_mm256_or_si256(flat, _mm256_cmpeq_epi32(middleNumerator, zeroWhole)),
                            whole_lanes(middleQuotient));
    if (!_mm256_testz_si256(doubtful, doubtful))
        return false;

    const __m256i bottom = _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(low.at),
                               _mm256_or_si256(_mm256_slli_epi32(saturation, 8), value), 1),
        _mm256_set1_epi32(0xFF));
    const __m256i between = _mm256_cvttps_epi32(middleQuotient);
    store_bgr_words(out, {channel_bytes(value, between, bottom, value, flat, sextants_in(k, 0, 5),
                                        sextants_in(k, 1, 4)),
                          channel_bytes(value, between, bottom, value, flat, sextants_in(k, 1, 2),
                                        sextants_in(k, 0, 3)),
                          channel_bytes(value, between, bottom, value, flat, sextants_in(k, 3, 4),
                                        sextants_in(k, 2, 5))});
    return true;
}

// Eight pixels, in whole numbers where they give the bytes.
VALUE_AVX2 inline void value_eight(const BYTE* src1, const BYTE* src2, BYTE* out,
                                   const LowBytes& low, const HueBelow& below)
{
    if (!value_eight_whole_avx2(src1, src2, out, low, below))
        value_eight_avx2(src1, src2, out);
}

VALUE_AVX2 void value_lanes_avx2(const BYTE* src1, const BYTE* src2, BYTE* out, int width,
                                 const LowBytes& low, const HueBelow& below)
{
    int x = 0;
    for (; x + 8 <= width; x += 8)
        value_eight(src1 + 3 * x, src2 + 3 * x, out + 3 * x, low, below);
    if (x == width)
        return;
    // The last few pixels through whole groups of eight.
    BYTE backdrop[24] = {}, layer[24] = {}, result[24];
    const std::size_t bytes = std::size_t(3) * (width - x);
    std::memcpy(backdrop, src1 + 3 * x, bytes);
    std::memcpy(layer, src2 + 3 * x, bytes);
    value_eight(backdrop, layer, result, low, below);
    std::memcpy(out + 3 * x, result, bytes);
}

#undef VALUE_AVX2

} // namespace

bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width)
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        value_lanes(src1, src2, out, width);
    else if (ProcessorHasAvx2Fma())
        value_lanes_avx2(src1, src2, out, width, low_bytes(), hue_below());
    else
        return false;
    return true;
}

#pragma GCC diagnostic pop

#else

bool value_row_in_vectors(const BYTE*, const BYTE*, BYTE*, int)
{
    return false;
}

#endif
