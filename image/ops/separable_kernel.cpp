#include "image/ops/separable_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/processor_features.h"
#include "platform/vector_clones.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "image/ops/separable_kernel_wide.h"
#define VELMORA_SEPARABLE_AVX2 1
#endif

namespace {

constexpr double kSingleUnit = 1.0 / (1 << 24); // single precision's relative rounding
constexpr double kDoubleUnit = kSingleUnit / (1 << 29);

// Below single precision's normal range a weight loses more than the bound allows.
bool usable_weight(double w)
{
    return std::isfinite(w) && (w == 0.0 || std::abs(w) >= 1e-30);
}

// a[i] x b[j] off the centre, from the largest weight there: b is its row, a its column
// divided by it. When that row or column crosses the centre, its middle entry comes from the
// line beside it with the larger factor. Any mismatch shows in the caller's model error.
void outer_factors(const double* kernel, double (&a)[3], double (&b)[3])
{
    const auto w = [kernel](int i, int j) { return kernel[i * 3 + j]; };
    int pi = 0, pj = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if ((i != 1 || j != 1) && std::abs(w(i, j)) > std::abs(w(pi, pj))) {
                pi = i;
                pj = j;
            }
    const double pivot = w(pi, pj);
    if (pivot == 0.0)
        return;
    for (int i = 0; i < 3; ++i)
        a[i] = w(i, pj) / pivot;
    for (int j = 0; j < 3; ++j)
        b[j] = w(pi, j);
    if (pi == 1) {
        const int other = std::abs(a[0]) >= std::abs(a[2]) ? 0 : 2;
        b[1] = a[other] != 0.0 ? w(other, 1) / a[other] : 0.0;
    }
    if (pj == 1) {
        const int other = std::abs(b[0]) >= std::abs(b[2]) ? 0 : 2;
        a[1] = b[other] != 0.0 ? w(1, other) / b[other] : 0.0;
    }
    // b at most 1 keeps both factors' magnitudes moderate.
    const double largest = std::max({std::abs(b[0]), std::abs(b[1]), std::abs(b[2])});
    for (int t = 0; t < 3; ++t) {
        b[t] /= largest;
        a[t] *= largest;
    }
}

// The low and high bytes of a result s: the bound's two ends, truncated and clamped.
struct ByteRange {
    int low, high;
};

ByteRange byte_range(const SeparableKernel& k, float s)
{
    const auto byte = [](float rounded) { return std::clamp(static_cast<int>(rounded), 0, 255); };
    return {byte(s + k.lowRounding), byte(s + k.highRounding)};
}

float sum_down(const SeparableKernel& k, const float* const* sums, const float* centre, int j)
{
    return k.down[0] * sums[0][j] + k.down[1] * sums[1][j] + k.down[2] * sums[2][j] +
           k.centre * centre[j];
}

constexpr int kLine = 64;
constexpr int kPiece = 2048; // bytes of a row widened and summed at a time

VELMORA_VECTOR_CLONES void widen(const BYTE* bytes, int count, float* __restrict values)
{
    for (int j = 0; j < count; ++j)
        values[j] = float(bytes[j]);
}

VELMORA_VECTOR_CLONES void sum_across(const SeparableKernel& k, const float* left, const float* mid,
                                      const float* right, int count, float* __restrict sums)
{
    const float b0 = k.across[0], b1 = k.across[1], b2 = k.across[2];
    for (int j = 0; j < count; ++j)
        sums[j] = b0 * left[j] + b1 * mid[j] + b2 * right[j];
}

// All but the wrapped ends of sum_row_across, a piece at a time while it is in the nearest
// cache: widened, then summed across as far as its values reach.
void sum_row_in_pieces(const SeparableKernel& k, const BYTE* row, const BYTE* next, int count,
                       int channels, float* values, float* sums)
{
    for (int start = 0; start < count; start += kPiece) {
        const int end = std::min(start + kPiece, count);
        if (next)
            for (int line = start; line < end; line += kLine)
                __builtin_prefetch(next + line, 0, 2);
        widen(row + start, end - start, values + start);
        const int from = std::max(start - channels, channels);
        const int to = end == count ? count - channels : end - channels;
        if (to > from)
            sum_across(k, values + from - channels, values + from, values + from + channels,
                       to - from, sums + from);
    }
}

#ifdef VELMORA_SEPARABLE_AVX2

// Eight results at j as 32-bit ints, truncated from s plus `rounding`.
__attribute__((target("avx2"))) inline __m256i
eight_down(const __m256 (&down)[3], __m256 centreWeight, const float* const* sums,
           const float* centre, int j, __m256 rounding, __m256& s)
{
    s = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(down[0], _mm256_loadu_ps(sums[0] + j)),
                                    _mm256_mul_ps(down[1], _mm256_loadu_ps(sums[1] + j))),
                      _mm256_mul_ps(down[2], _mm256_loadu_ps(sums[2] + j))),
        _mm256_mul_ps(centreWeight, _mm256_loadu_ps(centre + j)));
    return _mm256_cvttps_epi32(_mm256_add_ps(s, rounding));
}

