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

BGR_LANES_TARGET void value_lanes(const BYTE* src1, const BYTE* src2, BYTE* out, int width,
                                  const double* unit, const double* sixths)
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

        // rgb to hsv: the saturation over a largest byte of at least 1, the sector over a
        // range of at least 1.
        const __mmask8 black = _mm256_cmpeq_epi32_mask(max, _mm256_setzero_si256());
        const __m512d spread =
            _mm512_div_pd(doubles_of(_mm256_mullo_epi32(range, _mm256_set1_epi32(255))),
                          doubles_of(_mm256_mask_mov_epi32(max, black, oneWhole)));
        const __m512d s = _mm512_mask_mov_pd(spread, black, zero);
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
        const __mmask8 grey = _mm512_cmp_pd_mask(s, zero, _CMP_EQ_OQ);
        hue = _mm512_mask_mov_pd(hue, grey, zero);
        const __m256i saturation = _mm512_cvttpd_epi32(s);

        // hsv to rgb with the layer's value.
        const __m512d h6 = _mm512_i32gather_pd(_mm512_cvttpd_epi32(hue), sixths, 8);
        const __m256i k = _mm512_cvttpd_epi32(h6);
        const __m512d f = _mm512_sub_pd(h6, doubles_of(k));
        const __m512d sd = _mm512_i32gather_pd(saturation, unit, 8);
        const __m512d v = _mm512_i32gather_pd(value, unit, 8);
        const __m512d low = _mm512_mul_pd(v, _mm512_sub_pd(one, sd));
        const __m512d q = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(sd, f)));
        const __m512d t =
            _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(sd, _mm512_sub_pd(one, f))));
        const auto in = [&](int sextant) {
            return _mm256_cmpeq_epi32_mask(k, _mm256_set1_epi32(sextant));
        };
        const __mmask8 k0 = in(0), k1 = in(1), k2 = in(2), k3 = in(3), k4 = in(4), k5 = in(5);
        __m512d r = _mm512_mask_mov_pd(low, k4, t);
        r = _mm512_mask_mov_pd(r, k1, q);
        r = _mm512_mask_mov_pd(r, k0 | k5, v);
        __m512d g = _mm512_mask_mov_pd(low, k3, q);
        g = _mm512_mask_mov_pd(g, k0, t);
        g = _mm512_mask_mov_pd(g, k1 | k2, v);
        __m512d b = _mm512_mask_mov_pd(low, k5, q);
        b = _mm512_mask_mov_pd(b, k2, t);
        b = _mm512_mask_mov_pd(b, k3 | k4, v);
        const __m512d scale = lanes_of(255);
        // No saturation: every byte the layer's value.
        const __mmask8 unsaturated = _mm256_cmpeq_epi32_mask(saturation, _mm256_setzero_si256());
        const auto byte_of = [&](__m512d unitValue) {
            return _mm256_mask_mov_epi32(_mm512_cvttpd_epi32(_mm512_mul_pd(unitValue, scale)),
                                         unsaturated, value);
        };
        store_bgr_lanes(out + 3 * x, lanes, {byte_of(r), byte_of(g), byte_of(b)});
    }
}

} // namespace

bool value_row_in_vectors(const BYTE* src1, const BYTE* src2, BYTE* out, int width,
                          const double* unit, const double* sixths)
{
    if (!ProcessorHasAvx512Vbmi() || !ProcessorHasAvx512Vl())
        return false;
    value_lanes(src1, src2, out, width, unit, sixths);
    return true;
}

#pragma GCC diagnostic pop

#else

bool value_row_in_vectors(const BYTE*, const BYTE*, BYTE*, int, const double*, const double*)
{
    return false;
}

#endif
