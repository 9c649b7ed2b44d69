#include "image/ops/grey_rows.h"

#include "image/ops/op_frame.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <cstring>

#include "pixel/bgr_lanes.h"
#include "platform/processor_features.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the per-pixel form.
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

BGR_LANES_TARGET void grey_lanes(const BYTE* bgr, BYTE* grey, int width)
{
    for (int x = 0; x < width; x += kBgrLanes) {
        const int lanes = std::min(kBgrLanes, width - x);
        const BgrLanes p = load_bgr_lanes(bgr + 3 * x, lanes);
        const __m512d red = _mm512_mul_pd(_mm512_set1_pd(0.30), _mm512_cvtepi32_pd(p.r));
        const __m512d green = _mm512_mul_pd(_mm512_set1_pd(0.59), _mm512_cvtepi32_pd(p.g));
        const __m512d blue = _mm512_mul_pd(_mm512_set1_pd(0.11), _mm512_cvtepi32_pd(p.b));
        const __m256 sum = _mm512_cvtpd_ps(_mm512_add_pd(_mm512_add_pd(red, green), blue));
        _mm256_mask_cvtepi32_storeu_epi8(grey + x, __mmask8((1u << lanes) - 1), clamped_bytes(sum));
    }
}

BGR_QUAD_TARGET void grey_quads(const BYTE* bgr, BYTE* grey, int width)
{
    for (int x = 0; x < width; x += kBgrQuad) {
        const int lanes = std::min(kBgrQuad, width - x);
        const BgrQuad p = load_bgr_quad(bgr + 3 * x, lanes);
        const __m256d red = _mm256_mul_pd(_mm256_set1_pd(0.30), _mm256_cvtepi32_pd(p.r));
        const __m256d green = _mm256_mul_pd(_mm256_set1_pd(0.59), _mm256_cvtepi32_pd(p.g));
        const __m256d blue = _mm256_mul_pd(_mm256_set1_pd(0.11), _mm256_cvtepi32_pd(p.b));
        const __m128 sum = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(red, green), blue));
        const int bytes = _mm_cvtsi128_si32(_mm_shuffle_epi8(
            clamped_quad(sum), _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1)));
        std::memcpy(grey + x, &bytes, std::size_t(lanes));
    }
}

} // namespace

bool weighted_grey_row_in_vectors(const BYTE* bgr, BYTE* grey, int width)
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        grey_lanes(bgr, grey, width);
    else if (ProcessorHasAvx2())
        grey_quads(bgr, grey, width);
    else
        return false;
    return true;
}

#pragma GCC diagnostic pop

#else

bool weighted_grey_row_in_vectors(const BYTE*, BYTE*, int)
{
    return false;
}

#endif

void weighted_grey_row(const BYTE* bgr, BYTE* grey, int width)
{
    if (weighted_grey_row_in_vectors(bgr, grey, width))
        return;
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = clamp_to_byte(static_cast<float>(grey_weighted(bgr[2], bgr[1], bgr[0])));
}
