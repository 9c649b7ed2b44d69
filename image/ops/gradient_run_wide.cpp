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

VELMORA_TARGET_BEGIN(avx2,avx512f,avx512bw)
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

constexpr int kBytesPerStep = 32;

// sum + weight x in 16-bit lanes; the weights are small, so nothing overflows.
template <int Weight> inline __m512i add_weighted(__m512i sum, __m512i x)
{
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
    if constexpr (WeightV != 0 || WeightH != 0) {
        const __m512i x =
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
        if constexpr (WeightV != 0)
            v = add_weighted<WeightV>(v, x);
        if constexpr (WeightH != 0)
            h = add_weighted<WeightH>(h, x);
    }
}

template <const EdgeKernel& KV, const EdgeKernel& KH, std::size_t... K>
inline void kernel_sums(const BYTE* const* d, int j, __m512i& v, __m512i& h,
                        std::index_sequence<K...>)
{
    (add_neighbour<KV[K], KH[K]>(d[K] + j, v, h), ...);
}

// The truncated roots of a (v^2 + h^2) for sixteen (v, h) pairs of 16-bit lanes.
inline __m512i truncated_roots_of_pairs(__m512i pairs, __m512i heldAt, __m512 amount)
{
    const __m512i sums = _mm512_min_epi32(_mm512_madd_epi16(pairs, pairs), heldAt);
    const __m512 scaled = _mm512_mul_ps(_mm512_cvtepi32_ps(sums), amount);
    return _mm512_cvttps_epi32(_mm512_sqrt_ps(scaled));
}

} // namespace

template <const EdgeKernel& KV, const EdgeKernel& KH>
int whole_amount_gradient_run(const BYTE* const* d, int count, int amount, BYTE* out)
{
    // The first v^2 + h^2 whose scaled square reaches 255^2; every larger one gives 255 too.
    const __m512i heldAt = _mm512_set1_epi32((65025 + amount - 1) / amount);
    const __m512 scale = _mm512_set1_ps(float(amount));
    const int whole = count / kBytesPerStep * kBytesPerStep;
    for (int j = 0; j < whole; j += kBytesPerStep) {
        __m512i v = _mm512_setzero_si512();
        __m512i h = _mm512_setzero_si512();
        kernel_sums<KV, KH>(d, j, v, h, std::make_index_sequence<9>());
        // Pairs (v, h) in 32-bit lanes: each 128-bit lane's first four bytes, then its last
        // four; packing the roots undoes the split, and the byte conversion holds them to 255.
        const __m512i first = truncated_roots_of_pairs(_mm512_unpacklo_epi16(v, h), heldAt, scale);
        const __m512i last = truncated_roots_of_pairs(_mm512_unpackhi_epi16(v, h), heldAt, scale);
        const __m256i bytes = _mm512_cvtusepi16_epi8(_mm512_packus_epi32(first, last));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    }
    return whole;
}

#else

template <const EdgeKernel& KV, const EdgeKernel& KH>
int whole_amount_gradient_run(const BYTE* const*, int, int, BYTE*)
{
    return 0;
}

#endif

// Instantiated inside the vector target, which the functions need.
template int whole_amount_gradient_run<kSobelV, kSobelH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kGradientV, kGradientH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kRobertsV, kRobertsH>(const BYTE* const*, int, int, BYTE*);
template int whole_amount_gradient_run<kDifferentialV, kDifferentialH>(const BYTE* const*, int, int,
                                                                       BYTE*);

#ifdef VELMORA_GRADIENT_VECTORS
#pragma GCC diagnostic pop
VELMORA_TARGET_END
#endif

int whole_gradient_amount(double amount)
{
#ifdef VELMORA_GRADIENT_VECTORS
    const bool whole =
        amount >= 1 && amount <= kMostWholeGradientAmount && amount == std::floor(amount);
    return whole && ProcessorHasAvx512Bw() ? static_cast<int>(amount) : 0;
#else
    (void)amount;
    return 0;
#endif
}
