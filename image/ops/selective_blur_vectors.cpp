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

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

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

// Thirty-two results of one plane row into `out`: `centre` points at the first centre.
using BlurBlock = void (*)(const std::uint16_t* centre, int stride, int n,
                           const std::int32_t* pairs, const std::uint16_t* k, int delta,
                           BYTE* out);

AVX2 void blur_block_avx2(const std::uint16_t* centre, int stride, int n,
                          const std::int32_t* pairs, const std::uint16_t* k, int delta, BYTE* out)
{
    const __m256i d = _mm256_set1_epi16(short(delta));
    for (int half = 0; half < 2; ++half)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * half),
                         blur16(centre + 16 * half, stride, n, pairs, k, d));
}

#define AVX512 __attribute__((target("avx512f,avx512bw,avx512vnni")))

// Truncated sum / fact of eight unsigned lanes (garbage where fact is 0).
AVX512 inline __m256i quotient8(__m256i sum, __m256i fact)
{
    return _mm512_cvttpd_epi32(_mm512_div_pd(_mm512_cvtepu32_pd(sum), _mm512_cvtepu32_pd(fact)));
}

AVX512 inline __m512i quotient16(__m512i sum, __m512i fact)
{
    return _mm512_inserti64x4(
        _mm512_castsi256_si512(quotient8(_mm512_castsi512_si256(sum), _mm512_castsi512_si256(fact))),
        quotient8(_mm512_extracti64x4_epi64(sum, 1), _mm512_extracti64x4_epi64(fact, 1)), 1);
}

// blur16's sums for thirty-two centres, the pairs of offsets taken by the dot-product
// instruction and the delta test into a mask.
AVX512 void blur_block_avx512(const std::uint16_t* centre, int stride, int n,
                              const std::int32_t* pairs, const std::uint16_t* k, int delta,
                              BYTE* out)
{
    const __m512i s = _mm512_loadu_si512(centre);
    const __m512i d = _mm512_set1_epi16(short(delta));
    const int taps = 2 * n - 1;
    const __m512i zero = _mm512_setzero_si512();
    __m512i sumLo = zero, sumHi = zero, factLo = zero, factHi = zero;
    for (int j = 0; j < taps; ++j) {
        const std::uint16_t* row = centre + std::ptrdiff_t(j - (n - 1)) * stride - (n - 1);
        __m512i rowLo = zero, rowHi = zero, rowFact = zero;
        for (int i = 0; i < taps; i += 2) {
            const __m512i v0 = _mm512_loadu_si512(row + i);
            const __mmask32 in0 = _mm512_cmple_epi16_mask(_mm512_abs_epi16(_mm512_sub_epi16(s, v0)), d);
            const __m512i kept0 = _mm512_maskz_mov_epi16(in0, v0);
            rowFact = _mm512_mask_add_epi16(rowFact, in0, rowFact, _mm512_set1_epi16(short(k[i])));
            __m512i kept1 = zero;
            if (i + 1 < taps) {
                const __m512i v1 = _mm512_loadu_si512(row + i + 1);
                const __mmask32 in1 =
                    _mm512_cmple_epi16_mask(_mm512_abs_epi16(_mm512_sub_epi16(s, v1)), d);
                kept1 = _mm512_maskz_mov_epi16(in1, v1);
                rowFact = _mm512_mask_add_epi16(rowFact, in1, rowFact, _mm512_set1_epi16(short(k[i + 1])));
            }
            const __m512i pair = _mm512_set1_epi32(pairs[i / 2]);
            rowLo = _mm512_dpwssd_epi32(rowLo, _mm512_unpacklo_epi16(kept0, kept1), pair);
            rowHi = _mm512_dpwssd_epi32(rowHi, _mm512_unpackhi_epi16(kept0, kept1), pair);
        }
        const __m512i kj = _mm512_set1_epi32(k[j]);
        sumLo = _mm512_add_epi32(sumLo, _mm512_mullo_epi32(rowLo, kj));
        sumHi = _mm512_add_epi32(sumHi, _mm512_mullo_epi32(rowHi, kj));
        factLo = _mm512_add_epi32(factLo, _mm512_mullo_epi32(_mm512_unpacklo_epi16(rowFact, zero), kj));
        factHi = _mm512_add_epi32(factHi, _mm512_mullo_epi32(_mm512_unpackhi_epi16(rowFact, zero), kj));
    }
    // Back in pixel order within each 128-bit lane; saturation keeps a nonzero weight nonzero.
    const __m512i q = _mm512_packus_epi32(quotient16(sumLo, factLo), quotient16(sumHi, factHi));
    const __mmask32 none = _mm512_cmpeq_epi16_mask(_mm512_packus_epi32(factLo, factHi), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm512_cvtepi16_epi8(_mm512_mask_mov_epi16(q, none, s)));
}

