// Converting every source pixel is a large share of a reduction's work, so the usual rows
// (three colour bytes read in place, alpha from its own plane) take 16 pixels a step with
// 512-bit vectors where the processor has them. The vector form divides and multiplies each
// lane as the pixel loop does, so the floats are the same.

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

#define AVX512                                                                                     \
    [[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi"), gnu::optimize("fp-contract=off")]]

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

#undef AVX512
#pragma GCC diagnostic pop

bool colour_vectors_available()
{
    return ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl();
}

} // namespace

#else

namespace {

bool colour_vectors_available()
{
    return false;
}

void colour_values_avx512(const BYTE*, const BYTE*, int, float*) {}

} // namespace

#endif

void resample_working_values(const BYTE* in, int step, const BYTE* alpha, int alphaStep,
                             int colours, int count, float* values)
{
    // The usual rows; with the steps known to the compiler the pixel loop takes a fifth less
    // time too.
    if (colours == 3 && step == 3 && (!alpha || alphaStep == 1)) {
        if (colour_vectors_available())
            colour_values_avx512(in, alpha, count, values);
        else
            pixel_values(in, 3, alpha, 1, 3, count, values);
        return;
    }
    pixel_values(in, step, alpha, alphaStep, colours, count, values);
}
