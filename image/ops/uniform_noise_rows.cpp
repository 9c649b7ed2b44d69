#include "image/ops/uniform_noise_rows.h"

#include <algorithm>

#include "platform/crt_random.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// No fused multiply-add: the product and the sums are rounded on their own.
#define AVX2 [[gnu::target("avx2")]]

// Four bytes, each with the draw of its place.
AVX2 inline __m128i noisy_quad(__m128i bytes, __m128i draws, __m256d factor)
{
    __m256d u = _mm256_div_pd(_mm256_cvtepi32_pd(draws), _mm256_set1_pd(32767.0));
    // A first draw of exactly 0 counts as 1.
    u = _mm256_blendv_pd(u, _mm256_set1_pd(1.0), _mm256_cmp_pd(u, _mm256_setzero_pd(), _CMP_EQ_OQ));
    const __m256d d = _mm256_add_pd(_mm256_cvtepi32_pd(bytes),
                                    _mm256_mul_pd(factor, _mm256_sub_pd(u, _mm256_set1_pd(0.5))));
    // Below 0 gives 0 and above 255 gives 255, as (int)(d + 0.5) of the clamped value does.
    const __m256d clamped =
        _mm256_min_pd(_mm256_max_pd(d, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    return _mm256_cvttpd_epi32(_mm256_add_pd(clamped, _mm256_set1_pd(0.5)));
}

// The noise of `count` bytes in the order of their draws.
AVX2 void noise_bytes(BYTE* bytes, const int* draws, int count, double amount)
{
    const __m256d factor = _mm256_set1_pd(255.0 * amount);
    const __m128i pack = _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const int whole = count / 4 * 4;
    for (int i = 0; i < whole; i += 4) {
        int word;
        std::memcpy(&word, bytes + i, sizeof word);
        const __m128i noisy =
            noisy_quad(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + i)), factor);
        word = _mm_cvtsi128_si32(_mm_shuffle_epi8(noisy, pack));
        std::memcpy(bytes + i, &word, sizeof word);
    }
    if (whole < count) {
        alignas(16) int lastDraws[4] = {};
        BYTE last[4] = {};
        const std::size_t rest = std::size_t(count - whole);
        std::memcpy(lastDraws, draws + whole, sizeof(int) * rest);
        std::memcpy(last, bytes + whole, rest);
        int word;
        std::memcpy(&word, last, sizeof word);
        const __m128i noisy = noisy_quad(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(lastDraws)),
                                         factor);
        word = _mm_cvtsi128_si32(_mm_shuffle_epi8(noisy, pack));
        std::memcpy(last, &word, sizeof word);
        std::memcpy(bytes + whole, last, rest);
    }
}

#undef AVX2

void turn_pixels(BYTE* row, int pixels, int channels)
{
    if (channels == 3) {
        for (BYTE* p = row; p < row + 3 * pixels; p += 3)
            std::swap(p[0], p[2]);
        return;
    }
    for (BYTE* p = row; p < row + pixels * channels; p += channels)
        std::reverse(p, p + channels);
}

} // namespace

#pragma GCC diagnostic pop

bool uniform_noise_row_in_vectors(BYTE* row, int pixels, int channels, double amount,
                                  std::vector<int>& draws)
{
    if (!ProcessorHasAvx2())
        return false;
    const int count = pixels * channels;
    draws.resize(std::size_t(count));
    crt_rand_fill(draws.data(), draws.size());
    // Each pixel's bytes turned round take their draws in stored order, and turned back.
    turn_pixels(row, pixels, channels);
    noise_bytes(row, draws.data(), count, amount);
    turn_pixels(row, pixels, channels);
    return true;
}

#else

bool uniform_noise_row_in_vectors(BYTE*, int, int, double, std::vector<int>&)
{
    return false;
}

#endif
