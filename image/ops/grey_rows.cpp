/*
 * Reduces rows of stored blue, green, red pixels to one byte each, with two sets of weights: one
 * summed in doubles, the other in floats. Each public row function first tries a vector form
 * chosen by what the processor offers, and falls back to a loop over single pixels when that
 * returns false. The vector forms finish the whole row, short last group included, so the two ways
 * are never mixed within a row. Order of additions and precision must stay alike in all forms, or
 * bytes would differ between processors.
 */
#include "image/ops/grey_rows.h"

#include "image/ops/op_frame.h"

namespace {

// The three weights add up to 1, so white keeps its full intensity. They are floats so that the
// per-pixel products are formed in single precision, as in the vector lanes.
constexpr float kRedIntensity = 0.212656f;
constexpr float kGreenIntensity = 0.715158f;
constexpr float kBlueIntensity = 0.072186f;

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <cstring>

#include "pixel/bgr_lanes.h"
#include "platform/processor_features.h"

#pragma GCC diagnostic push
// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the per-pixel form.
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// May run only where both AVX-512 VBMI and VL are present, which weighted_grey_row_in_vectors
// tests.
BGR_LANES_TARGET void grey_lanes(const BYTE* bgr, BYTE* grey, int width)
{
    for (int x = 0; x < width; x += kBgrLanes) {
        // The last group may be short: a width of 10 is done as 8 pixels and then 2.
        const int lanes = std::min(kBgrLanes, width - x);
        const BgrLanes p = load_bgr_lanes(bgr + 3 * x, lanes);
        const __m512d red = _mm512_mul_pd(_mm512_set1_pd(0.30), _mm512_cvtepi32_pd(p.r));
        const __m512d green = _mm512_mul_pd(_mm512_set1_pd(0.59), _mm512_cvtepi32_pd(p.g));
        const __m512d blue = _mm512_mul_pd(_mm512_set1_pd(0.11), _mm512_cvtepi32_pd(p.b));
        // Red and green are added first, then blue, since another order can round differently. The
        // sum is narrowed to float before it becomes a byte, as the per-pixel form does.
        const __m256 sum = _mm512_cvtpd_ps(_mm512_add_pd(_mm512_add_pd(red, green), blue));
        // The mask has one bit for each pixel present: 2 lanes give binary 11, so only two bytes
        // are stored and nothing past the row is touched.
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
        // Gathers the lowest byte of each 32-bit lane into the first four bytes; the -1 entries
        // clear the rest.
        const int bytes = _mm_cvtsi128_si32(_mm_shuffle_epi8(
            clamped_quad(sum), _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1)));
        // Copies only the pixels present, so a short last group does not write beyond the row.
        std::memcpy(grey + x, &bytes, std::size_t(lanes));
    }
}

// Two quads' channel lanes as eight floats.
BGR_QUAD_TARGET inline __m256 eight_floats(__m128i first, __m128i second)
{
    return _mm256_cvtepi32_ps(_mm256_set_m128i(second, first));
}

BGR_QUAD_TARGET void intensity_eights(const BYTE* bgr, BYTE* intensity, int width)
{
    for (int x = 0; x < width; x += 2 * kBgrQuad) {
        const int low = std::min(kBgrQuad, width - x);
        // The second quad gets pixels only once the first is full, so low + high bytes are
        // contiguous. At x = 8, a width of 14 gives 4 and 2, and a width of 10 gives 2 and 0.
        const int high = std::clamp(width - x - kBgrQuad, 0, kBgrQuad);
        const BgrQuad a = load_bgr_quad(bgr + 3 * x, low);
        const BgrQuad b = load_bgr_quad(bgr + 3 * (x + kBgrQuad), high);
        const __m256 sum = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(kRedIntensity), eight_floats(a.r, b.r)),
                          _mm256_mul_ps(_mm256_set1_ps(kGreenIntensity), eight_floats(a.g, b.g))),
            _mm256_mul_ps(_mm256_set1_ps(kBlueIntensity), eight_floats(a.b, b.b)));
        // clamp_to_byte: x + 0.5 truncated above 0, 255 from 255 up.
        const __m256i rounded = _mm256_cvttps_epi32(_mm256_add_ps(sum, _mm256_set1_ps(0.5f)));
        const __m256i clamped = _mm256_blendv_epi8(
            _mm256_and_si256(
                _mm256_castps_si256(_mm256_cmp_ps(sum, _mm256_setzero_ps(), _CMP_GT_OQ)), rounded),
            _mm256_set1_epi32(255),
            _mm256_castps_si256(_mm256_cmp_ps(sum, _mm256_set1_ps(255), _CMP_GE_OQ)));
        // Narrows in two steps, eight 32-bit lanes to words and then to bytes. Joining the low
        // half before the high half keeps the pixels in order.
        const __m128i words =
            _mm_packus_epi32(_mm256_castsi256_si128(clamped), _mm256_extracti128_si256(clamped, 1));
        const long long bytes = _mm_cvtsi128_si64(_mm_packus_epi16(words, words));
        std::memcpy(intensity + x, &bytes, std::size_t(low + high));
    }
}

} // namespace

bool weighted_grey_row_in_vectors(const BYTE* bgr, BYTE* grey, int width)
{
    // The choice is made before anything is written, so a false result leaves the row untouched
    // for the caller's own loop.
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        grey_lanes(bgr, grey, width);
    else if (ProcessorHasAvx2())
        grey_quads(bgr, grey, width);
    else
        return false;
    return true;
}

static bool intensity_row_in_vectors(const BYTE* bgr, BYTE* intensity, int width)
{
    // Unlike the weighted grey, the intensity has one vector form only, so AVX2 is the single
    // test.
    if (!ProcessorHasAvx2())
        return false;
    intensity_eights(bgr, intensity, width);
    return true;
}

#pragma GCC diagnostic pop

#else

bool weighted_grey_row_in_vectors(const BYTE*, BYTE*, int)
{
    // Sends weighted_grey_row to its per-pixel loop.
    return false;
}

static bool intensity_row_in_vectors(const BYTE*, BYTE*, int)
{
    return false;
}

#endif

void weighted_grey_row(const BYTE* bgr, BYTE* grey, int width)
{
    if (weighted_grey_row_in_vectors(bgr, grey, width))
        return;
    // Rounds to the nearest byte: red 30, green 20, blue 10 sum to 9 + 11.8 + 1.1 = 21.9 and give
    // 22, where a truncating grey would give 21.
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = clamp_to_byte(static_cast<float>(grey_weighted(bgr[2], bgr[1], bgr[0])));
}

void intensity_row(const BYTE* bgr, BYTE* intensity, int width)
{
    if (intensity_row_in_vectors(bgr, intensity, width))
        return;
    // Float weights times bytes stay in single precision; a double constant here would make this
    // loop differ from intensity_eights.
    for (int x = 0; x < width; ++x, bgr += 3)
        intensity[x] = clamp_to_byte(kRedIntensity * bgr[2] + kGreenIntensity * bgr[1] +
                                     kBlueIntensity * bgr[0]);
}
