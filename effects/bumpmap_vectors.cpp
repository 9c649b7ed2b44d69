/*
 * Shades runs of bump-mapped pixels eight at a time with AVX2 on x86-64 builds whose compiler
 * defines __GNUC__; on other builds the entry point does no work and returns 0. The entry point
 * checks the processor and the pixel size, then hands the run to shade_run. For each group of
 * eight, shades turns three map rows into eight shades, and shaded_bytes multiplies them into the
 * colour bytes. The return value counts the pixels done from the start of the run, so the rest are
 * left to the caller.
 */
#include "effects/bumpmap_vectors.h"

#include "effects/bumpmap_engine.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Enables AVX2 for the marked functions alone, so the entry point below can run on a processor
// without it and turn the work down.
#define AVX2 [[gnu::target("avx2")]]

// The light's numbers in every lane.
struct LightLanes {
    __m256i lx, ly, nz2, nzlz, background;
};

// Eight bytes from `at` as 32-bit lanes.
AVX2 inline __m256i byte_lanes(const BYTE* at)
{
    // Loads exactly eight bytes, so nothing beyond them is read. The widening is unsigned: a byte
    // of 200 stays 200.
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}

// The shades of eight pixels whose map columns start at `column`: the per-pixel form's
// integer normal and single-precision length, lane by lane.
AVX2 inline __m256i shades(const BYTE* previous, const BYTE* current, const BYTE* next,
                           int column, const LightLanes& light)
{
    const __m256i p1 = byte_lanes(previous + column - 1), p2 = byte_lanes(previous + column),
                  p3 = byte_lanes(previous + column + 1);
    const __m256i c1 = byte_lanes(current + column - 1), c3 = byte_lanes(current + column + 1);
    const __m256i n1 = byte_lanes(next + column - 1), n2 = byte_lanes(next + column),
                  n3 = byte_lanes(next + column + 1);
    // Left column of the 3x3 neighbourhood minus the right one. With 10s on the left and 20s on
    // the right, nx is 30 - 60 = -30; the range is -765 to 765.
    const __m256i nx =
        _mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(p1, c1), n1),
                         _mm256_add_epi32(_mm256_add_epi32(p3, c3), n3));
    // Row below minus row above, in the same range as nx.
    const __m256i ny =
        _mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(n1, n2), n3),
                         _mm256_add_epi32(_mm256_add_epi32(p1, p2), p3));
    // A level stretch takes the flat shade, with no lengths to work out.
    const __m256i slopes = _mm256_or_si256(nx, ny);
    // True only when nx and ny are zero in all eight lanes; a group with a single sloping pixel
    // goes the long way.
    if (_mm256_testz_si256(slopes, slopes))
        return light.background;
    const __m256i ndotl = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(nx, light.lx), _mm256_mullo_epi32(ny, light.ly)),
        light.nzlz);
    // Still the squared length; the root is taken in the division below. The nx and ny part is at
    // most 2 * 765 * 765 = 1170450, far inside 32 bits.
    const __m256i length = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(nx, nx), _mm256_mullo_epi32(ny, ny)), light.nz2);
    __m256i shade = _mm256_cvttps_epi32(_mm256_div_ps(
        _mm256_cvtepi32_ps(ndotl), _mm256_sqrt_ps(_mm256_cvtepi32_ps(length))));
    // A slope facing away from the light takes none.
    shade = _mm256_andnot_si256(_mm256_srai_epi32(ndotl, 31), shade);
    // A level spot takes the flat shade.
    const __m256i level = _mm256_cmpeq_epi32(slopes, _mm256_setzero_si256());
    // Comes last so that a level pixel in a mixed group gets the same background shade as the
    // early return gives a level group.
    return _mm256_blendv_epi8(shade, light.background, level);
}

// Eight colour bytes under their shades: each product by the reciprocal, truncated, at most
// 255.
AVX2 inline __m128i shaded_bytes(__m256i shade, __m256i bytes, __m256d reciprocal)
{
    const __m256i products = _mm256_mullo_epi32(shade, bytes);
    // Four doubles fill a 256-bit register, so the products go through in two halves. A double
    // holds any 32-bit product exactly, which leaves the multiplication as the only rounding
    // before the truncation.
    const __m128i low = _mm256_cvttpd_epi32(
        _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(products)), reciprocal));
    const __m128i high = _mm256_cvttpd_epi32(
        _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(products, 1)), reciprocal));
    // Both packs saturate, so 300 ends as 255 and a negative value as 0. The lower eight bytes of
    // the result are the ones the caller stores.
    const __m128i words = _mm_packus_epi32(low, high);
    return _mm_packus_epi16(words, words);
}

AVX2 int shade_run(const BYTE* source, BYTE* dest, int pixels, int colourBytes,
                   const BYTE* previous, const BYTE* current, const BYTE* next, int column,
                   const BumpMapLight& bump, double scaleReciprocal)
{
    const __m256d reciprocal = _mm256_set1_pd(scaleReciprocal);
    const LightLanes light{_mm256_set1_epi32(bump.lx), _mm256_set1_epi32(bump.ly),
                           _mm256_set1_epi32(bump.nz2), _mm256_set1_epi32(bump.nzlz),
                           _mm256_set1_epi32(bump.background)};
    // Each pixel's shade in the lanes of its three colour bytes.
    const __m256i first = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
    // Bytes 8 to 15 of the 24: byte 8 is the last of pixel 2 (8 / 3 = 2) and byte 15 the first of
    // pixel 5.
    const __m256i second = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
    const __m256i third = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
    // Rounds down to whole groups: 21 pixels give 16, and 5 are left undone.
    const int whole = pixels / 8 * 8;
    for (int i = 0; i < whole; i += 8) {
        const __m256i shade = shades(previous, current, next, column + i, light);
        if (colourBytes == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i),
                             shaded_bytes(shade, byte_lanes(source + i), reciprocal));
            continue;
        }
        const BYTE* in = source + 3 * i;
        BYTE* out = dest + 3 * i;
        // All 24 source bytes are loaded before the first store, which is what lets dest be the
        // same buffer as source.
        const __m256i b0 = byte_lanes(in), b1 = byte_lanes(in + 8), b2 = byte_lanes(in + 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         shaded_bytes(_mm256_permutevar8x32_epi32(shade, first), b0, reciprocal));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8),
                         shaded_bytes(_mm256_permutevar8x32_epi32(shade, second), b1, reciprocal));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                         shaded_bytes(_mm256_permutevar8x32_epi32(shade, third), b2, reciprocal));
    }
    return whole;
}

#undef AVX2

} // namespace

#pragma GCC diagnostic pop

int bumpmap_shade_run_in_vectors(const BYTE* source, BYTE* dest, int pixels, int colourBytes,
                                 const BYTE* previous, const BYTE* current, const BYTE* next,
                                 int column, const BumpMapLight& light, double reciprocal)
{
    // The processor test must come before shade_run, whose instructions would fault without AVX2.
    if (!ProcessorHasAvx2() || (colourBytes != 1 && colourBytes != 3))
        return 0;
    return shade_run(source, dest, pixels, colourBytes, previous, current, next, column, light,
                     reciprocal);
}

#else

int bumpmap_shade_run_in_vectors(const BYTE*, BYTE*, int, int, const BYTE*, const BYTE*,
                                 const BYTE*, int, const BumpMapLight&, double)
{
    return 0;
}

#endif
