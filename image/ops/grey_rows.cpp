#include "image/ops/grey_rows.h"

#include "image/ops/op_frame.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>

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

} // namespace

bool weighted_grey_row_in_vectors(const BYTE* bgr, BYTE* grey, int width)
{
    if (!ProcessorHasAvx512Vbmi() || !ProcessorHasAvx512Vl())
        return false;
    grey_lanes(bgr, grey, width);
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
