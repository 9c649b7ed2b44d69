/*
 * Turns up to nine rows of 16-bit values into one row of bytes by weighting, summing, dividing,
 * offsetting and clamping. The public calls look up a row function in a table by number of terms,
 * so each count has a loop of its own with a fixed length. weigh_short_row asks the processor for
 * AVX2 at run time and otherwise falls back to the plain table. Both paths share weigh_one, which
 * also finishes what the vector loop leaves over.
 */
#include "image/ops/short_weights.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_SHORT_WEIGHTS_AVX2 1
#endif

namespace {

using WeighRow = void (*)(const ShortWeights&, const std::int16_t* const*, int, BYTE*);

template <int Terms> BYTE weigh_one(const ShortWeights& w, const std::int16_t* const* values, int j)
{
    int sum = 0;
    for (int t = 0; t < Terms; ++t)
        sum += w.weight[t] * values[t][j];
    // Adding divisor - 1 to a negative sum makes the shift truncate toward zero.
    if (sum < 0)
        sum += (1 << w.shift) - 1;
    // With shift 2, a sum of -7 becomes -4 and then -1, where the bare shift would give -2. The
    // offset is added to the quotient, before the clamp.
    return BYTE(std::clamp((sum >> w.shift) + w.offset, 0, 255));
}

template <int Terms>
void weigh_plain(const ShortWeights& w, const std::int16_t* const* values, int count, BYTE* out)
{
    for (int j = 0; j < count; ++j)
        out[j] = weigh_one<Terms>(w, values, j);
}

// weigh<1> .. weigh<kMaxShortTerms>, by number of terms less one.
template <template <int> class Weigh, std::size_t... T>
constexpr std::array<WeighRow, sizeof...(T)> weighers(std::index_sequence<T...>)
{
    return {Weigh<int(T) + 1>::row...};
}

// A function template can't be a template template argument, so this struct carries its address
// into weighers.
template <int Terms> struct Plain {
    static constexpr WeighRow row = &weigh_plain<Terms>;
};

constexpr auto kWeighPlain = weighers<Plain>(std::make_index_sequence<kMaxShortTerms>());

#ifdef VELMORA_SHORT_WEIGHTS_AVX2

// Sixteen sums at j, finished: divided, offset, still 16-bit.
template <int Terms>
__attribute__((target("avx2"))) inline __m256i
sixteen(const __m256i (&weight)[Terms], const std::int16_t* const (&v)[Terms], int j,
        __m256i roundUp, __m128i shift, __m256i offset)
{
    // The low 16 bits of each product are enough, because the sums are required to fit in 16 bits.
    __m256i sum = _mm256_mullo_epi16(
        weight[0], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v[0] + j)));
    for (int t = 1; t < Terms; ++t)
        sum = _mm256_add_epi16(
            sum, _mm256_mullo_epi16(
                     weight[t], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v[t] + j))));
    // The arithmetic shift by 15 gives all ones in negative lanes and 0 elsewhere, so only
    // negative sums take roundUp.
    sum = _mm256_add_epi16(sum, _mm256_and_si256(_mm256_srai_epi16(sum, 15), roundUp));
    return _mm256_add_epi16(_mm256_sra_epi16(sum, shift), offset);
}

template <int Terms>
__attribute__((target("avx2"))) void
weigh_avx2(const ShortWeights& w, const std::int16_t* const* values, int count, BYTE* out)
{
    __m256i weight[Terms];
    const std::int16_t* v[Terms];
    for (int t = 0; t < Terms; ++t) {
        weight[t] = _mm256_set1_epi16(w.weight[t]);
        v[t] = values[t];
    }
    // At most 16383, for shift 14, which still fits a signed lane; 0 for shift 0.
    const __m256i roundUp = _mm256_set1_epi16(std::int16_t((1 << w.shift) - 1));
    const __m128i shift = _mm_cvtsi32_si128(w.shift);
    const __m256i offset = _mm256_set1_epi16(std::int16_t(w.offset));
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        const __m256i low = sixteen(weight, v, j, roundUp, shift, offset);
        const __m256i high = sixteen(weight, v, j + 16, roundUp, shift, offset);
        // The pack clamps to 0..255 and interleaves 128-bit halves; the permute restores order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    }
    // For 70 values the blocks cover 0 to 63 and this loop 64 to 69, without reading or writing
    // past count.
    for (; j < count; ++j)
        out[j] = weigh_one<Terms>(w, values, j);
}

template <int Terms> struct Avx2 {
    static constexpr WeighRow row = &weigh_avx2<Terms>;
};

constexpr auto kWeighAvx2 = weighers<Avx2>(std::make_index_sequence<kMaxShortTerms>());

#endif

} // namespace

void weigh_short_row_plain(const ShortWeights& w, const std::int16_t* const* values, int count,
                           BYTE* out)
{
    // The index is not checked: terms must be 1 to kMaxShortTerms.
    kWeighPlain[w.terms - 1](w, values, count, out);
}

void weigh_short_row(const ShortWeights& w, const std::int16_t* const* values, int count, BYTE* out)
{
#ifdef VELMORA_SHORT_WEIGHTS_AVX2
    // The AVX2 functions are built through their target attribute whatever the build's flags, so
    // this test must come before any call to them.
    if (ProcessorHasAvx2()) {
        kWeighAvx2[w.terms - 1](w, values, count, out);
        return;
    }
#endif
    weigh_short_row_plain(w, values, count, out);
}
