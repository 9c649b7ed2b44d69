#include "pixel/value_mode_vectors.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <cstddef>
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

VALUE_AVX2 inline __m256i channel_words(const SextantBytes (&half)[2], __m256i value, __m256i flat,
                                        __m256i atTop, __m256i atMiddle)
{
    const __m256i top = joined(half[0].top, half[1].top);
    const __m256i bottom = joined(half[0].bottom, half[1].bottom);
    const __m256i between = joined(half[0].between, half[1].between);
    const __m256i c = _mm256_blendv_epi8(_mm256_blendv_epi8(bottom, top, atTop), between, atMiddle);
    return _mm256_blendv_epi8(c, value, flat);
}

VALUE_AVX2 inline void value_eight_avx2(const BYTE* src1, const BYTE* src2, BYTE* out)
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

VALUE_AVX2 void value_lanes_avx2(const BYTE* src1, const BYTE* src2, BYTE* out, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8)
        value_eight_avx2(src1 + 3 * x, src2 + 3 * x, out + 3 * x);
    if (x == width)
        return;
    // The last few pixels through whole groups of eight.
    BYTE backdrop[24] = {}, layer[24] = {}, result[24];
    const std::size_t bytes = std::size_t(3) * (width - x);
    std::memcpy(backdrop, src1 + 3 * x, bytes);
    std::memcpy(layer, src2 + 3 * x, bytes);
    value_eight_avx2(backdrop, layer, result);
    std::memcpy(out + 3 * x, result, bytes);
}

#undef VALUE_AVX2

} // namespace

bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width)
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        value_lanes(src1, src2, out, width);
    else if (ProcessorHasAvx2Fma())
        value_lanes_avx2(src1, src2, out, width);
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
