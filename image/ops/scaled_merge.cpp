#include "image/ops/scaled_merge.h"

#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_WORD_MERGE 1
#endif

namespace {

// Whole numbers only, so every build of it gives the same bytes.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void merge_plain(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count, int scale,
                 int threshold)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = merge_scaled(source[i], blurred[i], scale, threshold);
}

#ifdef VELMORA_WORD_MERGE

// The compiler's narrowing conversion starts from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// With the scale split as high x 2^16 + low, low taken as a signed 16-bit number,
// (scale x c + 128) >> 16 is high x c plus the upper half of low x c, plus 1 when 128 carries
// out of its lower half. Every term fits 16 bits for |c| <= 255 and |high| <= 64.
__attribute__((target("avx2"), always_inline)) inline __m256i
merged_words(__m256i s, __m256i b, __m256i lowWords, __m256i highWords, __m256i thresholdBelow,
             __m256i carriesFrom)
{
    const __m256i diff = _mm256_sub_epi16(s, b);
    const __m256i counts =
        _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_add_epi16(diff, diff)), thresholdBelow);
    const __m256i c = _mm256_and_si256(counts, diff);
    const __m256i lowProduct = _mm256_mullo_epi16(c, lowWords);
    const __m256i change =
        _mm256_add_epi16(_mm256_mullo_epi16(c, highWords), _mm256_mulhi_epi16(c, lowWords));
    // A carry adds 1: the compare's lanes of all ones are -1.
    const __m256i carries =
        _mm256_cmpeq_epi16(_mm256_max_epu16(lowProduct, carriesFrom), lowProduct);
    return _mm256_add_epi16(s, _mm256_sub_epi16(change, carries));
}

__attribute__((target("avx2"))) void merge_words_avx2(const BYTE* source, const BYTE* blurred,
                                                      BYTE* out, std::size_t count, int scale,
                                                      int threshold)
{
    const short low = short(scale & 0xFFFF);
    const short high = short((scale - low) >> 16);
    const __m256i lowWords = _mm256_set1_epi16(low);
    const __m256i highWords = _mm256_set1_epi16(high);
    // Twice a difference is at most 510 in size; counted when above threshold - 1.
    const __m256i thresholdBelow = _mm256_set1_epi16(short(std::clamp(threshold, 0, 511) - 1));
    const __m256i carriesFrom = _mm256_set1_epi16(short(0x10000 - 128));
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blurred + i));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i even =
            merged_words(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero), lowWords,
                         highWords, thresholdBelow, carriesFrom);
        const __m256i odd =
            merged_words(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero), lowWords,
                         highWords, thresholdBelow, carriesFrom);
        // The unpacks and the pack both work within 128-bit halves, so the order comes back;
        // the pack clamps to 0 .. 255.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(even, odd));
    }
    merge_plain(source + i, blurred + i, out + i, count - i, scale, threshold);
}

#pragma GCC diagnostic pop

#endif

} // namespace

void MergeScaledLine(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count,
                     int scale, int threshold)
{
#ifdef VELMORA_WORD_MERGE
    if (ProcessorHasAvx2())
        return merge_words_avx2(source, blurred, out, count, scale, threshold);
#endif
    merge_plain(source, blurred, out, count, scale, threshold);
}
