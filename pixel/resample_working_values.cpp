// Converting every source pixel is a large share of a reduction's work, so the usual rows
// (three colour bytes read in place, alpha from its own plane) take 8 pixels a step with
// 256-bit vectors, 16 with 512-bit ones, where the processor has them. The vector forms divide
// and multiply each lane as the pixel loop does, so the floats are the same.

#include "pixel/resample_working_values.h"

#include <algorithm>
#include <cstdint>

#include "platform/processor_features.h"

namespace {

// One pixel at a time: the portable form, and the one for other layouts.
inline void pixel_values(const BYTE* in, int step, const BYTE* alpha, int alphaStep, int colours,
                         int count, float* values)
{
    for (int x = 0; x < count; ++x, in += step, values += 4) {
        if (!alpha) {
            for (int c = 0; c < 4; ++c)
                values[c] = c < colours ? in[c] : 0;
            continue;
        }
        const float a = *alpha, share = a / 255.0f;
        alpha += alphaStep;
        for (int c = 0; c < 4; ++c)
            values[c] = c < colours ? in[c] * share : 0;
        values[colours] = a;
    }
}

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define AVX2 [[gnu::target("avx2"), gnu::optimize("fp-contract=off")]]
#define AVX512                                                                                     \
    [[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi"), gnu::optimize("fp-contract=off")]]

// Byte 4 p + c of four pixels' values: colour byte c of pixel p, and for c = 3 nothing, where
// the alpha byte goes.
alignas(16) constexpr signed char kCellBytes[16] = {0, 1, 2, -1, 3, 4,  5,  -1,
                                                    6, 7, 8, -1, 9, 10, 11, -1};

// Eight pixels, whose 24 colour bytes and 4 more may be read.
AVX2 void eight_values(const BYTE* in, const BYTE* alpha, float* values)
{
    const __m256i colour = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(in + 12),
                                               reinterpret_cast<const __m128i*>(in));
    const __m256i order = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kCellBytes)));
    __m256i cells = _mm256_shuffle_epi8(colour, order);
    __m256 shares = _mm256_setzero_ps();
    if (alpha) {
        const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)));
        cells = _mm256_or_si256(cells, _mm256_slli_epi32(a, 24));
        shares = _mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_set1_ps(255.0f));
    }
    const __m128i halves[2] = {_mm256_castsi256_si128(cells), _mm256_extracti128_si256(cells, 1)};
    for (int g = 0; g < 4; ++g) {
        const __m128i pair = g % 2 ? _mm_unpackhi_epi64(halves[g / 2], halves[g / 2]) : halves[g / 2];
        __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(pair));
        if (alpha) {
            // Lanes 0 to 3 take pixel 2 g's share, 4 to 7 pixel 2 g + 1's; alpha itself is
            // multiplied by 1, which leaves it as it is.
            const __m256i lanes = _mm256_setr_epi32(2 * g, 2 * g, 2 * g, 2 * g, 2 * g + 1,
                                                    2 * g + 1, 2 * g + 1, 2 * g + 1);
            const __m256 s = _mm256_permutevar8x32_ps(shares, lanes);
            v = _mm256_mul_ps(v, _mm256_blend_ps(s, _mm256_set1_ps(1), 0x88));
        }
        _mm256_storeu_ps(values + 8 * g, v);
    }
}

AVX2 void colour_values_avx2(const BYTE* in, const BYTE* alpha, int count, float* values)
{
    // Whole vectors while they read no further than the row's last pixel, then one at a time.
    int x = 0;
    for (; x + 10 <= count; x += 8)
        eight_values(in + 3 * x, alpha ? alpha + x : nullptr, values + 4 * x);
    pixel_values(in + 3 * x, 3, alpha ? alpha + x : nullptr, 1, 3, count - x, values + 4 * x);
}

// Byte 4 p + c of 16 pixels' values: colour byte c of pixel p (byte 3 p + c of the colour
// bytes), and for c = 3 its alpha byte (byte p of the second table).
struct ValueBytes {
    alignas(64) signed char index[64];

    constexpr ValueBytes() : index()
    {
        for (int k = 0; k < 64; ++k) {
            const int p = k / 4, c = k % 4;
            index[k] = static_cast<signed char>(c < 3 ? 3 * p + c : 64 + p);
        }
    }
};
constexpr ValueBytes kValueBytes;