// 32 ints (four vectors of eight) to bytes in order, clamped to 0..255.
__attribute__((target("avx2"))) inline __m256i bytes_of(const __m256i (&v)[4])
{
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3]));
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

__attribute__((target("avx2"))) int sum_rows_down_avx2(const SeparableKernel& k,
                                                       const float* const* sums,
                                                       const float* centre, int count, BYTE* out,
                                                       int* unsure)
{
    const __m256 down[3] = {_mm256_set1_ps(k.down[0]), _mm256_set1_ps(k.down[1]),
                            _mm256_set1_ps(k.down[2])};
    const __m256 centreWeight = _mm256_set1_ps(k.centre);
    const __m256 low = _mm256_set1_ps(k.lowRounding);
    const __m256 high = _mm256_set1_ps(k.highRounding);
    int doubtful = 0;
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        __m256i lows[4], highs[4];
        for (int q = 0; q < 4; ++q) {
            __m256 s;
            lows[q] = eight_down(down, centreWeight, sums, centre, j + 8 * q, low, s);
            highs[q] = _mm256_cvttps_epi32(_mm256_add_ps(s, high));
        }
        const __m256i lowBytes = bytes_of(lows);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), lowBytes);
        unsigned differ =
            ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lowBytes, bytes_of(highs))));
        for (; differ; differ &= differ - 1)
            unsure[doubtful++] = j + __builtin_ctz(differ);
    }
    for (; j < count; ++j) {
        const ByteRange range = byte_range(k, sum_down(k, sums, centre, j));
        out[j] = BYTE(range.low);
        if (range.low != range.high)
            unsure[doubtful++] = j;
    }
    return doubtful;
}

#endif

} // namespace

