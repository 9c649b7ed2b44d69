// Every quantity of the plain loop is a whole number that single precision holds exactly:
// weighted sums stay below 444 x 255, and the distance test is exact as well, because its
// terms are never negative: a sum below the bound (640000 < 2^24) is computed exactly, and
// one at or above it rounds to a value at or above it. The rounded mean is the floor of a
// single-precision quotient, exact for numerators below 2^17 and divisors of at most 444.
// A band of rows is copied once into planes of floats, the window rows then read directly.

#include "image/ops/reduce_noise_vectors.h"

#include <algorithm>
#include <vector>

#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

constexpr int kWindow = 5;
constexpr int kBandRows = 32;
constexpr float kWeights[kWindow][kWindow] = {
    {5, 8, 10, 8, 5},   {8, 20, 40, 20, 8}, {10, 40, 80, 40, 10},
    {8, 20, 40, 20, 8}, {5, 8, 10, 8, 5},
};

#define AVX2 __attribute__((target("avx2")))

// Rows [top, bottom) of the band's source as planes of red, green and blue floats, each
// row `stride` long (the tail past width left at 0).
struct BandPlanes {
    std::vector<float> values;
    int stride = 0;
    const float* row(int plane, int r) const
    {
        return values.data() + (std::size_t(r) * 3 + plane) * stride;
    }
};

// (halfW + sum - 1) / sumW, truncated.
AVX2 inline __m256 rounded_mean(__m256 sum, __m256 sumW, __m256 halfW)
{
    return _mm256_floor_ps(
        _mm256_div_ps(_mm256_sub_ps(_mm256_add_ps(halfW, sum), _mm256_set1_ps(1)), sumW));
}

// The rounded means of 16 output pixels from x on (x counted from pixel 2), into `means`
// (blue, green, red planes `plane` apart).
using ReduceBlock = void (*)(const BandPlanes& planes, int firstRow, int x, float* means,
                             std::size_t plane);

AVX2 void reduce_block8(const BandPlanes& planes, int firstRow, int x, float* means,
                        std::size_t plane)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 bound = _mm256_set1_ps(2500 * 256);
    const __m256 red512 = _mm256_set1_ps(512), blue767 = _mm256_set1_ps(767);
    const __m256 green1024 = _mm256_set1_ps(1024);
    const __m256 r0 = _mm256_loadu_ps(planes.row(0, firstRow + 2) + 2 + x);
    const __m256 g0 = _mm256_loadu_ps(planes.row(1, firstRow + 2) + 2 + x);
    const __m256 b0 = _mm256_loadu_ps(planes.row(2, firstRow + 2) + 2 + x);
    __m256 sumR = _mm256_setzero_ps(), sumG = sumR, sumB = sumR, sumW = sumR;
    for (int i = 0; i < kWindow; ++i) {
        const float* rowR = planes.row(0, firstRow + i) + x;
        const float* rowG = planes.row(1, firstRow + i) + x;
        const float* rowB = planes.row(2, firstRow + i) + x;
        for (int j = 0; j < kWindow; ++j) {
            const __m256 r = _mm256_loadu_ps(rowR + j);
            const __m256 g = _mm256_loadu_ps(rowG + j);
            const __m256 b = _mm256_loadu_ps(rowB + j);
            const __m256 m = _mm256_floor_ps(_mm256_mul_ps(_mm256_add_ps(r, r0), half));
            const __m256 dr = _mm256_sub_ps(r, r0);
            const __m256 dg = _mm256_sub_ps(g, g0);
            const __m256 db = _mm256_sub_ps(b, b0);
            const __m256 distance = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(red512, m), dr), dr),
                              _mm256_mul_ps(_mm256_mul_ps(green1024, dg), dg)),
                _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(blue767, m), db), db));
            const __m256 w = _mm256_and_ps(_mm256_cmp_ps(distance, bound, _CMP_LT_OQ),
                                           _mm256_set1_ps(kWeights[i][j]));
            sumW = _mm256_add_ps(sumW, w);
            sumR = _mm256_add_ps(sumR, _mm256_mul_ps(w, r));
            sumG = _mm256_add_ps(sumG, _mm256_mul_ps(w, g));
            sumB = _mm256_add_ps(sumB, _mm256_mul_ps(w, b));
        }
    }
    // (sumW / 2 + sum - 1) / sumW in integers, the halving truncated.
    const __m256 halfW = _mm256_floor_ps(_mm256_mul_ps(sumW, half));
    _mm256_storeu_ps(means + x, rounded_mean(sumB, sumW, halfW));
    _mm256_storeu_ps(means + x + plane, rounded_mean(sumG, sumW, halfW));
    _mm256_storeu_ps(means + x + 2 * plane, rounded_mean(sumR, sumW, halfW));
}

