#include "image/ops/gaussian_kernel_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "image/ops/convolution.h"
#include "image/ops/op_frame.h"
#include "platform/large_blocks.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"
#include "platform/vector_clones.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_KERNEL_BLUR_AVX2 1
#define AVX2_FMA __attribute__((target("avx2,fma")))
#else
#define VELMORA_KERNEL_BLUR_AVX2 0
#endif

namespace {

// Bytes of a row summed at a time: the pieces of the n rows a sum reads stay in cache.
constexpr int kPiece = 1024;

// sums[j] = weights[0] x row[half][at + j] + the sum over k of
// weights[k] x (row[half - k][at + j] + row[half + k][at + j]).
void sum_down_plain(const BYTE* const* rows, std::size_t at, const float* weights, int half,
                    int count, float* __restrict sums)
{
    const float centre = weights[0];
    for (int j = 0; j < count; ++j)
        sums[j] = centre * float(rows[half][at + j]);
    for (int k = 1; k <= half; ++k) {
        const BYTE* up = rows[half - k] + at;
        const BYTE* down = rows[half + k] + at;
        const float w = weights[k];
        for (int j = 0; j < count; ++j)
            sums[j] += w * float(int(up[j]) + int(down[j]));
    }
}

#if VELMORA_KERNEL_BLUR_AVX2

// The two bytes of each pair added as 16-bit integers (exactly), as floats in two halves.
AVX2_FMA inline void pair_floats(const BYTE* up, const BYTE* down, __m256& low, __m256& high)
{
    const __m256i sum = _mm256_add_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(up))),
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(down))));
    low = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(sum)));
    high = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(sum, 1)));
}

// The same, 32 sums at a time kept in registers while the rows go by; the rest plainly.
AVX2_FMA void sum_down_avx2(const BYTE* const* rows, std::size_t at, const float* weights,
                            int half, int count, float* sums)
{
    const BYTE zero[16] = {};
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        const __m256 centre = _mm256_set1_ps(weights[0]);
        __m256 a, b, c, d;
        // The middle row paired with zeros.
        pair_floats(rows[half] + at + j, zero, a, b);
        pair_floats(rows[half] + at + j + 16, zero, c, d);
        a = _mm256_mul_ps(centre, a), b = _mm256_mul_ps(centre, b);
        c = _mm256_mul_ps(centre, c), d = _mm256_mul_ps(centre, d);
        for (int k = 1; k <= half; ++k) {
            const BYTE* up = rows[half - k] + at + j;
            const BYTE* down = rows[half + k] + at + j;
            const __m256 w = _mm256_set1_ps(weights[k]);
            __m256 p0, p1, p2, p3;
            pair_floats(up, down, p0, p1);
            pair_floats(up + 16, down + 16, p2, p3);
            a = _mm256_fmadd_ps(w, p0, a), b = _mm256_fmadd_ps(w, p1, b);
            c = _mm256_fmadd_ps(w, p2, c), d = _mm256_fmadd_ps(w, p3, d);
        }
        _mm256_storeu_ps(sums + j, a);
        _mm256_storeu_ps(sums + j + 8, b);
        _mm256_storeu_ps(sums + j + 16, c);
        _mm256_storeu_ps(sums + j + 24, d);
    }
    sum_down_plain(rows, at + j, weights, half, count - j, sums + j);
}

#endif

void sum_down(const BYTE* const* rows, std::size_t at, const float* weights, int half, int count,
              float* sums)
{
#if VELMORA_KERNEL_BLUR_AVX2
    if (ProcessorHasAvx2Fma())
        return sum_down_avx2(rows, at, weights, half, count, sums);
#endif
    sum_down_plain(rows, at, weights, half, count, sums);
}

// A value plus one half to a byte, clamped as the formula's rounding clamps.
inline int byte_of_rounded(float rounded)
{
    rounded = rounded >= 0.5f ? rounded : 0.0f;
    rounded = rounded > 255.0f ? 255.0f : rounded;
    return int(rounded);
}

// out[j] for j < count from the sums down, `sums` pointing at byte 0 of a row whose bytes
// -half x step .. count + half x step - 1 are there; unsure[j] is 1 where the bytes the bound
// (doubt.perValue of the result plus doubt.fixed) allows differ, else 0.
struct Doubt {
    float perValue = 0, fixed = 0;
};