bool separable_kernel(const double* kernel, double divisor, SeparableKernel& k)
{
    double a[3] = {}, b[3] = {};
    double reach = 0.0; // the double formula's largest sum of magnitudes
    for (int t = 0; t < 9; ++t) {
        if (!std::isfinite(kernel[t]))
            return false;
        reach += std::abs(kernel[t]) * 255;
    }
    outer_factors(kernel, a, b);
    const double centre = kernel[4] - a[1] * b[1];
    // How far the outer product is from the kernel, in byte units.
    double mismatch = 2 * (std::abs(centre) + std::abs(a[1] * b[1])) * kDoubleUnit;
    for (int t = 0; t < 9; ++t) {
        if (t == 4)
            continue;
        const double product = a[t / 3] * b[t % 3];
        mismatch += std::abs(kernel[t] - product) +
                    2 * (std::abs(kernel[t]) + std::abs(product)) * kDoubleUnit;
    }
    mismatch *= 255 / std::abs(divisor);

    double weights = 0.0, factors = 0.0; // sums of the magnitudes of a and b in single precision
    for (int t = 0; t < 3; ++t) {
        const double across = b[t], down = a[t] / divisor;
        if (!usable_weight(across) || !usable_weight(down))
            return false;
        k.across[t] = static_cast<float>(across);
        k.down[t] = static_cast<float>(down);
        factors += std::abs(k.across[t]);
        weights += std::abs(k.down[t]);
    }
    if (!usable_weight(centre / divisor))
        return false;
    k.centre = static_cast<float>(centre / divisor);
    // The largest magnitude a partial sum can reach, the added half included, then the bound:
    // the roundings of the weights to single precision, of the three products and two sums
    // across, of the four products and three sums down and of the added half, each at most
    // one unit of that magnitude (eleven, sixteen counted); the outer product's mismatch; the
    // double formula's own rounding. Twice that for safety. A fused multiply-add rounds once
    // where this counts two, so the bound holds for every path.
    const double magnitude = 255 * (weights * factors + std::abs(k.centre)) + 1;
    const double scale = reach / std::abs(divisor) + 256;
    if (!(magnitude < 1e6) || !(scale < 1e6))
        return false;
    const double bound = 2 * (16 * kSingleUnit * magnitude + mismatch + 32 * kDoubleUnit * scale);
    if (!(bound < 0.01))
        return false;
    k.lowRounding = static_cast<float>(0.5 - bound);
    k.highRounding = static_cast<float>(0.5 + bound);
    // The true value lies within half the bound either side of s + 0.5, so between
    // s + lowRounding and that plus 1.5 bounds; the spare half bound covers the constants'
    // own roundings (at most 2^-25, while the bound is above 2^-19).
    k.sureFraction = static_cast<float>(1 - 2 * bound);
    return true;
}

bool separable_path_supported(SeparablePath path)
{
#ifdef VELMORA_SEPARABLE_AVX2
    if (path == SeparablePath::Bits512)
        return ProcessorHasAvx512BwDq();
    if (path == SeparablePath::Bits256)
        return ProcessorHasAvx2();
#endif
    return path == SeparablePath::Plain;
}

SeparablePath fastest_separable_path()
{
    return separable_path_supported(SeparablePath::Bits512)   ? SeparablePath::Bits512
           : separable_path_supported(SeparablePath::Bits256) ? SeparablePath::Bits256
                                                              : SeparablePath::Plain;
}

void sum_row_across(const SeparableKernel& k, const BYTE* row, const BYTE* next, int width,
                    int channels, float* values, float* sums, BYTE* copy,
                    [[maybe_unused]] SeparablePath path)
{
    const int count = width * channels;
#ifdef VELMORA_SEPARABLE_AVX2
    if (path == SeparablePath::Bits512)
        return sum_row_across_wide(k, row, next, count, channels, values, sums, copy);
#endif
    if (copy)
        std::memcpy(copy, row, std::size_t(count));
    sum_row_in_pieces(k, row, next, count, channels, values, sums);
    // The first and last pixels wrap to the opposite end.
    const int last = count - channels;
    for (int i = 0; i < channels; ++i) {
        sums[i] = k.across[0] * values[last + i] + k.across[1] * values[i] +
                  k.across[2] * values[channels + i];
        sums[last + i] = k.across[0] * values[last - channels + i] +
                         k.across[1] * values[last + i] + k.across[2] * values[i];
    }
}

int sum_rows_down(const SeparableKernel& k, const float* const* sums, const float* centre,
                  int count, BYTE* out, int* unsure, [[maybe_unused]] SeparablePath path)
{
#ifdef VELMORA_SEPARABLE_AVX2
    if (path == SeparablePath::Bits512)
        return sum_rows_down_wide(k, sums, centre, count, out, unsure);
    if (path == SeparablePath::Bits256)
        return sum_rows_down_avx2(k, sums, centre, count, out, unsure);
#endif
    int doubtful = 0;
    for (int j = 0; j < count; ++j) {
        const ByteRange range = byte_range(k, sum_down(k, sums, centre, j));
        out[j] = BYTE(range.low);
        if (range.low != range.high)
            unsure[doubtful++] = j;
    }
    return doubtful;
}
