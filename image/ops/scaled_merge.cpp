#include "image/ops/scaled_merge.h"

#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_WORD_MERGE 1
#endif

namespace {

// Whole numbers only, so every build of it gives the same bytes; 512-bit vectors as well.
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
__attribute__((target("avx512f,avx512bw"))) void
merge_words(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count, int scale,
            int threshold)
{
    const short low = short(scale & 0xFFFF);
    const short high = short((scale - low) >> 16);
    const __m512i lowWords = _mm512_set1_epi16(low);
    const __m512i highWords = _mm512_set1_epi16(high);
    // Twice a difference is at most 510 in size.
    const __m512i thresholdWords = _mm512_set1_epi16(short(std::clamp(threshold, 0, 511)));
    const __m512i carriesFrom = _mm512_set1_epi16(short(0x10000 - 128));
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i zero = _mm512_setzero_si512();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i s = _mm512_cvtepu8_epi16(_mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(source + i)));
        const __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(blurred + i)));
        const __m512i diff = _mm512_sub_epi16(s, b);
        const __mmask32 counts = _mm512_cmpge_epi16_mask(
            _mm512_abs_epi16(_mm512_add_epi16(diff, diff)), thresholdWords);
        const __m512i c = _mm512_maskz_mov_epi16(counts, diff);
        const __m512i lowProduct = _mm512_mullo_epi16(c, lowWords);
        __m512i change = _mm512_add_epi16(_mm512_mullo_epi16(c, highWords),
                                          _mm512_mulhi_epi16(c, lowWords));
        change = _mm512_mask_add_epi16(change,
                                       _mm512_cmpge_epu16_mask(lowProduct, carriesFrom), change,
                                       one);
        const __m512i merged = _mm512_max_epi16(_mm512_add_epi16(s, change), zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_cvtusepi16_epi8(merged));
    }
    merge_plain(source + i, blurred + i, out + i, count - i, scale, threshold);
}

#pragma GCC diagnostic pop

#endif

} // namespace

bool MergeSupports(MergeVectors vectors)
{
#ifdef VELMORA_WORD_MERGE
    return vectors == MergeVectors::Plain || ProcessorHasAvx512Bw();
#else
    return vectors == MergeVectors::Plain;
#endif
}

void MergeScaledLineWith(MergeVectors vectors, const BYTE* source, const BYTE* blurred, BYTE* out,
                         std::size_t count, int scale, int threshold)
{
#ifdef VELMORA_WORD_MERGE
    if (vectors == MergeVectors::Words512)
        return merge_words(source, blurred, out, count, scale, threshold);
#endif
    merge_plain(source, blurred, out, count, scale, threshold);
}

void MergeScaledLine(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count,
                     int scale, int threshold)
{
    const MergeVectors widest =
        MergeSupports(MergeVectors::Words512) ? MergeVectors::Words512 : MergeVectors::Plain;
    MergeScaledLineWith(widest, source, blurred, out, count, scale, threshold);
}