// Rows [top, bottom) of the result, channel by channel, with `plane` as scratch.
void blur_band(BlurBlock blurBlock, const BYTE* source, BYTE* result, int width, int height,
               int top, int bottom, const std::uint16_t* k, int n, int bytes, int maximumDelta,
               std::vector<std::uint16_t>& plane, std::vector<BYTE>& outRow)
{
    const int reach = n - 1;
    const int blocks = (width + 31) / 32;
    const int stride = 32 * blocks + 2 * reach;
    const int rows = bottom - top + 2 * reach;
    const int taps = 2 * n - 1;
    // The weights of offsets i and i + 1 as the 16-bit halves of one lane.
    std::vector<std::int32_t> pairs(std::size_t(taps + 1) / 2);
    for (int i = 0; i < taps; i += 2) {
        const std::uint32_t second = i + 1 < taps ? k[i + 1] : 0;
        pairs[i / 2] = std::int32_t(k[i] | second << 16);
    }
    const int delta = std::clamp(maximumDelta, -1, 255);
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
                blurBlock(centres + 32 * b, stride, n, pairs.data(), k, delta, outRow.data() + 32 * b);
            BYTE* out = result + (std::size_t(y) * width) * bytes + c;
            for (int x = 0; x < width; ++x)
                out[std::size_t(x) * bytes] = outRow[x];
        }
    }
}

} // namespace

bool SelectiveBlurOpaqueVectors(const BYTE* source, BYTE* result, int width, int height,
                                const std::uint16_t* k, int n, int bytes, int maximumDelta,
                                const std::function<void(int rows)>& rowsDone, bool widest)
{
    if (!ProcessorHasAvx2() || n < 1 || n > kLargestVectorReach || width <= 0 || height <= 0)
        return false;
    const BlurBlock blurBlock =
        widest && ProcessorHasAvx512Vnni() ? blur_block_avx512 : blur_block_avx2;
    const int blocks = (width + 31) / 32;
    // Loads reach 31 values past the last centre of a row beside the right border.
    const std::size_t stride = std::size_t(32 * blocks + 2 * (n - 1));
    const std::size_t planeSize = stride * std::size_t(kBandRows + 2 * (n - 1)) + 16;
    const int slots = ParallelWorkerCount();
    std::vector<std::vector<std::uint16_t>> planes(static_cast<std::size_t>(slots));
    std::vector<std::vector<BYTE>> outRows(static_cast<std::size_t>(slots));
    for (int s = 0; s < slots; ++s)
        if (!try_resize(planes[s], planeSize) || !try_resize(outRows[s], std::size_t(32 * blocks)))
            return false;
    const int bands = (height + kBandRows - 1) / kBandRows;
    ParallelFor(
        bands, 1,
        [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band) {
                const int top = band * kBandRows;
                const int bottom = std::min(height, top + kBandRows);
                // The last band may be short: its plane rows fit in the same scratch.
                blur_band(blurBlock, source, result, width, height, top, bottom, k, n, bytes,
                          maximumDelta, planes[slot], outRows[slot]);
            }
        },
        [&](int done) {
            if (rowsDone)
                rowsDone(std::min(height, done * kBandRows));
        });
    return true;
}

#pragma GCC diagnostic pop

#else

bool SelectiveBlurOpaqueVectors(const BYTE*, BYTE*, int, int, const std::uint16_t*, int, int, int,
                                const std::function<void(int)>&, bool)
{
    return false;
}

#endif
