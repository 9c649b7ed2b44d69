// Several rows are added at a time, so that the sums are read and written once for them; the
// additions run in the same order as one row at a time. The vector forms add 8 values a step
// (256-bit) or 16 (512-bit) where the processor has them, up to eight rows a pass; the
// portable one is left to the compiler's vectors.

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
        const float w0 = weights[t], w1 = weights[t + 1], w2 = weights[t + 2], w3 = weights[t + 3];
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
#define AVX2 [[gnu::target("avx2"), gnu::optimize("fp-contract=off")]]
#define AVX512 [[gnu::target("avx512f"), gnu::optimize("fp-contract=off")]]

// Rows of one pass: M rows from `rows`, their weights over 8 lanes.
template <int M> struct PassRows256 {
    const float* row[M];
    __m256 weight[M];
};

// Values i to i + 7 (fewer at the end, as `mask` says) of a pass's rows added to the sums.
template <int M>
[[gnu::always_inline]] AVX2 inline void add_pass_values(float* sums, const PassRows256<M>& p,
                                                        std::size_t i, __m256i mask)
{
    __m256 s = _mm256_maskload_ps(sums + i, mask);
    for (int k = 0; k < M; ++k)
        s = _mm256_add_ps(s, _mm256_mul_ps(p.weight[k], _mm256_maskload_ps(p.row[k] + i, mask)));
    _mm256_maskstore_ps(sums + i, mask, s);
}

template <int M>
AVX2 void add_pass_avx2(float* sums, const float* const* rows, const float* weights,
                        std::size_t count)
{
    PassRows256<M> p;
    for (int k = 0; k < M; ++k) {
        p.row[k] = rows[k];
        p.weight[k] = _mm256_set1_ps(weights[k]);
    }
    const std::size_t whole = count / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        __m256 s = _mm256_loadu_ps(sums + i);
        for (int k = 0; k < M; ++k)
            s = _mm256_add_ps(s, _mm256_mul_ps(p.weight[k], _mm256_loadu_ps(p.row[k] + i)));
        _mm256_storeu_ps(sums + i, s);
    }
    if (whole < count) {
        const __m256i left = _mm256_set1_epi32(static_cast<int>(count - whole));
        add_pass_values(sums, p, whole,
                        _mm256_cmpgt_epi32(left, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
}

// Rows of one pass: M rows from `rows`, their weights over 16 lanes.
template <int M> struct PassRows {
    const float* row[M];
    __m512 weight[M];
};

// Values i to i + 15 (fewer at the end, as `mask` says) of a pass's rows added to the sums.
template <int M>
[[gnu::always_inline]] AVX512 inline void add_pass_values(float* sums, const PassRows<M>& p,
                                                          std::size_t i, __mmask16 mask)
{
    __m512 s = _mm512_maskz_loadu_ps(mask, sums + i);
    for (int k = 0; k < M; ++k)
        s = _mm512_add_ps(s, _mm512_mul_ps(p.weight[k], _mm512_maskz_loadu_ps(mask, p.row[k] + i)));
    _mm512_mask_storeu_ps(sums + i, mask, s);
}

template <int M>
AVX512 void add_pass_avx512(float* sums, const float* const* rows, const float* weights,
                            std::size_t count)
{
    PassRows<M> p;
    for (int k = 0; k < M; ++k) {
        p.row[k] = rows[k];
        p.weight[k] = _mm512_set1_ps(weights[k]);
    }
    const std::size_t whole = count / 16 * 16;
    for (std::size_t i = 0; i < whole; i += 16)
        add_pass_values(sums, p, i, 0xFFFF);
    if (whole < count)
        add_pass_values(sums, p, whole, static_cast<__mmask16>((1u << (count % 16)) - 1));
}

using Pass = void (*)(float*, const float* const*, const float*, std::size_t);
constexpr Pass kPasses256[] = {add_pass_avx2<1>, add_pass_avx2<2>, add_pass_avx2<3>,
                               add_pass_avx2<4>, add_pass_avx2<5>, add_pass_avx2<6>,
                               add_pass_avx2<7>, add_pass_avx2<8>};
constexpr Pass kPasses512[] = {add_pass_avx512<1>, add_pass_avx512<2>, add_pass_avx512<3>,
                               add_pass_avx512<4>, add_pass_avx512<5>, add_pass_avx512<6>,
                               add_pass_avx512<7>, add_pass_avx512<8>};

// Up to eight rows a pass, so that the sums are read and written once for as many rows; the
// passes are made as even as they can be.
void add_rows_in_passes(const Pass* pass, float* sums, const float* const* rows,
                        const float* weights, int taps, std::size_t count)
{
    constexpr int kMost = 8;
    int t = 0;
    for (int passes = (taps + kMost - 1) / kMost; passes > 0; --passes) {
        const int m = (taps - t + passes - 1) / passes;
        pass[m - 1](sums, rows + t, weights + t, count);
        t += m;
    }
}

#undef AVX2
#undef AVX512
#pragma GCC diagnostic pop

} // namespace

void add_weighted_rows(float* sums, const float* const* rows, const float* weights, int taps,
                       std::size_t count)
{
    if (ProcessorHasAvx512Bw())
        add_rows_in_passes(kPasses512, sums, rows, weights, taps, count);
    else if (ProcessorHasAvx2())
        add_rows_in_passes(kPasses256, sums, rows, weights, taps, count);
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
