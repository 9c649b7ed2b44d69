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

// box_column_step with 16-bit sums, 32 of them at a time: the sums stay below 2^16 (a whole
// box of 255s included), so the words' wrapping subtraction and addition give the sums
// themselves, and the means come from the coverage's word quotient (coverage 1: the sums).
template <bool Out>
[[gnu::target("avx512f,avx512bw,avx512vl")]] void
box_word_step(std::uint16_t* sums, const BYTE* added, const BYTE* dropped, BYTE* out, int coverage,
              WordQuotient quotient, std::size_t count)
{
    const __m512i half = _mm512_set1_epi16(short(coverage / 2));
    const __m512i multiplier = _mm512_set1_epi16(short(quotient.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(quotient.shift - 16);
    for (std::size_t i = 0; i < count; i += 32) {
        const __mmask32 lanes = count - i >= 32 ? ~__mmask32(0) : (__mmask32(1) << (count - i)) - 1;
        const __m512i in = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, added + i));
        const __m512i gone = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, dropped + i));
        const __m512i sum =
            _mm512_add_epi16(_mm512_sub_epi16(_mm512_maskz_loadu_epi16(lanes, sums + i), gone), in);
        _mm512_mask_storeu_epi16(sums + i, lanes, sum);
        if constexpr (Out) {
            const __m512i mean =
                coverage == 1
                    ? sum
                    : _mm512_srl_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(sum, half), multiplier),
                                       shift);
            _mm256_mask_storeu_epi8(out + i, lanes, _mm512_cvtepi16_epi8(mean));
        }
    }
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
    if (form == Form::Fastest && ProcessorHasAvx512Bw() && ProcessorHasAvx512Vl()) {
        const int widest = widths[2];
        if (!try_resize(m_quotients, std::size_t(widest) + 1))
            return false;
        m_words = true;
        for (int coverage = 2; coverage <= widest; ++coverage) {
            m_quotients[coverage] = box_mean_word_quotient(coverage);
            m_words = m_words && m_quotients[coverage].shift != 0;
        }
        if (m_words && !try_resize(m_wordSums, 3 * count))
            return false;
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
            box_word_step<true>(box.wordSums, added, dropped, out, coverage, m_quotients[coverage],
                                m_count);
        else
            box_word_step<false>(box.wordSums, added, dropped, out, coverage, {}, m_count);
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
