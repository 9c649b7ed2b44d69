/*
 * Blends a source row into a target row in place. Each pixel's two alpha values select one entry
 * of a table worked out beforehand, and the colour bytes then need only that entry's four numbers.
 * Where the processor allows, a vector loop does whole groups of sixteen pixels, and the plain
 * loop finishes the row from the pixel where it stopped.
 */
#include "image/ops/blend_row.h"

#include <cstdint>

#include "image/ops/op_frame.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

void blend_pixels(const BYTE* s, const BYTE* sAlpha, BYTE* d, const BYTE* dAlpha, int begin,
                  int end, const BlendTerms* terms)
{
    for (int i = begin; i < end; ++i) {
        // The table needs 65536 entries, one per alpha pair: source alpha 128 over a target
        // without a plane reads entry 256 * 128 + 255 = 33023.
        const BlendTerms& t = terms[256 * (sAlpha ? sAlpha[i] : 255) + (dAlpha ? dAlpha[i] : 255)];
        for (int c = 0; c < 3; ++c) {
            const float colour = t.factor * (t.a * s[3 * i + c] + t.b * d[3 * i + c]);
            d[3 * i + c] = clamp_to_byte(colour * t.keep / 255);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define AVX512                                                                                 \
    [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"),                          \
      gnu::optimize("fp-contract=off")]]

// Sixteen pixels are 48 of a register's 64 bytes; the mask keeps loads and stores from touching
// the 16 bytes after them.
constexpr __mmask64 kPixelBytes = (__mmask64(1) << 48) - 1;

// Byte c, c + 3, ... of 48 as sixteen 32-bit lanes.
AVX512 inline __m512i channel(__m512i bytes, int c)
{
    // Only the lowest byte of each lane is selected and the mask zeroes the other three, which
    // widens the byte to 32 bits. For c = 1, lane 2 takes byte 7.
    alignas(64) std::int8_t order[64] = {};
    for (int i = 0; i < 16; ++i)
        order[4 * i] = std::int8_t(3 * i + c);
    return _mm512_maskz_permutexvar_epi8(0x1111111111111111ull, _mm512_load_si512(order), bytes);
}

// Sixteen alpha values (255 for a missing plane) as 32-bit lanes.
AVX512 inline __m512i alphas(const BYTE* alpha, int i)
{
    return alpha ? _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)))
                 : _mm512_set1_epi32(255);
}

// clamp_to_byte of sixteen values.
AVX512 inline __m512i clamped_bytes(__m512 v)
{
    // Adds a half and truncates, then overrides both ends by the unrounded value: anything not
    // above 0, NaN included, gives 0, and 255 or more gives 255.
    const __m512i rounded = _mm512_cvttps_epi32(_mm512_add_ps(v, _mm512_set1_ps(0.5f)));
    const __m512i low = _mm512_maskz_mov_epi32(_mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OQ), rounded);
    return _mm512_mask_mov_epi32(low, _mm512_cmp_ps_mask(v, _mm512_set1_ps(255), _CMP_GE_OQ),
                                 _mm512_set1_epi32(255));
}

// Whole groups of sixteen pixels; returns the pixels done.
AVX512 int blend_avx512(const BYTE* s, const BYTE* sAlpha, BYTE* d, const BYTE* dAlpha,
                        int width, const BlendTerms* terms)
{
    // Turns three planes of sixteen bytes back into pixels: byte 7, the second colour of pixel 2,
    // comes from 16 * 1 + 2 = 18.
    alignas(64) std::int8_t interleave[64] = {};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            interleave[3 * i + c] = std::int8_t(16 * c + i);
    const __m512i order = _mm512_load_si512(interleave);
    const float* base = &terms[0].a;
    const int groups = width / 16;
    for (int group = 0; group < groups; ++group) {
        const int i = 16 * group;
        const __m512i sBytes = _mm512_maskz_loadu_epi8(kPixelBytes, s + 3 * i);
        const __m512i dBytes = _mm512_maskz_loadu_epi8(kPixelBytes, d + 3 * i);
        // Four floats a pair: the index of its first.
        const __m512i pair = _mm512_slli_epi32(
            _mm512_add_epi32(_mm512_slli_epi32(alphas(sAlpha, i), 8), alphas(dAlpha, i)), 2);
        const __m512 a = _mm512_i32gather_ps(pair, base, 4);
        const __m512 b = _mm512_i32gather_ps(pair, base + 1, 4);
        const __m512 factor = _mm512_i32gather_ps(pair, base + 2, 4);
        const __m512 keep = _mm512_i32gather_ps(pair, base + 3, 4);
        __m128i out[3];
        for (int c = 0; c < 3; ++c) {
            const __m512 sc = _mm512_cvtepi32_ps(channel(sBytes, c));
            const __m512 dc = _mm512_cvtepi32_ps(channel(dBytes, c));
            // Multiplication and addition stay separate steps, with contraction off, because a
            // fused step would round differently from the plain loop.
            const __m512 colour =
                _mm512_mul_ps(factor, _mm512_add_ps(_mm512_mul_ps(a, sc), _mm512_mul_ps(b, dc)));
            out[c] = _mm512_cvtepi32_epi8(clamped_bytes(
                _mm512_div_ps(_mm512_mul_ps(colour, keep), _mm512_set1_ps(255))));
        }
        // The fourth quarter is left undefined; the 48 bytes stored use indices 0 to 47 only.
        const __m512i planes = _mm512_inserti32x4(
            _mm512_inserti32x4(_mm512_castsi128_si512(out[0]), out[1], 1), out[2], 2);
        _mm512_mask_storeu_epi8(d + 3 * i, kPixelBytes, _mm512_permutexvar_epi8(order, planes));
    }
    return 16 * groups;
}

#pragma GCC diagnostic pop

#endif

} // namespace

void BlendRow(const BYTE* s, const BYTE* sAlpha, BYTE* d, const BYTE* dAlpha, int width,
              const BlendTerms* terms, bool vectors)
{
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (vectors && ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl() && ProcessorHasAvx512BwDq())
        done = blend_avx512(s, sAlpha, d, dAlpha, width, terms);
#endif
    // A row of 50 pixels leaves 2 for this loop after three groups; without the vector loop `done`
    // is 0 and it takes the whole row.
    blend_pixels(s, sAlpha, d, dAlpha, done, width, terms);
}
