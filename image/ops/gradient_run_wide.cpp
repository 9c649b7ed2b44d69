/*
 * Computes edge bytes from nine source pointers, 32 bytes a step. The amount must first pass
 * through whole_gradient_amount: a non-zero result also vouches for AVX2, which
 * whole_amount_gradient_run relies on, since it checks only for the 512-bit form. Each step widens
 * the neighbours to 16-bit lanes, adds them into the sums v and h, interleaves these as pairs,
 * squares and adds each pair, takes the roots and packs them back to bytes. Both vector forms stop
 * at the same multiple of 32 and return it, leaving the remaining bytes to the caller. Nothing is
 * kept between calls.
 */
#include "image/ops/gradient_run_wide.h"

#include <cmath>
#include <utility>

#include "platform/processor_features.h"
#include "platform/target_region.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_GRADIENT_VECTORS 1
#endif

#ifdef VELMORA_GRADIENT_VECTORS

// These functions use AVX-512 instructions, so they may be called only after ProcessorHasAvx512Bw
// has said yes.
VELMORA_TARGET_BEGIN(avx2,avx512f,avx512bw)
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

// 32 bytes widened to 16 bits fill one 512-bit vector. The 256-bit form takes two halves of 16 for
// the same step, so the count returned does not depend on the processor.
constexpr int kBytesPerStep = 32;

// sum + weight x in 16-bit lanes; the weights are small, so nothing overflows.
template <int Weight> inline __m512i add_weighted(__m512i sum, __m512i x)
{
    // Weights of 1 and -1 need no multiplication. A weight of 0 does not arrive here, because
    // add_neighbour drops it at compile time.
    if constexpr (Weight == 1)
        return _mm512_add_epi16(sum, x);
    else if constexpr (Weight == -1)
        return _mm512_sub_epi16(sum, x);
    else
        return _mm512_add_epi16(sum, _mm512_mullo_epi16(x, _mm512_set1_epi16(Weight)));
}

// Adds one neighbour's 32 bytes to the sums of the kernels that weigh it.
template <int WeightV, int WeightH>
inline void add_neighbour(const BYTE* bytes, __m512i& v, __m512i& h)
{
    // A neighbour that neither kernel weighs is not loaded at all.
    if constexpr (WeightV != 0 || WeightH != 0) {
        // Bytes are widened without sign, so 200 stays 200 and negative weights can take the
        // 16-bit sums below zero.
        const __m512i x =
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
        if constexpr (WeightV != 0)
            v = add_weighted<WeightV>(v, x);
        if constexpr (WeightH != 0)
            h = add_weighted<WeightH>(h, x);
    }
}

// Expands to one add_neighbour call for each index in K. The kernels are template arguments, so
// their weights are constants here and the tests on them cost nothing at run time.
template <const EdgeKernel& KV, const EdgeKernel& KH, std::size_t... K>
inline void kernel_sums(const BYTE* const* d, int j, __m512i& v, __m512i& h,
                        std::index_sequence<K...>)
{
    (add_neighbour<KV[K], KH[K]>(d[K] + j, v, h), ...);
}

// The truncated roots of a (v^2 + h^2) for sixteen (v, h) pairs of 16-bit lanes.
inline __m512i truncated_roots_of_pairs(__m512i pairs, __m512i heldAt, __m512 amount)
{
    // The multiply-add squares both halves of a pair and adds them in 32 bits: (3, -4) gives 25.
    // The cap must come before the scaling, because it keeps the product small enough for a float
    // to hold exactly.
    const __m512i sums = _mm512_min_epi32(_mm512_madd_epi16(pairs, pairs), heldAt);
    const __m512 scaled = _mm512_mul_ps(_mm512_cvtepi32_ps(sums), amount);
    // Truncates, does not round: a sum of 25 with amount 2 gives 50, whose root 7.07 becomes 7.
    return _mm512_cvttps_epi32(_mm512_sqrt_ps(scaled));
}

template <const EdgeKernel& KV, const EdgeKernel& KH>
int gradient_run_512(const BYTE* const* d, int count, int amount, BYTE* out)
{
    // The first v^2 + h^2 whose scaled square reaches 255^2; every larger one gives 255 too.
    const __m512i heldAt = _mm512_set1_epi32((65025 + amount - 1) / amount);
    // heldAt and scale must come from the same amount. Their product is at most 65025 + amount -
    // 1, so at most 130049 over the permitted amounts.
    const __m512 scale = _mm512_set1_ps(float(amount));
    // Rounds down to full steps: 100 gives 96 and leaves 4 bytes, and a count below 32 gives 0
    // with nothing written.
    const int whole = count / kBytesPerStep * kBytesPerStep;
    for (int j = 0; j < whole; j += kBytesPerStep) {
        __m512i v = _mm512_setzero_si512();
        __m512i h = _mm512_setzero_si512();
        kernel_sums<KV, KH>(d, j, v, h, std::make_index_sequence<9>());
        // Pairs (v, h) in 32-bit lanes: each 128-bit lane's first four bytes, then its last
        // four; packing the roots undoes the split, and the byte conversion holds them to 255.
        const __m512i first = truncated_roots_of_pairs(_mm512_unpacklo_epi16(v, h), heldAt, scale);
        const __m512i last = truncated_roots_of_pairs(_mm512_unpackhi_epi16(v, h), heldAt, scale);
        // The saturation is needed even after the cap. With amount 65024 the cap is 2, the product
        // 130048 and its root 360, which a plain narrowing would turn into 104.
        const __m256i bytes = _mm512_cvtusepi16_epi8(_mm512_packus_epi32(first, last));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    }
    return whole;
}

} // namespace

