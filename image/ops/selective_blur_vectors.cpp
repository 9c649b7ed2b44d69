// Each band of rows copies one channel at a time into 16-bit planes with a border of n - 1
// pixels holding a value no byte is within the maximum delta of, so the window needs no
// clipping: a border neighbour always fails the test, as a neighbour outside the buffer is
// left out by the plain loop. A neighbour that fails contributes a zero value and a zero
// weight; the row sums k_i v_i are taken two offsets at a time with the 16-bit
// multiply-add, weighed by k_j in 32 bits and summed as the plain loop's uint32 sums, which
// never exceed 4096 x 4096 x 255 < 2^32. The quotient is truncated from a double division,
// exact for such integers.

#include "image/ops/selective_blur_vectors.h"

#include <algorithm>
#include <vector>

#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

// Beyond this reach a band's planes grow past what is worth keeping per thread; such
// radii take minutes either way.
constexpr int kLargestVectorReach = 256;
constexpr int kBandRows = 32;
// Farther from every byte value than any maximum delta the test can use.
constexpr std::uint16_t kOutside = 16384;

#define AVX2 __attribute__((target("avx2")))

// The unsigned 32-bit lanes as doubles.
AVX2 inline __m256d unsigned_to_double(__m128i v)
{
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi32(INT32_MIN));
    return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
}

// Truncated sum / fact of four lanes as 32-bit integers (garbage where fact is 0).
AVX2 inline __m128i quotient(__m128i sum, __m128i fact)
{
    return _mm256_cvttpd_epi32(_mm256_div_pd(unsigned_to_double(sum), unsigned_to_double(fact)));
}

// Sixteen results of one plane row: `centre` points at the first centre in the plane.
AVX2 inline __m128i blur16(const std::uint16_t* centre, int stride, int n, const std::int32_t* pairs,
                           const std::uint16_t* k, __m256i delta)
{
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(centre));
    const int taps = 2 * n - 1;
    __m256i sumLo = _mm256_setzero_si256(), sumHi = sumLo, factLo = sumLo, factHi = sumLo;
    for (int j = 0; j < taps; ++j) {
        const std::uint16_t* row = centre + std::ptrdiff_t(j - (n - 1)) * stride - (n - 1);
        __m256i rowLo = _mm256_setzero_si256(), rowHi = rowLo, rowFact = rowLo;
        for (int i = 0; i < taps; i += 2) {
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            const __m256i out0 = _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_sub_epi16(s, v0)), delta);
            const __m256i kept0 = _mm256_andnot_si256(out0, v0);
            rowFact = _mm256_add_epi16(rowFact, _mm256_andnot_si256(out0, _mm256_set1_epi16(short(k[i]))));
            __m256i kept1 = _mm256_setzero_si256();
            if (i + 1 < taps) {
                const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i + 1));
                const __m256i out1 =
                    _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_sub_epi16(s, v1)), delta);
                kept1 = _mm256_andnot_si256(out1, v1);
                rowFact = _mm256_add_epi16(
                    rowFact, _mm256_andnot_si256(out1, _mm256_set1_epi16(short(k[i + 1]))));
            }
            // Lanes of pixels 0-3 and 8-11, and of 4-7 and 12-15.
            rowLo = _mm256_add_epi32(rowLo, _mm256_madd_epi16(_mm256_unpacklo_epi16(kept0, kept1), _mm256_set1_epi32(pairs[i / 2])));
            rowHi = _mm256_add_epi32(rowHi, _mm256_madd_epi16(_mm256_unpackhi_epi16(kept0, kept1), _mm256_set1_epi32(pairs[i / 2])));
        }
        const __m256i kj = _mm256_set1_epi32(k[j]);
        sumLo = _mm256_add_epi32(sumLo, _mm256_mullo_epi32(rowLo, kj));
        sumHi = _mm256_add_epi32(sumHi, _mm256_mullo_epi32(rowHi, kj));
        const __m256i zero = _mm256_setzero_si256();
        factLo = _mm256_add_epi32(factLo, _mm256_mullo_epi32(_mm256_unpacklo_epi16(rowFact, zero), kj));
        factHi = _mm256_add_epi32(factHi, _mm256_mullo_epi32(_mm256_unpackhi_epi16(rowFact, zero), kj));
    }
    const __m256i qLo = _mm256_setr_m128i(quotient(_mm256_castsi256_si128(sumLo), _mm256_castsi256_si128(factLo)),
                                          quotient(_mm256_extracti128_si256(sumLo, 1), _mm256_extracti128_si256(factLo, 1)));
    const __m256i qHi = _mm256_setr_m128i(quotient(_mm256_castsi256_si128(sumHi), _mm256_castsi256_si128(factHi)),
                                          quotient(_mm256_extracti128_si256(sumHi, 1), _mm256_extracti128_si256(factHi, 1)));
    // Back in pixel order; saturation keeps a nonzero weight nonzero.
    const __m256i q = _mm256_packus_epi32(qLo, qHi);
    const __m256i none = _mm256_cmpeq_epi16(_mm256_packus_epi32(factLo, factHi), _mm256_setzero_si256());
    const __m256i value = _mm256_blendv_epi8(q, s, none);
    return _mm_packus_epi16(_mm256_castsi256_si128(value), _mm256_extracti128_si256(value, 1));
}