AVX2 void reduce_block_avx2(const BandPlanes& planes, int firstRow, int x, float* means,
                            std::size_t plane)
{
    reduce_block8(planes, firstRow, x, means, plane);
    reduce_block8(planes, firstRow, x + 8, means, plane);
}

#define AVX512 __attribute__((target("avx512f,avx512dq")))

// reduce_block8 for sixteen pixels, the test into a mask that picks which sums take the
// neighbour (products and sums stay exact whole numbers, fused or not).
AVX512 void reduce_block_avx512(const BandPlanes& planes, int firstRow, int x, float* means,
                                std::size_t plane)
{
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512 bound = _mm512_set1_ps(2500 * 256);
    const __m512 red512 = _mm512_set1_ps(512), blue767 = _mm512_set1_ps(767);
    const __m512 green1024 = _mm512_set1_ps(1024);
    const __m512 r0 = _mm512_loadu_ps(planes.row(0, firstRow + 2) + 2 + x);
    const __m512 g0 = _mm512_loadu_ps(planes.row(1, firstRow + 2) + 2 + x);
    const __m512 b0 = _mm512_loadu_ps(planes.row(2, firstRow + 2) + 2 + x);
    __m512 sumR = _mm512_setzero_ps(), sumG = sumR, sumB = sumR, sumW = sumR;
    for (int i = 0; i < kWindow; ++i) {
        const float* rowR = planes.row(0, firstRow + i) + x;
        const float* rowG = planes.row(1, firstRow + i) + x;
        const float* rowB = planes.row(2, firstRow + i) + x;
        for (int j = 0; j < kWindow; ++j) {
            const __m512 r = _mm512_loadu_ps(rowR + j);
            const __m512 g = _mm512_loadu_ps(rowG + j);
            const __m512 b = _mm512_loadu_ps(rowB + j);
            const __m512 m = _mm512_roundscale_ps(_mm512_mul_ps(_mm512_add_ps(r, r0), half),
                                                  _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            const __m512 dr = _mm512_sub_ps(r, r0);
            const __m512 dg = _mm512_sub_ps(g, g0);
            const __m512 db = _mm512_sub_ps(b, b0);
            const __m512 distance = _mm512_add_ps(
                _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(_mm512_add_ps(red512, m), dr), dr),
                              _mm512_mul_ps(_mm512_mul_ps(green1024, dg), dg)),
                _mm512_mul_ps(_mm512_mul_ps(_mm512_sub_ps(blue767, m), db), db));
            const __mmask16 close = _mm512_cmp_ps_mask(distance, bound, _CMP_LT_OQ);
            const __m512 w = _mm512_set1_ps(kWeights[i][j]);
            sumW = _mm512_mask_add_ps(sumW, close, sumW, w);
            sumR = _mm512_mask3_fmadd_ps(w, r, sumR, close);
            sumG = _mm512_mask3_fmadd_ps(w, g, sumG, close);
            sumB = _mm512_mask3_fmadd_ps(w, b, sumB, close);
        }
    }
    const __m512 one = _mm512_set1_ps(1);
    const auto floor16 = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512 halfW = _mm512_roundscale_ps(_mm512_mul_ps(sumW, half), floor16);
    const __m512 sums[3] = {sumB, sumG, sumR};
    for (int c = 0; c < 3; ++c)
        _mm512_storeu_ps(means + x + c * plane,
                         _mm512_roundscale_ps(_mm512_div_ps(_mm512_sub_ps(_mm512_add_ps(halfW, sums[c]), one), sumW),
                                              floor16));
}

