#include "image/ops/box_sweep.h"

#include <algorithm>

#include "image/ops/op_frame.h"
#include "platform/processor_features.h"
#include "platform/vector_clones.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_BOX_WORDS 1
#endif

int box_first_output(int boxWidth, int evenOffset)
{
    return boxWidth % 2 ? -(boxWidth - 1) / 2
                        : (evenOffset == 1 ? 1 - boxWidth / 2 : -boxWidth / 2);
}

namespace {

// One step of a box for a line of `count` column sums: the added line in, the dropped line
// out and, for an output line, the rounded means: by the coverage's box_mean_factor where it
// has one, else divided. A box covers at most 2^15 pixels (its width comes from a
// radius of at most kLargestFilterRadius), so a sum stays below 2^24 and the
// single-precision quotient is exact where it is whole and otherwise lies at least
// 1 / coverage from the next whole number, far beyond its rounding: truncated it is the
// whole-number quotient.
VELMORA_VECTOR_CLONES void box_column_step(int* __restrict sums, const BYTE* added,
                                           const BYTE* dropped, BYTE* __restrict out, int coverage,
                                           float factor, std::size_t count)
{
    const int half = coverage / 2;
    if (!out) {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] += added[i] - dropped[i];
        return;
    }
    if (factor != 0) {
        for (std::size_t i = 0; i < count; ++i) {
            const int sum = sums[i] + added[i] - dropped[i];
            sums[i] = sum;
            out[i] = static_cast<BYTE>(int(float(sum + half) * factor));
        }
        return;
    }
    const float divisor = float(coverage);
    for (std::size_t i = 0; i < count; ++i) {
        const int sum = sums[i] + added[i] - dropped[i];
        sums[i] = sum;
        out[i] = static_cast<BYTE>(int(float(sum + half) / divisor));
    }
}

// The coverage of a box whose newest line is `lead` and whose line before its oldest is
// `trail`, within `len` lines.
int coverage_of(int lead, int trail, int len)
{
    return (lead < len ? lead : len - 1) - (trail >= 0 ? trail : -1);
}

// One step of a box of width `width`, whose coverage is mostly its width: `widthFactor` is
// that coverage's box_mean_factor.
void box_step(int* sums, const BYTE* added, const BYTE* dropped, BYTE* out, int lead, int trail,
              int len, int width, float widthFactor, std::size_t count)
{
    const int coverage = coverage_of(lead, trail, len);
    box_column_step(sums, added, dropped, out, coverage,
                    coverage == width ? widthFactor : box_mean_factor(coverage), count);
}

#ifdef VELMORA_BOX_WORDS

// The compiler's narrowing conversion starts from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

// box_column_step with 16-bit sums: the sums stay below 2^16 (a whole box of 255s included),
// so the words' wrapping subtraction and addition give the sums themselves, and the means come
// from the coverage's word quotient (coverage 1: the sums). The AVX2 form and the plain one
// that takes its last few columns make the same steps on the same words.
template <bool Out>
void box_word_step_plain(std::uint16_t* sums, const BYTE* added, const BYTE* dropped, BYTE* out,
                         int coverage, WordQuotient quotient, std::size_t count)
{
    const unsigned half = unsigned(coverage / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t sum = std::uint16_t(sums[i] - dropped[i] + added[i]);
        sums[i] = sum;
        if constexpr (Out)
            out[i] =
                BYTE(coverage == 1 ? sum
                                   : ((std::uint32_t(sum + half) * quotient.multiplier) >> 16) >>
                                         (quotient.shift - 16));
    }
}

// The sums and means of 16 columns from i.
template <bool Out>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i
box_words_avx2(std::uint16_t* sums, const BYTE* added, const BYTE* dropped, std::size_t i,
               bool whole, __m256i half, __m256i multiplier, __m128i shift)
{
    const __m256i in =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(added + i)));
    const __m256i gone =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dropped + i)));
    __m256i* at = reinterpret_cast<__m256i*>(sums + i);
    const __m256i sum = _mm256_add_epi16(_mm256_sub_epi16(_mm256_loadu_si256(at), gone), in);
    _mm256_storeu_si256(at, sum);
    if (!Out || whole)
        return sum;
    return _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(sum, half), multiplier), shift);
}

