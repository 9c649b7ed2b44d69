/*
 * Turns rows of red-first pixels into blue-first ones, in place or while splitting off alpha. The
 * in-place swap does whole groups of sixteen pixels with SSSE3 shuffles where build and processor
 * have them, and a plain loop finishes the rest; the split is a plain loop throughout.
 */
#include "image/rgb_row_order.h"

#include <cstdint>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_ROW_ORDER_SSSE3 1
#else
#define VELMORA_ROW_ORDER_SSSE3 0
#endif

namespace {

void swap_plain(BYTE* row, std::size_t pixels)
{
    for (std::size_t x = 0; x < pixels; ++x, row += 3)
        std::swap(row[0], row[2]);
}

#if VELMORA_ROW_ORDER_SSSE3
// Sixteen pixels are three vectors; each byte of the result comes from one of them. The
// shuffle that takes output vector `out`'s bytes from input vector `in` (zero elsewhere).
struct ShuffleMasks {
    alignas(16) std::int8_t mask[3][3][16];

    ShuffleMasks()
    {
        for (int out = 0; out < 3; ++out)
            for (int k = 0; k < 16; ++k) {
                // Byte j of the 48 takes the byte two further on, two back, or itself. Byte 15
                // comes from 17, which is byte 1 of input vector 1; byte 17 comes from 15, in
                // vector 0.
                const int j = 16 * out + k;
                const int from = j % 3 == 0 ? j + 2 : j % 3 == 2 ? j - 2 : j;
                for (int in = 0; in < 3; ++in)
                    mask[out][in][k] = std::int8_t(from / 16 == in ? from % 16 : 0x80);
            }
    }

    __attribute__((target("ssse3"))) __m128i Get(int out, int in) const
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(mask[out][in]));
    }
};

// The pixels of whole groups of sixteen; returns how many.
__attribute__((target("ssse3"))) std::size_t swap_vector(BYTE* row, std::size_t pixels)
{
    static const ShuffleMasks masks;
    // A byte moves at most two places, so output vector 0 never needs input 2, nor output 2 input
    // 0; those two masks are not loaded.
    const __m128i a0 = masks.Get(0, 0), a1 = masks.Get(0, 1);
    const __m128i b0 = masks.Get(1, 0), b1 = masks.Get(1, 1), b2 = masks.Get(1, 2);
    const __m128i c1 = masks.Get(2, 1), c2 = masks.Get(2, 2);
    std::size_t x = 0;
    for (; x + 16 <= pixels; x += 16) {
        auto* p = reinterpret_cast<__m128i*>(row + 3 * x);
        // The three vectors are read before the first store, as pixels 5 and 10 straddle their
        // borders.
        const __m128i a = _mm_loadu_si128(p);
        const __m128i b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2);
        _mm_storeu_si128(p, _mm_or_si128(_mm_shuffle_epi8(a, a0), _mm_shuffle_epi8(b, a1)));
        _mm_storeu_si128(p + 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, b0),
                                                          _mm_shuffle_epi8(b, b1)),
                                             _mm_shuffle_epi8(c, b2)));
        _mm_storeu_si128(p + 2, _mm_or_si128(_mm_shuffle_epi8(b, c1), _mm_shuffle_epi8(c, c2)));
    }
    return x;
}

bool has_ssse3()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

} // namespace

void swap_red_blue_row(BYTE* row, std::size_t pixels)
{
    std::size_t done = 0;
#if VELMORA_ROW_ORDER_SSSE3
    if (has_ssse3())
        done = swap_vector(row, pixels);
#endif
    // Of 40 pixels the vector part does 32 and this 8; without SSSE3 done stays 0 and the plain
    // loop takes the whole row.
    swap_plain(row + 3 * done, pixels - done);
}

void split_rgba_row(const BYTE* rgba, std::size_t pixels, BYTE* bgr, BYTE* alpha)
{
    for (std::size_t x = 0; x < pixels; ++x, rgba += 4, bgr += 3) {
        bgr[0] = rgba[2];
        bgr[1] = rgba[1];
        bgr[2] = rgba[0];
        alpha[x] = rgba[3];
    }
}