// One output row: output pixels 2 .. width - 3 from the window rows firstRow .. + 4.
void reduce_row(ReduceBlock block, const BandPlanes& planes, int firstRow, int width, BYTE* out,
                std::vector<float>& means)
{
    const int inside = width - 4;
    const std::size_t plane = means.size() / 3;
    for (int x = 0; x < inside; x += 16)
        block(planes, firstRow, x, means.data(), plane);
    for (int x = 0; x < inside; ++x) {
        BYTE* o = out + 3 * (x + 2);
        o[0] = BYTE(int(means[x]));
        o[1] = BYTE(int(means[x + plane]));
        o[2] = BYTE(int(means[x + 2 * plane]));
    }
}

void reduce_band(ReduceBlock block, const BYTE* const* source, BYTE* const* target, int width,
                 int height, int top, int bottom, BandPlanes& planes, std::vector<float>& means)
{
    const auto window_top = [&](int y) { return std::min(std::max(y - 2, 0), height - kWindow); };
    const int first = window_top(top);
    const int last = window_top(bottom - 1) + kWindow; // rows [first, last)
    for (int r = first; r < last; ++r) {
        const BYTE* in = source[r];
        float* red = planes.values.data() + (std::size_t(r - first) * 3) * planes.stride;
        float* green = red + planes.stride;
        float* blue = green + planes.stride;
        for (int x = 0; x < width; ++x) {
            blue[x] = in[3 * x];
            green[x] = in[3 * x + 1];
            red[x] = in[3 * x + 2];
        }
    }
    for (int y = top; y < bottom; ++y)
        reduce_row(block, planes, window_top(y) - first, width, target[y], means);
}

} // namespace

bool ReduceNoiseVectors(const BYTE* const* source, BYTE* const* target, int width, int height,
                        const std::function<void(int rows)>& rowsDone, bool widest)
{
    if (!ProcessorHasAvx2() || width < kWindow || height < kWindow)
        return false;
    const ReduceBlock block =
        widest && ProcessorHasAvx512BwDq() ? reduce_block_avx512 : reduce_block_avx2;
    // Loads reach fifteen values past the last output pixel's window.
    const int blocks = (width - 4 + 15) / 16;
    const int stride = 16 * blocks + 4;
    const int slots = ParallelWorkerCount();
    std::vector<BandPlanes> planes(static_cast<std::size_t>(slots));
    std::vector<std::vector<float>> sums(static_cast<std::size_t>(slots));
    for (int s = 0; s < slots; ++s) {
        planes[s].stride = stride;
        if (!try_resize(planes[s].values, std::size_t(3) * stride * (kBandRows + kWindow)) ||
            !try_resize(sums[s], std::size_t(3) * 16 * blocks))
            return false;
    }
    const int bands = (height + kBandRows - 1) / kBandRows;
    ParallelFor(
        bands, 1,
        [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band)
                reduce_band(block, source, target, width, height, band * kBandRows,
                            std::min(height, (band + 1) * kBandRows), planes[slot], sums[slot]);
        },
        [&](int done) {
            if (rowsDone)
                rowsDone(std::min(height, done * kBandRows));
        });
    return true;
}

#pragma GCC diagnostic pop

#else

bool ReduceNoiseVectors(const BYTE* const*, BYTE* const*, int, int, const std::function<void(int)>&,
                        bool)
{
    return false;
}

#endif