// 32 sums at a time, the last few in the plain form.
template <bool Out>
[[gnu::target("avx2")]] void box_word_step_avx2(std::uint16_t* sums, const BYTE* added,
                                                const BYTE* dropped, BYTE* out, int coverage,
                                                WordQuotient quotient, std::size_t count)
{
    const __m256i half = _mm256_set1_epi16(short(coverage / 2));
    const __m256i multiplier = _mm256_set1_epi16(short(quotient.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(quotient.shift - 16);
    const bool whole = coverage == 1;
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i low =
            box_words_avx2<Out>(sums, added, dropped, i, whole, half, multiplier, shift);
        const __m256i high =
            box_words_avx2<Out>(sums, added, dropped, i + 16, whole, half, multiplier, shift);
        if (Out)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
    }
    box_word_step_plain<Out>(sums + i, added + i, dropped + i, Out ? out + i : nullptr, coverage,
                             quotient, count - i);
}

#pragma GCC diagnostic pop

#endif

} // namespace

void box_columns(int boxWidth, int evenOffset, const BYTE* in, BYTE* out, int len,
                 std::size_t count, int* sums, const BYTE* zeros)
{
    std::fill_n(sums, count, 0);
    const float widthFactor = box_mean_factor(boxWidth);
    int trail = -boxWidth;
    for (int lead = 0, output = box_first_output(boxWidth, evenOffset); output < len;
         ++lead, ++output, ++trail) {
        const BYTE* added = lead < len ? in + std::size_t(lead) * count : zeros;
        const BYTE* dropped = trail >= 0 ? in + std::size_t(trail) * count : zeros;
        box_step(sums, added, dropped, output >= 0 ? out + std::size_t(output) * count : nullptr,
                 lead, trail, len, boxWidth, widthFactor, count);
    }
}

bool ThreeBoxSweep::Allocate(int box, std::size_t count, Form form)
{
    const bool odd = box % 2;
    const int widths[3] = {box, box, odd ? box : box + 1};
    const int offsets[3] = {odd ? 0 : -1, odd ? 0 : 1, 0};
    for (int k = 0; k < 3; ++k)
        m_boxes[k] =
            Box{widths[k], offsets[k], box_mean_factor(widths[k]), nullptr, nullptr, 0, 0, 0};
    // A ring holds a box's width of lines behind the newest and the newest itself.
    m_ringLines = widths[2] + 1;
    const std::size_t ring = std::size_t(m_ringLines) * count;
    if (!try_resize(m_sums, 3 * count) || !try_resize(m_zeros, count) ||
        !try_resize(m_inputs, std::size_t(m_ringLines)))
        return false;
    for (std::vector<BYTE>& r : m_rings)
        if (!try_resize(r, ring))
            return false;
    std::fill(m_zeros.begin(), m_zeros.end(), BYTE(0));
    m_words = false;
#ifdef VELMORA_BOX_WORDS
    if (form == Form::Fastest && ProcessorHasAvx2()) {
        const int widest = widths[2];
        if (!try_resize(m_quotients, std::size_t(widest) + 1))
            return false;
        bool fit = true;
        for (int coverage = 2; coverage <= widest; ++coverage) {
            m_quotients[coverage] = box_mean_word_quotient(coverage);
            fit = fit && m_quotients[coverage].shift != 0;
        }
        if (fit && !try_resize(m_wordSums, 3 * count))
            return false;
        m_words = fit;
    }
#else
    (void)form;
#endif
    return true;
}

void ThreeBoxSweep::Start(int len, std::size_t count)
{
    m_len = len;
    m_count = count;
    if (m_words)
        std::fill(m_wordSums.begin(), m_wordSums.end(), std::uint16_t(0));
    else
        std::fill(m_sums.begin(), m_sums.end(), 0);
    for (int k = 0; k < 3; ++k) {
        Box& box = m_boxes[k];
        box.sums = m_sums.data() + k * m_count;
        box.wordSums = m_words ? m_wordSums.data() + k * m_count : nullptr;
        box.lead = 0;
        box.trail = -box.width;
        box.output = box_first_output(box.width, box.offset);
    }
}

void ThreeBoxSweep::Step(Box& box, const BYTE* added, const BYTE* dropped, BYTE* out) const
{
#ifdef VELMORA_BOX_WORDS
    if (m_words) {
        const int coverage = coverage_of(box.lead, box.trail, m_len);
        if (out)
            box_word_step_avx2<true>(box.wordSums, added, dropped, out, coverage,
                                     m_quotients[coverage], m_count);
        else
            box_word_step_avx2<false>(box.wordSums, added, dropped, out, coverage, {}, m_count);
    } else
#endif
    {
        box_step(box.sums, added, dropped, out, box.lead, box.trail, m_len, box.width, box.factor,
                 m_count);
    }
    ++box.lead;
    ++box.trail;
    ++box.output;
}