// Pixels 4 G to 4 G + 3 of the 16 whose bytes (four a pixel) and shares are given, stored
// as values as far as the first n pixels reach.
template <int G>
[[gnu::always_inline]] AVX512 inline void group_values(__m512i bytes, __m512 shares,
                                                       bool premultiply, int n, float* values)
{
    __m512 v = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(bytes, G)));
    if (premultiply) {
        // Lane 4 i + c takes pixel 4 G + i's share; alpha itself is multiplied by 1, which
        // leaves it as it is.
        const __m512i lanes = _mm512_setr_epi32(
            4 * G, 4 * G, 4 * G, 4 * G, 4 * G + 1, 4 * G + 1, 4 * G + 1, 4 * G + 1, 4 * G + 2,
            4 * G + 2, 4 * G + 2, 4 * G + 2, 4 * G + 3, 4 * G + 3, 4 * G + 3, 4 * G + 3);
        const __m512 s = _mm512_permutexvar_ps(lanes, shares);
        v = _mm512_mul_ps(v, _mm512_mask_blend_ps(0x8888, s, _mm512_set1_ps(1)));
    }
    const int stored = std::clamp(4 * n - 16 * G, 0, 16);
    _mm512_mask_storeu_ps(values + 16 * G, static_cast<__mmask16>((1u << stored) - 1), v);
}

// Up to 16 pixels; masked loads read nothing past the row's last pixel.
[[gnu::always_inline]] AVX512 inline void sixteen_values(const BYTE* in, const BYTE* alpha, int n,
                                                         float* values)
{
    const __m512i index = _mm512_load_si512(kValueBytes.index);
    const __m512i colour = _mm512_maskz_loadu_epi8((std::uint64_t{1} << (3 * n)) - 1, in);
    __m512i bytes;
    __m512 shares = _mm512_setzero_ps();
    if (alpha) {
        const __m128i a = _mm_maskz_loadu_epi8(static_cast<__mmask16>((1u << n) - 1), alpha);
        bytes = _mm512_permutex2var_epi8(colour, index, _mm512_castsi128_si512(a));
        shares = _mm512_div_ps(_mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(a)), _mm512_set1_ps(255.0f));
    } else {
        bytes = _mm512_maskz_permutexvar_epi8(0x7777777777777777ull, index, colour);
    }
    group_values<0>(bytes, shares, alpha != nullptr, n, values);
    group_values<1>(bytes, shares, alpha != nullptr, n, values);
    group_values<2>(bytes, shares, alpha != nullptr, n, values);
    group_values<3>(bytes, shares, alpha != nullptr, n, values);
}

AVX512 void colour_values_avx512(const BYTE* in, const BYTE* alpha, int count, float* values)
{
    // Whole groups of 16 with their masks known to the compiler, then the rest.
    int x = 0;
    for (; x + 16 <= count; x += 16)
        sixteen_values(in + 3 * x, alpha ? alpha + x : nullptr, 16, values + 4 * x);
    if (x < count)
        sixteen_values(in + 3 * x, alpha ? alpha + x : nullptr, count - x, values + 4 * x);
}

#undef AVX2
#undef AVX512
#pragma GCC diagnostic pop

} // namespace

void resample_working_values(const BYTE* in, int step, const BYTE* alpha, int alphaStep,
                             int colours, int count, float* values)
{
    // The usual rows; with the steps known to the compiler the pixel loop takes a fifth less
    // time too.
    if (colours == 3 && step == 3 && (!alpha || alphaStep == 1)) {
        if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
            colour_values_avx512(in, alpha, count, values);
        else if (ProcessorHasAvx2())
            colour_values_avx2(in, alpha, count, values);
        else
            pixel_values(in, 3, alpha, 1, 3, count, values);
        return;
    }
    pixel_values(in, step, alpha, alphaStep, colours, count, values);
}

#else

void resample_working_values(const BYTE* in, int step, const BYTE* alpha, int alphaStep,
                             int colours, int count, float* values)
{
    pixel_values(in, step, alpha, alphaStep, colours, count, values);
}

#endif