VELMORA_VECTOR_CLONES void sum_across(const float* sums, const float* weights, int half, int step,
                                      int count, Doubt doubt, BYTE* __restrict out,
                                      BYTE* __restrict unsure)
{
    alignas(64) float piece[kPiece];
    for (int start = 0; start < count; start += kPiece) {
        const int length = std::min(kPiece, count - start);
        const float* middle = sums + start;
        const float centre = weights[0];
        for (int j = 0; j < length; ++j)
            piece[j] = centre * middle[j];
        for (int k = 1; k <= half; ++k) {
            const float* left = middle - std::ptrdiff_t(k) * step;
            const float* right = middle + std::ptrdiff_t(k) * step;
            const float w = weights[k];
            for (int j = 0; j < length; ++j)
                piece[j] += w * (left[j] + right[j]);
        }
        for (int j = 0; j < length; ++j) {
            const float rounded = piece[j] + 0.5f;
            const float bound = piece[j] * doubt.perValue + doubt.fixed;
            const int low = byte_of_rounded(rounded - bound);
            const int high = byte_of_rounded(rounded + bound);
            out[start + j] = BYTE(low);
            unsure[start + j] = BYTE(high - low);
        }
    }
}

int wrap_once(int v, int size)
{
    return v < 0 ? v + size : (v >= size ? v - size : v);
}

struct Passes {
    int n = 0, half = 0;
    std::vector<float> down, across; // curve weights by distance, 0 .. half
    Doubt doubt;
};

// The two curves whose products stand for the kernel divided by its divisor, and the bound,
// twice what these add up to: the products' relative difference from the kernel's weights
// (absolute where a product is 0), the rounding of the single-precision passes (every term
// positive, so relative to the result) and of the formula, and the rounding of the byte
// test itself.
Passes passes_for(const std::vector<double>& kernel, int n, double sigma, double divisor)
{
    Passes p;
    p.n = n;
    p.half = n / 2;
    const int half = p.half;
    // The kernel's centre is 1 over the sum of its unnormalised weights.
    const double scale = kernel[std::size_t(half) * n + half] / divisor;
    p.down.resize(std::size_t(half) + 1);
    p.across.resize(std::size_t(half) + 1);
    for (int k = 0; k <= half; ++k) {
        const double curve = std::exp(-double(k) * k / (sigma * sigma));
        p.down[k] = float(curve);
        p.across[k] = float(curve * scale);
    }
    double relative = 0, absolute = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const double weight = kernel[std::size_t(r) * n + c] / divisor;
            const double used = double(p.down[std::abs(r - half)]) * p.across[std::abs(c - half)];
            if (!(weight >= 0))
                relative = absolute = INFINITY;
            else if (used > 0)
                relative = std::max(relative, std::abs(weight - used) / used);
            else
                absolute += weight;
        }
    constexpr double kSingle = 1.0 / (1 << 24), kDouble = kSingle * kSingle / (1 << 5);
    const double perValue = relative + (2.0 * half + 8) * kSingle + (double(n) * n + 4) * kDouble;
    const double fixed = 255 * absolute + 4.0 / (1 << 16);
    const bool finite = std::isfinite(perValue) && std::isfinite(fixed);
    p.doubt = {finite ? float(2 * perValue) : 1.0f, finite ? float(2 * fixed) : 1.0f};
    return p;
}

// Bytes j of a row (for j in `list`) as the formula gives them: products in kernel order,
// summed in double. Eight at a time, each in its own sum, so that the additions of one do
// not wait for another's. `columns` holds the byte offset of every column a kernel reaches,
// wrapped, from -half on.
void by_formula(const BYTE* const* rows, const double* kernel, int n, const int* columns,
                int channels, double divisor, const int* list, int count, BYTE* out)
{
    constexpr int kLanes = 8;
    for (int first = 0; first < count; first += kLanes) {
        // A short last group repeats its last byte.
        const int* column[kLanes]; // the offsets of the columns each sum reads
        int channel[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            const int j = list[std::min(first + l, count - 1)];
            column[l] = columns + j / channels;
            channel[l] = j % channels;
        }
        double sum[kLanes] = {};
        const double* w = kernel;
        for (int r = 0; r < n; ++r) {
            const BYTE* row = rows[r];
            for (int c = 0; c < n; ++c, ++w)
                for (int l = 0; l < kLanes; ++l)
                    sum[l] += *w * double(row[column[l][c] + channel[l]]);
        }
        for (int l = 0; l < kLanes && first + l < count; ++l)
            out[list[first + l]] = round_to_byte(sum[l] / divisor);
    }
}

