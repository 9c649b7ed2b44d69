/*
 * Takes square roots of a run of doubles, kept as doubles or cut to bytes with a ceiling of 255.
 * The dispatching functions check the processor on each call and choose a loop of four values at a
 * time or the scalar one. The vector loops finish the last zero to three values with scalar roots,
 * so count needs no rounding.
 */
#include "image/ops/truncated_roots.h"

#include <cmath>
#include <cstring>

#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_TRUNCATED_ROOTS_AVX2 1
#endif

namespace {

// A NaN counts as past 255, as the vector minimum takes it.
BYTE truncated_root(double square)
{
    const double root = std::sqrt(square);
    return root < 255.0 ? static_cast<BYTE>(root) : 255;
}

#ifdef VELMORA_TRUNCATED_ROOTS_AVX2

__attribute__((target("avx2"))) void truncated_roots_avx2(const double* squares, int count,
                                                          BYTE* out)
{
    const __m256d most = _mm256_set1_pd(255.0);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        // The limit must stay the second operand: the minimum returns that one when the root is
        // NaN, so a negative square gives 255.
        const __m256d root = _mm256_min_pd(_mm256_sqrt_pd(_mm256_loadu_pd(squares + j)), most);
        const __m128i whole = _mm256_cvttpd_epi32(root);
        // Roots 3.9, 300, 0 and 12 are 3, 255, 0 and 12 by now, so neither pack saturates, and the
        // low 32 bits hold them in order.
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(whole, whole), whole);
        const int four = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + j, &four, 4);
    }
    for (; j < count; ++j)
        out[j] = truncated_root(squares[j]);
}

__attribute__((target("avx2"))) void square_roots_avx2(const double* squares, int count,
                                                       double* roots)
{
    int j = 0;
    for (; j + 4 <= count; j += 4)
        _mm256_storeu_pd(roots + j, _mm256_sqrt_pd(_mm256_loadu_pd(squares + j)));
    for (; j < count; ++j)
        roots[j] = std::sqrt(squares[j]);
}

#endif

} // namespace

void truncated_roots_plain(const double* squares, int count, BYTE* out)
{
    for (int j = 0; j < count; ++j)
        out[j] = truncated_root(squares[j]);
}

void truncated_roots(const double* squares, int count, BYTE* out)
{
#ifdef VELMORA_TRUNCATED_ROOTS_AVX2
    // The vector function's instructions fault on a processor lacking AVX2, so this test must
    // precede the call.
    if (ProcessorHasAvx2()) {
        truncated_roots_avx2(squares, count, out);
        return;
    }
#endif
    truncated_roots_plain(squares, count, out);
}

void square_roots_plain(const double* squares, int count, double* roots)
{
    for (int j = 0; j < count; ++j)
        roots[j] = std::sqrt(squares[j]);
}

void square_roots(const double* squares, int count, double* roots)
{
#ifdef VELMORA_TRUNCATED_ROOTS_AVX2
    if (ProcessorHasAvx2()) {
        square_roots_avx2(squares, count, roots);
        return;
    }
#endif
    square_roots_plain(squares, count, roots);
}
