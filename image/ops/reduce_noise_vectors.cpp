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

AVX2 void reduce_row(const BandPlanes& planes, int firstRow, int width, BYTE* out,
                     std::vector<float>& sums)
{
    const int inside = width - 4; // output pixels 2 .. width - 3
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 bound = _mm256_set1_ps(2500 * 256);
    const __m256 red512 = _mm256_set1_ps(512), blue767 = _mm256_set1_ps(767);
    const __m256 green1024 = _mm256_set1_ps(1024);
    const float* centreR = planes.row(0, firstRow + 2) + 2;
    const float* centreG = planes.row(1, firstRow + 2) + 2;
    const float* centreB = planes.row(2, firstRow + 2) + 2;
    for (int x = 0; x < inside; x += 8) {
        const __m256 r0 = _mm256_loadu_ps(centreR + x);
        const __m256 g0 = _mm256_loadu_ps(centreG + x);
        const __m256 b0 = _mm256_loadu_ps(centreB + x);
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
        _mm256_storeu_ps(sums.data() + x, rounded_mean(sumB, sumW, halfW));
        _mm256_storeu_ps(sums.data() + x + sums.size() / 3, rounded_mean(sumG, sumW, halfW));
        _mm256_storeu_ps(sums.data() + x + 2 * (sums.size() / 3), rounded_mean(sumR, sumW, halfW));
    }
    const std::size_t plane = sums.size() / 3;
    for (int x = 0; x < inside; ++x) {
        BYTE* o = out + 3 * (x + 2);
        o[0] = BYTE(int(sums[x]));
        o[1] = BYTE(int(sums[x + plane]));
        o[2] = BYTE(int(sums[x + 2 * plane]));
    }
}

AVX2 void reduce_band(const BYTE* const* source, BYTE* const* target, int width, int height,
                      int top, int bottom, BandPlanes& planes, std::vector<float>& sums)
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
        reduce_row(planes, window_top(y) - first, width, target[y], sums);
}

} // namespace

bool ReduceNoiseVectors(const BYTE* const* source, BYTE* const* target, int width, int height,
                        const std::function<void(int rows)>& rowsDone)
{
    if (!ProcessorHasAvx2() || width < kWindow || height < kWindow)
        return false;
    // Loads reach seven values past the last output pixel's window.
    const int blocks = (width - 4 + 7) / 8;
    const int stride = 8 * blocks + 4;
    const int slots = ParallelWorkerCount();
    std::vector<BandPlanes> planes(static_cast<std::size_t>(slots));
    std::vector<std::vector<float>> sums(static_cast<std::size_t>(slots));
    for (int s = 0; s < slots; ++s) {
        planes[s].stride = stride;
        if (!try_resize(planes[s].values, std::size_t(3) * stride * (kBandRows + kWindow)) ||
            !try_resize(sums[s], std::size_t(3) * 8 * blocks))
            return false;
    }
    const int bands = (height + kBandRows - 1) / kBandRows;
    ParallelFor(
        bands, 1,
        [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band)
                reduce_band(source, target, width, height, band * kBandRows,
                            std::min(height, (band + 1) * kBandRows), planes[slot], sums[slot]);
        },
        [&](int done) {
            if (rowsDone)
                rowsDone(std::min(height, done * kBandRows));
        });
    return true;
}

#else

bool ReduceNoiseVectors(const BYTE* const*, BYTE* const*, int, int, const std::function<void(int)>&)
{
    return false;
}

#endif
