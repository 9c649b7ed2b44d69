#include "image/ops/symmetric_taps.h"

#include <cmath>

#include "image/ops/unsharp_mask.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_WIDE_TAPS 1
#endif

SymmetricTaps::SymmetricTaps(const double* kernel, int n) : m_kernel(kernel, kernel + n)
{
    const int m = n / 2;
    m_pairs.resize(m + 1);
    for (int k = 0; k <= m; ++k)
        m_pairs[k] = float(kernel[m + k]);
    // Every float operation rounds by at most 2^-24 of its result. Per output the results are
    // m + 1 products adding up to at most `top`, m partial sums and the final sum plus a
    // half, each at most `top`; the weights stand apart from the kernel's by `weights` x 255.
    double total = 0, weights = 0;
    for (int t = 0; t < n; ++t) {
        const float pair = m_pairs[std::abs(t - m)];
        total += pair;
        weights += std::fabs(kernel[t] - pair);
    }
    const double top = 255 * total + 1;
    const double bound = (m + 2) * top * std::ldexp(1.0, -24) + 255 * weights;
    // Twice the bound, and room for the double sums' own rounding.
    m_margin = float(2 * bound + std::ldexp(1.0, -30));
}

BYTE SymmetricTaps::Exact(const BYTE* const* in, std::size_t q) const
{
    double sum = 0;
    for (std::size_t t = 0; t < m_kernel.size(); ++t)
        sum += m_kernel[t] * in[t][q];
    return static_cast<BYTE>(round_half_away(sum));
}

void SymmetricTaps::SumPortable(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    constexpr int kBlock = 16;
    const int m = int(m_pairs.size()) - 1;
    const float* w = m_pairs.data();
    const float low = m_margin, high = 1 - m_margin;
    std::size_t q = 0;
    for (; q + kBlock <= count; q += kBlock) {
        float acc[kBlock];
        const BYTE* centre = in[m] + q;
        for (int j = 0; j < kBlock; ++j)
            acc[j] = w[0] * float(centre[j]);
        for (int k = 1; k <= m; ++k) {
            const BYTE* a = in[m - k] + q;
            const BYTE* b = in[m + k] + q;
            for (int j = 0; j < kBlock; ++j)
                acc[j] += w[k] * float(int(a[j]) + int(b[j]));
        }
        int whole[kBlock];
        bool doubtful[kBlock];
        for (int j = 0; j < kBlock; ++j) {
            const float rounded = acc[j] + 0.5f;
            whole[j] = int(rounded);
            const float fraction = rounded - float(whole[j]);
            doubtful[j] = fraction <= low || fraction >= high;
        }
        for (int j = 0; j < kBlock; ++j)
            out[q + j] = doubtful[j] ? Exact(in, q + j) : BYTE(whole[j]);
    }
    for (; q < count; ++q)
        out[q] = Exact(in, q);
}

#ifdef VELMORA_WIDE_TAPS

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace {

inline __m256i widen8(const BYTE* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

} // namespace

void SymmetricTaps::SumWide(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    constexpr int kVectors = 4;
    constexpr std::size_t kBlock = 8 * kVectors;
    const int m = int(m_pairs.size()) - 1;
    const float* w = m_pairs.data();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 low = _mm256_set1_ps(m_margin);
    const __m256 high = _mm256_set1_ps(1 - m_margin);
    // Undoes the lane order of the two packing steps.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t q = 0;
    for (; q + kBlock <= count; q += kBlock) {
        __m256 acc[kVectors];
        const __m256 centreWeight = _mm256_set1_ps(w[0]);
        for (int j = 0; j < kVectors; ++j)
            acc[j] = _mm256_mul_ps(centreWeight, _mm256_cvtepi32_ps(widen8(in[m] + q + 8 * j)));
        for (int k = 1; k <= m; ++k) {
            const __m256 weight = _mm256_set1_ps(w[k]);
            const BYTE* a = in[m - k] + q;
            const BYTE* b = in[m + k] + q;
            for (int j = 0; j < kVectors; ++j) {
                const __m256i pair = _mm256_add_epi32(widen8(a + 8 * j), widen8(b + 8 * j));
                acc[j] = _mm256_fmadd_ps(weight, _mm256_cvtepi32_ps(pair), acc[j]);
            }
        }
        __m256i whole[kVectors];
        unsigned doubtful = 0;
        for (int j = 0; j < kVectors; ++j) {
            const __m256 rounded = _mm256_add_ps(acc[j], half);
            whole[j] = _mm256_cvttps_epi32(rounded);
            const __m256 fraction = _mm256_sub_ps(rounded, _mm256_cvtepi32_ps(whole[j]));
            const __m256 bad = _mm256_or_ps(_mm256_cmp_ps(fraction, low, _CMP_LE_OQ),
                                            _mm256_cmp_ps(fraction, high, _CMP_GE_OQ));
            doubtful |= unsigned(_mm256_movemask_ps(bad)) << (8 * j);
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(whole[0], whole[1]),
                                                  _mm256_packs_epi32(whole[2], whole[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + q),
                            _mm256_permutevar8x32_epi32(bytes, order));
        for (; doubtful; doubtful &= doubtful - 1) {
            const std::size_t lane = q + unsigned(__builtin_ctz(doubtful));
            out[lane] = Exact(in, lane);
        }
    }
    for (; q < count; ++q)
        out[q] = Exact(in, q);
}

#pragma GCC pop_options

bool SymmetricTaps::HasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

#else

void SymmetricTaps::SumWide(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    SumPortable(in, out, count);
}

bool SymmetricTaps::HasWideVectors()
{
    return false;
}

#endif

void SymmetricTaps::Sum(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    if (HasWideVectors())
        SumWide(in, out, count);
    else
        SumPortable(in, out, count);
}

void SymmetricTaps::SumAlong(const BYTE* line, int step, BYTE* out, std::size_t count) const
{
    std::vector<const BYTE*> in(m_kernel.size());
    for (std::size_t t = 0; t < in.size(); ++t)
        in[t] = line + t * step;
    Sum(in.data(), out, count);
}
