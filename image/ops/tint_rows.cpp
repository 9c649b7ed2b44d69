/*
 * Blends rows of 24-bit pixels towards a tint in place, each pixel weighted by its own grey. A
 * group of pixels is split by byte shuffles into one register per channel, widened to 16 bits,
 * blended, narrowed and shuffled back into interleaved order. The processor is asked before any
 * AVX2 code runs, and other builds get a version that does nothing. The caller must finish the
 * pixels beyond the returned count itself, as ColorTune does with its lookup table.
 */
#include "image/ops/tint_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include "platform/processor_features.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Lets the compiler use AVX2 in the marked functions alone, so the rest of the file still runs on
// processors without it. The helpers carry it too, as they take and return 256-bit values.
#define AVX2 [[gnu::target("avx2")]]

// Sixteen pixels are 48 bytes, exactly three 16-byte loads, and their widened channels fill one
// 256-bit register each.
constexpr int kPixels = 16;

// Sixteen pixels' channels as 16-bit lanes.
struct Channels16 {
    __m256i b, g, r;
};

// The bytes of one channel from the three 16-byte parts of 48 bytes of pixels: each part's
// shuffle picks the channel's bytes it holds into their places, the others 0.
AVX2 inline __m128i channel_of(const __m128i parts[3], const __m128i picks[3])
{
    // A shuffle index of -1 yields a zero byte, and each output place is picked from just one
    // part, so OR merges the three without mixing.
    return _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(parts[0], picks[0]), _mm_shuffle_epi8(parts[1], picks[1])),
        _mm_shuffle_epi8(parts[2], picks[2]));
}

// x / 255 rounded, for x up to 255 * 255.
AVX2 inline __m256i rounded_255th(__m256i x)
{
    // The largest input, 65025, grows to 65153 here and to 65407 after the next addition, so
    // unsigned 16-bit lanes do not overflow. That one gives 65407 >> 8 = 255; 127 gives 0 and 128
    // gives 1.
    const __m256i half = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(half, _mm256_srli_epi16(half, 8)), 8);
}

// The sixteen channel bytes of a channel's 16-bit lanes, in order.
AVX2 inline __m128i bytes_of(__m256i lanes)
{
    // The pack works within each 128-bit half, leaving the low eight bytes in quarter 0 and the
    // high eight in quarter 2; the permute brings those two together.
    return _mm256_castsi256_si128(
        _mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, lanes), 0b1000));
}

AVX2 int colour_tune_avx2(BYTE* bgr, int width, const int tint[3], bool invert)
{
    // A width of 37 gives two groups, leaving five pixels to the caller.
    const int groups = width / kPixels;
    // Where each channel's bytes lie in the three parts: blue at 3i, green 3i + 1, red 3i + 2.
    const __m128i bluePicks[3] = {
        _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13)};
    const __m128i greenPicks[3] = {
        _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14)};
    const __m128i redPicks[3] = {
        _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1),
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15)};
    // And back: each part takes its bytes from the three channels.
    const __m128i fromBlue[3] = {
        _mm_setr_epi8(0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5),
        _mm_setr_epi8(-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1),
        _mm_setr_epi8(-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1)};
    const __m128i fromGreen[3] = {
        _mm_setr_epi8(-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1),
        _mm_setr_epi8(5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10),
        _mm_setr_epi8(-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1)};
    const __m128i fromRed[3] = {
        _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1),
        _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1),
        _mm_setr_epi8(10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15)};
    // Tints must lie in 0..255, or the blend below would not fit its 16-bit lanes.
    const __m256i tints[3] = {_mm256_set1_epi16(short(tint[0])), _mm256_set1_epi16(short(tint[1])),
                              _mm256_set1_epi16(short(tint[2]))};
    const __m256i full = _mm256_set1_epi16(255);
    for (int group = 0; group < groups; ++group, bgr += 3 * kPixels) {
        __m128i parts[3];
        // All 48 bytes are read before any are written, since the results go back to the same
        // place.
        for (int i = 0; i < 3; ++i)
            parts[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16 * i));
        const Channels16 c{_mm256_cvtepu8_epi16(channel_of(parts, bluePicks)),
                           _mm256_cvtepu8_epi16(channel_of(parts, greenPicks)),
                           _mm256_cvtepu8_epi16(channel_of(parts, redPicks))};
        // (30 r + 59 g + 11 b + 50) / 100: the high half of the product with 5243 is the
        // quotient by 100 times 8 (exact for sums up to 25550).
        const __m256i sum =
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c.r, _mm256_set1_epi16(30)),
                                              _mm256_mullo_epi16(c.g, _mm256_set1_epi16(59))),
                             _mm256_add_epi16(_mm256_mullo_epi16(c.b, _mm256_set1_epi16(11)),
                                              _mm256_set1_epi16(50)));
        // Pure red gives 255 * 30 + 50 = 7700; the high half of 7700 * 5243 is 616, and 616 >> 3 =
        // 77, which is 76.5 rounded up.
        __m256i w = _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(5243)), 3);
        if (invert)
            w = _mm256_sub_epi16(full, w);
        const __m256i keep = _mm256_sub_epi16(full, w);
        // Blue, green, red, to match the order of the tints.
        const __m256i* channels[3] = {&c.b, &c.g, &c.r};
        __m128i tuned[3];
        // The two weights add up to 255, so the sum of products is at most 255 * 255, the limit of
        // rounded_255th.
        for (int k = 0; k < 3; ++k)
            tuned[k] = bytes_of(rounded_255th(_mm256_add_epi16(
                _mm256_mullo_epi16(keep, *channels[k]), _mm256_mullo_epi16(w, tints[k]))));
        for (int i = 0; i < 3; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 16 * i),
                             _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(tuned[0], fromBlue[i]),
                                                       _mm_shuffle_epi8(tuned[1], fromGreen[i])),
                                          _mm_shuffle_epi8(tuned[2], fromRed[i])));
    }
    return groups * kPixels;
}

#undef AVX2

} // namespace

#pragma GCC diagnostic pop

int colour_tune_pixels_in_vectors(BYTE* bgr, int width, const int tint[3], bool invert)
{
    return ProcessorHasAvx2() ? colour_tune_avx2(bgr, width, tint, invert) : 0;
}

#else

int colour_tune_pixels_in_vectors(BYTE*, int, const int[3], bool)
{
    return 0;
}

#endif