#pragma GCC diagnostic pop
VELMORA_TARGET_END

VELMORA_TARGET_BEGIN(avx2)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The steps of the 512-bit form in 256-bit vectors, sixteen bytes at a time.
template <int Weight> inline __m256i add_weighted_256(__m256i sum, __m256i x)
{
    if constexpr (Weight == 1)
        return _mm256_add_epi16(sum, x);
    else if constexpr (Weight == -1)
        return _mm256_sub_epi16(sum, x);
    else
        return _mm256_add_epi16(sum, _mm256_mullo_epi16(x, _mm256_set1_epi16(Weight)));
}

template <int WeightV, int WeightH>
inline void add_neighbour_256(const BYTE* bytes, __m256i& v, __m256i& h)
{
    if constexpr (WeightV != 0 || WeightH != 0) {
        // Sixteen bytes are read here, since that many 16-bit lanes fill 256 bits.
        const __m256i x =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
        if constexpr (WeightV != 0)
            v = add_weighted_256<WeightV>(v, x);
        if constexpr (WeightH != 0)
            h = add_weighted_256<WeightH>(h, x);
    }
}

template <const EdgeKernel& KV, const EdgeKernel& KH, std::size_t... K>
inline void kernel_sums_256(const BYTE* const* d, int j, __m256i& v, __m256i& h,
                            std::index_sequence<K...>)
{
    (add_neighbour_256<KV[K], KH[K]>(d[K] + j, v, h), ...);
}

inline __m256i truncated_roots_of_pairs_256(__m256i pairs, __m256i heldAt, __m256 amount)
{
    // Eight pairs at once, capped before scaling for the same reason as in the 512-bit form.
    const __m256i sums = _mm256_min_epi32(_mm256_madd_epi16(pairs, pairs), heldAt);
    const __m256 scaled = _mm256_mul_ps(_mm256_cvtepi32_ps(sums), amount);
    return _mm256_cvttps_epi32(_mm256_sqrt_ps(scaled));
}

// Sixteen bytes from j.
template <const EdgeKernel& KV, const EdgeKernel& KH>
inline void gradient_sixteen(const BYTE* const* d, int j, __m256i heldAt, __m256 scale, BYTE* out)
{
    __m256i v = _mm256_setzero_si256();
    __m256i h = _mm256_setzero_si256();
    kernel_sums_256<KV, KH>(d, j, v, h, std::make_index_sequence<9>());
    const __m256i first = truncated_roots_of_pairs_256(_mm256_unpacklo_epi16(v, h), heldAt, scale);
    const __m256i last = truncated_roots_of_pairs_256(_mm256_unpackhi_epi16(v, h), heldAt, scale);
    // Each 128-bit lane's eight roots in order; the byte pack holds them to 255.
    const __m256i words = _mm256_packus_epi32(first, last);
    // The 256-bit pack works inside each 128-bit half, so the low half holds roots 0 to 7 and the
    // high half 8 to 15. Packing low before high puts the sixteen bytes in order. This pack reads
    // its words as signed, which is harmless for roots of 360 at most.
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), bytes);
}

template <const EdgeKernel& KV, const EdgeKernel& KH>
int gradient_run_256(const BYTE* const* d, int count, int amount, BYTE* out)
{
    // Rounded up, so that the cap times the amount still reaches 65025: for amount 2 it is 32513,
    // giving 65026 and the root 255. Rounding down would give 65024 and 254.
    const __m256i heldAt = _mm256_set1_epi32((65025 + amount - 1) / amount);
    const __m256 scale = _mm256_set1_ps(float(amount));
    const int whole = count / kBytesPerStep * kBytesPerStep;
    for (int j = 0; j < whole; j += kBytesPerStep) {
        // Two halves make up one step of 32 bytes.
        gradient_sixteen<KV, KH>(d, j, heldAt, scale, out);
        gradient_sixteen<KV, KH>(d, j + 16, heldAt, scale, out);
    }
    return whole;
}

} // namespace

#pragma GCC diagnostic pop
VELMORA_TARGET_END

template <const EdgeKernel& KV, const EdgeKernel& KH>
int whole_amount_gradient_run(const BYTE* const* d, int count, int amount, BYTE* out)
{
    // The 256-bit form is taken without a test for AVX2, so an amount that did not come from
    // whole_gradient_amount could reach instructions the processor lacks.
    return ProcessorHasAvx512Bw() ? gradient_run_512<KV, KH>(d, count, amount, out)
                                  : gradient_run_256<KV, KH>(d, count, amount, out);
}

#else

template <const EdgeKernel& KV, const EdgeKernel& KH>
int whole_amount_gradient_run(const BYTE* const*, int, int, BYTE*)
{
    // No bytes done: the whole run is left to the caller.
    return 0;
}

#endif

// The template's body is visible only in this file, so other files can link only to the kernel
// pairs listed here. A new pair needs its own line.
template int whole_amount_gradient_run<kSobelV, kSobelH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kGradientV, kGradientH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kRobertsV, kRobertsH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kDifferentialV, kDifferentialH>(const BYTE* const*, int, int,
                                                                       BYTE*);

int whole_gradient_amount(double amount)
{
#ifdef VELMORA_GRADIENT_VECTORS
    // The range is tested before the conversion to int. 2.5 fails against its floor of 2, and a
    // NaN fails the comparisons, so both give 0.
    const bool whole =
        amount >= 1 && amount <= kMostWholeGradientAmount && amount == std::floor(amount);
    return whole && ProcessorHasAvx2() ? static_cast<int>(amount) : 0;
#else
    (void)amount;
    return 0;
#endif
}
