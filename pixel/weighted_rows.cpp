// Four rows are added at a time, so that the sums are read and written once for four rows;
// the additions run in the same order as one row at a time. The 512-bit form adds 16 values
// a step where the processor has it, the others are left to the compiler's vectors.

#include "pixel/weighted_rows.h"

#include "platform/processor_features.h"
#include "platform/vector_clones.h"

namespace {

VELMORA_VECTOR_CLONES void add_rows_portable(float* sums, const float* const* rows,
                                             const float* weights, int taps, std::size_t count)
{
    int t = 0;
    for (; t + 4 <= taps; t += 4) {
        const float *r0 = rows[t], *r1 = rows[t + 1], *r2 = rows[t + 2], *r3 = rows[t + 3];
        const float w0 = weights[t], w1 = weights[t + 1], w2 = weights[t + 2],
                    w3 = weights[t + 3];
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = sums[i] + w0 * r0[i] + w1 * r1[i] + w2 * r2[i] + w3 * r3[i];
    }
    for (; t < taps; ++t) {
        const float* r = rows[t];
        const float w = weights[t];
        for (std::size_t i = 0; i < count; ++i)
            sums[i] += w * r[i];
    }
}

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// Contraction is off: a fused multiply-add rounds once where the sums round twice.
#define AVX512 [[gnu::target("avx512f"), gnu::optimize("fp-contract=off")]]

// Values i to i + 15 (fewer at the end, as `mask` says) of four rows added to the sums.
AVX512 inline void add_four(float* sums, const float* const* r, const __m512* w, std::size_t i,
                            __mmask16 mask)
{
    __m512 s = _mm512_maskz_loadu_ps(mask, sums + i);
    s = _mm512_add_ps(s, _mm512_mul_ps(w[0], _mm512_maskz_loadu_ps(mask, r[0] + i)));
    s = _mm512_add_ps(s, _mm512_mul_ps(w[1], _mm512_maskz_loadu_ps(mask, r[1] + i)));
    s = _mm512_add_ps(s, _mm512_mul_ps(w[2], _mm512_maskz_loadu_ps(mask, r[2] + i)));
    s = _mm512_add_ps(s, _mm512_mul_ps(w[3], _mm512_maskz_loadu_ps(mask, r[3] + i)));
    _mm512_mask_storeu_ps(sums + i, mask, s);
}

AVX512 inline void add_one(float* sums, const float* r, __m512 w, std::size_t i, __mmask16 mask)
{
    const __m512 s = _mm512_maskz_loadu_ps(mask, sums + i);
    _mm512_mask_storeu_ps(sums + i, mask,
                          _mm512_add_ps(s, _mm512_mul_ps(w, _mm512_maskz_loadu_ps(mask, r + i))));
}

AVX512 void add_rows_avx512(float* sums, const float* const* rows, const float* weights, int taps,
                            std::size_t count)
{
    const std::size_t whole = count / 16 * 16;
    const __mmask16 rest = static_cast<__mmask16>((1u << (count % 16)) - 1);
    int t = 0;
    for (; t + 4 <= taps; t += 4) {
        const __m512 w[4] = {_mm512_set1_ps(weights[t]), _mm512_set1_ps(weights[t + 1]),
                             _mm512_set1_ps(weights[t + 2]), _mm512_set1_ps(weights[t + 3])};
        for (std::size_t i = 0; i < whole; i += 16)
            add_four(sums, rows + t, w, i, 0xFFFF);
        if (rest)
            add_four(sums, rows + t, w, whole, rest);
    }
    for (; t < taps; ++t) {
        const __m512 w = _mm512_set1_ps(weights[t]);
        for (std::size_t i = 0; i < whole; i += 16)
            add_one(sums, rows[t], w, i, 0xFFFF);
        if (rest)
            add_one(sums, rows[t], w, whole, rest);
    }
}

#undef AVX512
#pragma GCC diagnostic pop

} // namespace

void add_weighted_rows(float* sums, const float* const* rows, const float* weights, int taps,
                       std::size_t count)
{
    if (ProcessorHasAvx512Bw())
        add_rows_avx512(sums, rows, weights, taps, count);
    else
        add_rows_portable(sums, rows, weights, taps, count);
}

#else

void add_weighted_rows(float* sums, const float* const* rows, const float* weights, int taps,
                       std::size_t count)
{
    add_rows_portable(sums, rows, weights, taps, count);
}

#endif