// Rows [top, bottom) of the result, channel by channel, with `plane` as scratch.
AVX2 void blur_band(const BYTE* source, BYTE* result, int width, int height, int top, int bottom,
                    const std::uint16_t* k, int n, int bytes, int maximumDelta,
                    std::vector<std::uint16_t>& plane, std::vector<BYTE>& outRow)
{
    const int reach = n - 1;
    const int blocks = (width + 15) / 16;
    const int stride = 16 * blocks + 2 * reach;
    const int rows = bottom - top + 2 * reach;
    const int taps = 2 * n - 1;
    // The weights of offsets i and i + 1 as the 16-bit halves of one lane.
    std::vector<std::int32_t> pairs(std::size_t(taps + 1) / 2);
    for (int i = 0; i < taps; i += 2) {
        const std::uint32_t second = i + 1 < taps ? k[i + 1] : 0;
        pairs[i / 2] = std::int32_t(k[i] | second << 16);
    }
    const __m256i delta = _mm256_set1_epi16(short(std::clamp(maximumDelta, -1, 255)));
    for (int c = 0; c < bytes; ++c) {
        std::fill(plane.begin(), plane.end(), kOutside);
        for (int r = 0; r < rows; ++r) {
            const int y = top - reach + r;
            if (y < 0 || y >= height)
                continue;
            const BYTE* in = source + (std::size_t(y) * width) * bytes + c;
            std::uint16_t* out = plane.data() + std::size_t(r) * stride + reach;
            for (int x = 0; x < width; ++x)
                out[x] = in[std::size_t(x) * bytes];
        }
        for (int y = top; y < bottom; ++y) {
            const std::uint16_t* centres = plane.data() + std::size_t(y - top + reach) * stride + reach;
            for (int b = 0; b < blocks; ++b)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(outRow.data() + 16 * b),
                                 blur16(centres + 16 * b, stride, n, pairs.data(), k, delta));
            BYTE* out = result + (std::size_t(y) * width) * bytes + c;
            for (int x = 0; x < width; ++x)
                out[std::size_t(x) * bytes] = outRow[x];
        }
    }
}

} // namespace

bool SelectiveBlurOpaqueVectors(const BYTE* source, BYTE* result, int width, int height,
                                const std::uint16_t* k, int n, int bytes, int maximumDelta,
                                const std::function<void(int rows)>& rowsDone)
{
    if (!ProcessorHasAvx2() || n < 1 || n > kLargestVectorReach || width <= 0 || height <= 0)
        return false;
    const int blocks = (width + 15) / 16;
    // Loads reach 15 values past the last centre of a row beside the right border.
    const std::size_t stride = std::size_t(16 * blocks + 2 * (n - 1));
    const std::size_t planeSize = stride * std::size_t(kBandRows + 2 * (n - 1)) + 16;
    const int slots = ParallelWorkerCount();
    std::vector<std::vector<std::uint16_t>> planes(static_cast<std::size_t>(slots));
    std::vector<std::vector<BYTE>> outRows(static_cast<std::size_t>(slots));
    for (int s = 0; s < slots; ++s)
        if (!try_resize(planes[s], planeSize) || !try_resize(outRows[s], std::size_t(16 * blocks)))
            return false;
    const int bands = (height + kBandRows - 1) / kBandRows;
    ParallelFor(
        bands, 1,
        [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band) {
                const int top = band * kBandRows;
                const int bottom = std::min(height, top + kBandRows);
                // The last band may be short: its plane rows fit in the same scratch.
                blur_band(source, result, width, height, top, bottom, k, n, bytes, maximumDelta,
                          planes[slot], outRows[slot]);
            }
        },
        [&](int done) {
            if (rowsDone)
                rowsDone(std::min(height, done * kBandRows));
        });
    return true;
}

#else

bool SelectiveBlurOpaqueVectors(const BYTE*, BYTE*, int, int, const std::uint16_t*, int, int, int,
                                const std::function<void(int)>&)
{
    return false;
}

#endif