struct LargeRelease {
    void operator()(BYTE* block) const { ReleaseLarge(block); }
};

} // namespace

BOOL convolve_gaussian_in_passes(CDibImage& image, const std::vector<double>& kernel, int n,
                                 double sigma, CProgressCtrl* progress)
{
    const int channels = op_channels(image);
    const int width = image.GetWidth(), height = image.GetHeight();
    if (channels == 0 || n <= 0 || n % 2 == 0 || n > width || n > height ||
        kernel.size() != std::size_t(n) * n)
        return FALSE;
    double weightSum = 0.0;
    for (double w : kernel)
        weightSum += w;
    const double divisor = weightSum != 0.0 ? weightSum : 1.0;
    const Passes p = passes_for(kernel, n, sigma, divisor);
    // Where the bound is too wide to leave most bytes sure, the formula is the faster road.
    if (!(p.doubt.perValue * 255 + p.doubt.fixed < 0.01f))
        return image.Convolve(unsigned(n), kernel.data(), progress);

    const int half = p.half;
    const std::size_t rowBytes = std::size_t(width) * channels;
    const std::size_t border = std::size_t(half) * channels;
    LockedBits target(image);
    if (!target)
        return FALSE;
    // Every output reads the unchanged image, kept in memory that is reused from call to call.
    const std::unique_ptr<BYTE, LargeRelease> source(
        static_cast<BYTE*>(AllocateLarge(rowBytes * height)));
    std::vector<int> columns;
    if (!source || !try_resize(columns, std::size_t(width) + 2 * half))
        return FALSE;
    for (int y = 0; y < height; ++y)
        std::memcpy(source.get() + rowBytes * y, target.Row(y), rowBytes);
    for (int x = -half; x < width + half; ++x)
        columns[std::size_t(x + half)] = wrap_once(x, width) * channels;
    struct Scratch {
        std::vector<const BYTE*> rows;
        std::vector<float> sums;
        std::vector<BYTE> unsure;
        std::vector<int> list;
    };
    std::vector<Scratch> scratch;
    if (!try_resize(scratch, std::size_t(ParallelWorkerCount())))
        return FALSE;
    for (Scratch& s : scratch)
        if (!try_resize(s.rows, std::size_t(n)) || !try_resize(s.sums, rowBytes + 2 * border) ||
            !try_resize(s.unsure, rowBytes) || !try_resize(s.list, rowBytes))
            return FALSE;

    RowProgress progressRows(progress, height);
    constexpr int kGrain = 8;
    ParallelFor(
        height, kGrain,
        [&](int begin, int end, int slot) {
            Scratch& s = scratch[std::size_t(slot)];
            float* sums = s.sums.data() + border;
            for (int y = begin; y < end; ++y) {
                for (int r = 0; r < n; ++r)
                    s.rows[r] = source.get() + rowBytes * wrap_once(y - half + r, height);
                for (std::size_t start = 0; start < rowBytes; start += kPiece)
                    sum_down(s.rows.data(), start, p.down.data(), half,
                             int(std::min<std::size_t>(kPiece, rowBytes - start)), sums + start);
                // The sums beyond each end come from the opposite end, as the columns wrap.
                std::memcpy(sums - border, sums + rowBytes - border, border * sizeof(float));
                std::memcpy(sums + rowBytes, sums, border * sizeof(float));
                BYTE* out = target.Row(y);
                sum_across(sums, p.across.data(), half, channels, int(rowBytes), p.doubt, out,
                           s.unsure.data());
                const BYTE* unsure = s.unsure.data();
                int count = 0;
                for (const BYTE* u = unsure;
                     (u = static_cast<const BYTE*>(
                          std::memchr(u, 1, std::size_t(unsure + rowBytes - u))));
                     ++u)
                    s.list[std::size_t(count++)] = int(u - unsure);
                by_formula(s.rows.data(), kernel.data(), n, columns.data(), channels, divisor,
                           s.list.data(), count, out);
            }
        },
        [&](int done) { progressRows.RowsDone(done); });
    return TRUE;
}
