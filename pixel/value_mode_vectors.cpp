#include "pixel/value_mode_vectors.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>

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

// The three levels a sextant gives its channels, and the value that replaces them all where
// the pixel has no range.
struct SextantLevels {
    __m256i bottom, middle, top, value;
    __mmask8 flat;
};

// One channel: the top level where atTop, the middle where atMiddle, the bottom elsewhere.
BGR_LANES_TARGET inline __m256i channel_of(const SextantLevels& levels, __mmask8 atTop,
                                           __mmask8 atMiddle)
{
    const __m256i c = _mm256_mask_mov_epi32(
        _mm256_mask_mov_epi32(levels.bottom, atTop, levels.top), atMiddle, levels.middle);
    return _mm256_mask_mov_epi32(c, levels.flat, levels.value);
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
        const SextantLevels levels{bottom, between, top, value, flat};
        store_bgr_lanes(out + 3 * x, lanes,
                        {channel_of(levels, k0 | k5, k1 | k4), channel_of(levels, k1 | k2, k0 | k3),
                         channel_of(levels, k3 | k4, k2 | k5)});
    }
}

} // namespace

bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width)
{
    if (!ProcessorHasAvx512Vbmi() || !ProcessorHasAvx512Vl())
        return false;
    value_lanes(src1, src2, out, width);
    return true;
}

#pragma GCC diagnostic pop

#else

bool value_row_in_vectors(const BYTE*, const BYTE*, BYTE*, int)
{
    return false;
}

#endif
