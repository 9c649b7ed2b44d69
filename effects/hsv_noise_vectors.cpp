#include "effects/hsv_noise_vectors.h"

#include "effects/hsv_noise.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixel/bgr_lanes.h"
#include "platform/crt_random.h"
#include "platform/processor_features.h"

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the pixel-by-pixel kernel.
#pragma STDC FP_CONTRACT OFF
#endif

#define AVX512 BGR_LANES_TARGET

namespace {

constexpr int kLanes = kBgrLanes;
// Beyond these the per-pixel form's remainder (fmod) of a random amount is no longer the
// amount itself, and a pixel's draws no longer few.
constexpr int kHueSteps = 360;
constexpr int kLevelSteps = 256;
constexpr int kMostDraws = 64;

struct Hsv {
    __m256i h, s, v;
};

using Rgb = BgrLanes;

AVX512 inline __m512d to_double(__m256i v)
{
    return _mm512_cvtepi32_pd(v);
}

// (int)(x + 0.5), truncated towards 0: the rounding of values that are not negative.
AVX512 inline __m256i rounded(__m512d x)
{
    return _mm512_cvttpd_epi32(_mm512_add_pd(x, _mm512_set1_pd(0.5)));
}

// color_rgb_to_hsv_int360 in lanes.
AVX512 Hsv to_hsv(const Rgb& c)
{
    const __m256i max = _mm256_max_epi32(c.r, _mm256_max_epi32(c.g, c.b));
    const __m256i min = _mm256_min_epi32(c.r, _mm256_min_epi32(c.g, c.b));
    const __m256i zero = _mm256_setzero_si256();
    const __m512d delta = to_double(_mm256_sub_epi32(max, min));
    const __mmask8 coloured = _mm256_cmpneq_epi32_mask(max, min);
    // Where max is 0 so is delta: only coloured lanes divide.
    const __m512d s = _mm512_maskz_div_pd(coloured, delta, to_double(max));

    const __mmask8 redMax = _mm256_cmpeq_epi32_mask(c.r, max);
    const __mmask8 greenMax = _mm256_mask_cmpeq_epi32_mask(__mmask8(~redMax), c.g, max);
    const __m256i sixty = _mm256_set1_epi32(60);
    // Red largest: (g - b) / delta * 60; green: (b - r) * 60 / delta + 120; blue:
    // (r - g) * 60 / delta + 240.
    __m512d hue = _mm512_add_pd(
        _mm512_div_pd(to_double(_mm256_mullo_epi32(_mm256_sub_epi32(c.r, c.g), sixty)), delta),
        _mm512_set1_pd(240));
    hue = _mm512_mask_add_pd(
        hue, greenMax,
        _mm512_div_pd(to_double(_mm256_mullo_epi32(_mm256_sub_epi32(c.b, c.r), sixty)), delta),
        _mm512_set1_pd(120));
    hue =
        _mm512_mask_mul_pd(hue, redMax, _mm512_div_pd(to_double(_mm256_sub_epi32(c.g, c.b)), delta),
                           _mm512_set1_pd(60));
    const __m512d turn = _mm512_set1_pd(360);
    const __mmask8 below = _mm512_cmp_pd_mask(hue, _mm512_setzero_pd(), _CMP_LT_OQ);
    const __mmask8 above = _mm512_cmp_pd_mask(hue, turn, _CMP_GT_OQ);
    hue = _mm512_mask_add_pd(hue, below, hue, turn);
    hue = _mm512_mask_sub_pd(hue, above, hue, turn);
    hue = _mm512_maskz_mov_pd(coloured, hue);

    const __m256i h = rounded(hue);
    return {_mm256_mask_mov_epi32(h, _mm256_cmpeq_epi32_mask(h, _mm256_set1_epi32(360)), zero),
            rounded(_mm512_mul_pd(s, _mm512_set1_pd(255))), max};
}

// color_hsv_to_rgb_int360 in lanes, for hues 0..360 (360 taken as 0).
AVX512 Rgb to_rgb(const Hsv& c)
{
    const __m256i h = _mm256_mask_mov_epi32(
        c.h, _mm256_cmpeq_epi32_mask(c.h, _mm256_set1_epi32(360)), _mm256_setzero_si256());
    const __m512d h6 = _mm512_div_pd(to_double(h), _mm512_set1_pd(60));
    const __m512d s = _mm512_div_pd(to_double(c.s), _mm512_set1_pd(255.0));
    const __m512d v = _mm512_div_pd(to_double(c.v), _mm512_set1_pd(255.0));
    const __m512d sector = _mm512_roundscale_pd(h6, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512d f = _mm512_sub_pd(h6, sector);
    const __m512d one = _mm512_set1_pd(1);
    const __m512d p = _mm512_mul_pd(v, _mm512_sub_pd(one, s));
    const __m512d q = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(s, f)));
    const __m512d t = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(s, _mm512_sub_pd(one, f))));

    const __m256i index = _mm512_cvttpd_epi32(sector);
    const __mmask8 s0 = lanes_equal(index, 0), s1 = lanes_equal(index, 1),
                   s2 = lanes_equal(index, 2), s3 = lanes_equal(index, 3),
                   s4 = lanes_equal(index, 4);
    // Sector 5 is what the others leave: red v, green p, blue q.
    __m512d r = _mm512_mask_mov_pd(v, s1, q);
    r = _mm512_mask_mov_pd(r, s2 | s3, p);
    r = _mm512_mask_mov_pd(r, s4, t);
    __m512d g = _mm512_mask_mov_pd(p, s0, t);
    g = _mm512_mask_mov_pd(g, s1 | s2, v);
    g = _mm512_mask_mov_pd(g, s3, q);
    __m512d b = _mm512_mask_mov_pd(q, s0 | s1, p);
    b = _mm512_mask_mov_pd(b, s2, t);
    b = _mm512_mask_mov_pd(b, s3 | s4, v);

    const __m512d scale = _mm512_set1_pd(255);
    const __mmask8 grey = _mm256_cmpeq_epi32_mask(c.s, _mm256_setzero_si256());
    return {_mm256_mask_mov_epi32(rounded(_mm512_mul_pd(r, scale)), grey, c.v),
            _mm256_mask_mov_epi32(rounded(_mm512_mul_pd(g, scale)), grey, c.v),
            _mm256_mask_mov_epi32(rounded(_mm512_mul_pd(b, scale)), grey, c.v)};
}

// How noise_randomize_value moves a value: its range, whether it wraps, and how far.
struct Amount {
    int distance;
    int min;
    int max;
    bool wrap;
};

// The draws a row's pixels take: each pixel's first draw's index, and the draws themselves.
class RowDraws {
public:
    RowDraws(const HsvNoiseSettings& settings)
        : m_holdness(std::max(settings.holdness, 1)), m_hue(settings.hueDistance > 0),
          m_saturation(settings.saturationDistance > 0), m_value(settings.valueDistance > 0)
    {
    }

    int Holdness() const { return m_holdness; }

    // The draws of a coloured and of a grey pixel, in the kernel's order: the hue's amount
    // (coloured pixels), a grey pixel's random hue and the saturation's amount (when the
    // saturation moves), the value's amount.
    int Coloured() const { return (m_hue + m_saturation + m_value) * (m_holdness + 1); }
    int Grey() const { return m_saturation * (m_holdness + 2) + m_value * (m_holdness + 1); }

    std::vector<int>& Values() { return m_values; }

private:
    int m_holdness;
    int m_hue;
    int m_saturation;
    int m_value;
    std::vector<int> m_values;
};

// noise_randomize_value in the lanes of `active` from the draws at `next` (holdness draws,
// the smallest counting, then the sign's), which it moves past them.
AVX512 __m256i randomize(__m256i value, __mmask8 active, __m256i& next, const int* draws,
                         int holdness, const Amount& amount)
{
    __m256i smallest = _mm256_set1_epi32(CRT_RAND_MAX);
    const __m256i one = _mm256_set1_epi32(1);
    for (int i = 0; i < holdness; ++i) {
        smallest = _mm256_min_epi32(smallest,
                                    _mm256_mmask_i32gather_epi32(smallest, active, next, draws, 4));
        next = _mm256_mask_add_epi32(next, active, next, one);
    }
    const __m256i sign = _mm256_mmask_i32gather_epi32(one, active, next, draws, 4);
    next = _mm256_mask_add_epi32(next, active, next, one);
    // rand_unit() < 0.5 exactly for the draws up to half the range.
    const __mmask8 down = _mm256_cmple_epi32_mask(sign, _mm256_set1_epi32(CRT_RAND_MAX / 2));

    const __m512d u = _mm512_div_pd(to_double(smallest), _mm512_set1_pd(32767.0));
    // The amount is below the range, so its remainder by the range is itself.
    __m512d moved = _mm512_mul_pd(_mm512_set1_pd(amount.distance), u);
    moved = _mm512_mask_mul_pd(moved, down, moved, _mm512_set1_pd(-1.0));
    __m512d t = _mm512_add_pd(to_double(value), moved);
    const __m512d min = _mm512_set1_pd(amount.min);
    const __m512d max = _mm512_set1_pd(amount.max);
    const __mmask8 below = _mm512_cmp_pd_mask(t, min, _CMP_LT_OQ);
    const __mmask8 above = _mm512_cmp_pd_mask(t, max, _CMP_GT_OQ);
    if (amount.wrap) {
        const __m512d steps = _mm512_set1_pd(amount.max - amount.min + 1);
        t = _mm512_mask_add_pd(t, below, t, steps);
        t = _mm512_mask_sub_pd(t, above, t, steps);
    } else {
        t = _mm512_mask_mov_pd(t, below, min);
        t = _mm512_mask_mov_pd(t, above, max);
    }
    // t + 0.5 truncated: a wrapped hue just below 0 truncates to 0 as the scalar cast does.
    return _mm256_mask_mov_epi32(value, active, rounded(t));
}

AVX512 __m256i absolute_difference(__m256i a, __m256i b)
{
    return _mm256_abs_epi32(_mm256_sub_epi32(a, b));
}

// A row's pixels in HSV and the index of each pixel's first draw, a lane for each pixel.
struct RowLanes {
    explicit RowLanes(int width)
        : h(padded(width)), s(padded(width)), v(padded(width)), first(padded(width))
    {
    }
    static std::size_t padded(int width)
    {
        return std::size_t(width + kLanes - 1) / kLanes * kLanes;
    }
    std::vector<int> h, s, v, first;
};

AVX512 inline __m256i load_lanes(const std::vector<int>& lanes, int x)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.data() + x));
}

AVX512 inline void store_lanes(std::vector<int>& lanes, int x, __m256i values)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.data() + x), values);
}

// First pass: every pixel's HSV and the index of its first draw; returns the row's draws.
AVX512 int convert_row(const BYTE* bgr, int width, const RowDraws& draws, RowLanes& row)
{
    const __m256i coloured = _mm256_set1_epi32(draws.Coloured());
    const __m256i grey = _mm256_set1_epi32(draws.Grey());
    const __m256i zero = _mm256_setzero_si256();
    int total = 0;
    for (int x = 0; x < width; x += kLanes) {
        const int lanes = std::min(kLanes, width - x);
        const Hsv c = to_hsv(load_bgr_lanes(bgr + 3 * x, lanes));
        store_lanes(row.h, x, c.h);
        store_lanes(row.s, x, c.s);
        store_lanes(row.v, x, c.v);
        __m256i counts = _mm256_mask_mov_epi32(coloured, _mm256_cmpeq_epi32_mask(c.s, zero), grey);
        counts = _mm256_maskz_mov_epi32(__mmask8((1u << lanes) - 1), counts);
        // Sums of the lanes up to each, in three shifted additions.
        __m256i sums = counts;
        sums = _mm256_add_epi32(sums, _mm256_maskz_permutexvar_epi32(
                                          0xFE, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6), sums));
        sums = _mm256_add_epi32(sums, _mm256_maskz_permutexvar_epi32(
                                          0xFC, _mm256_setr_epi32(0, 0, 0, 1, 2, 3, 4, 5), sums));
        sums = _mm256_add_epi32(sums, _mm256_maskz_permutexvar_epi32(
                                          0xF0, _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 3), sums));
        store_lanes(row.first, x,
                    _mm256_add_epi32(_mm256_set1_epi32(total), _mm256_sub_epi32(sums, counts)));
        total += _mm256_extract_epi32(sums, 7);
    }
    return total;
}

// Second pass: the noise of hsv_noise_pixel on every pixel.
AVX512 void noise_row(BYTE* bgr, int width, const HsvNoiseSettings& settings, RowDraws& draws,
                      const RowLanes& row)
{
    const int* values = draws.Values().data();
    const int holdness = draws.Holdness();
    const Amount hue{settings.hueDistance, 0, kHueSteps - 1, true};
    const Amount saturation{settings.saturationDistance, 0, kLevelSteps - 1, false};
    const Amount value{settings.valueDistance, 0, kLevelSteps - 1, false};
    const __m256i zero = _mm256_setzero_si256();
    for (int x = 0; x < width; x += kLanes) {
        const int lanes = std::min(kLanes, width - x);
        const __mmask8 inRow = __mmask8((1u << lanes) - 1);
        Hsv c{load_lanes(row.h, x), load_lanes(row.s, x), load_lanes(row.v, x)};
        __m256i next = load_lanes(row.first, x);
        const __mmask8 grey = _mm256_mask_cmpeq_epi32_mask(inRow, c.s, zero);
        const __mmask8 colouredLanes = inRow & __mmask8(~grey);
        if (hue.distance > 0)
            c.h = randomize(c.h, colouredLanes, next, values, holdness, hue);
        if (saturation.distance > 0) {
            // A grey pixel takes a random hue first: rand() * 360 / 32767 in whole numbers,
            // which the quotient in doubles truncates to exactly (the product is far below
            // 2^53 and a fraction is at least 1 / 32767 from a whole number).
            const __m256i drawn = _mm256_mmask_i32gather_epi32(zero, grey, next, values, 4);
            const __m512d turned =
                _mm512_div_pd(to_double(_mm256_mullo_epi32(drawn, _mm256_set1_epi32(kHueSteps))),
                              _mm512_set1_pd(CRT_RAND_MAX));
            c.h = _mm256_mask_mov_epi32(c.h, grey, _mm512_cvttpd_epi32(turned));
            next = _mm256_mask_add_epi32(next, grey, next, _mm256_set1_epi32(1));
            c.s = randomize(c.s, inRow, next, values, holdness, saturation);
        }
        if (value.distance > 0)
            c.v = randomize(c.v, inRow, next, values, holdness, value);

        const Rgb noisy = to_rgb(c);
        const Hsv back = to_hsv(noisy);
        // A colour that does not come back within the distances leaves the pixel as it was.
        const __mmask8 kept = _mm256_cmpgt_epi32_mask(absolute_difference(back.h, c.h),
                                                      _mm256_set1_epi32(hue.distance)) |
                              _mm256_cmpgt_epi32_mask(absolute_difference(back.s, c.s),
                                                      _mm256_set1_epi32(saturation.distance)) |
                              _mm256_cmpgt_epi32_mask(absolute_difference(back.v, c.v),
                                                      _mm256_set1_epi32(value.distance));
        const Rgb old = load_bgr_lanes(bgr + 3 * x, lanes);
        store_bgr_lanes(bgr + 3 * x, lanes,
                        {_mm256_mask_mov_epi32(noisy.r, kept, old.r),
                         _mm256_mask_mov_epi32(noisy.g, kept, old.g),
                         _mm256_mask_mov_epi32(noisy.b, kept, old.b)});
    }
}

// The AVX2 form: four pixels at a time, every value (whole numbers included, which doubles
// hold exactly) in a lane of four doubles; the draws' indices in 32-bit lanes.
#define AVX2 BGR_QUAD_TARGET

constexpr int kQuad = kBgrQuad;

struct HsvQuad {
    __m256d h, s, v;
};

struct RgbQuad {
    __m256d r, g, b;
};

AVX2 inline __m256d quad_of(double value)
{
    return _mm256_set1_pd(value);
}

AVX2 inline __m256d select(__m256d mask, __m256d yes, __m256d no)
{
    return _mm256_blendv_pd(no, yes, mask);
}

// The double lanes' mask of four 32-bit lanes' mask.
AVX2 inline __m256d widened(__m128i mask)
{
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(mask));
}

// The 32-bit lanes' mask of four double lanes' mask.
AVX2 inline __m128i narrowed(__m256d mask)
{
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(mask), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

AVX2 inline __m256d doubles_of(__m128i lanes)
{
    return _mm256_cvtepi32_pd(lanes);
}

// (int)(x + 0.5) for values that are not negative, truncated as the scalar cast does.
AVX2 inline __m256d rounded_quad(__m256d x)
{
    return doubles_of(_mm256_cvttpd_epi32(_mm256_add_pd(x, quad_of(0.5))));
}

AVX2 inline __m256d equal(__m256d a, __m256d b)
{
    return _mm256_cmp_pd(a, b, _CMP_EQ_OQ);
}

// color_rgb_to_hsv_int360 in lanes: the hue's one division per lane, its numerator and the
// steps after it chosen by the largest channel.
AVX2 inline HsvQuad to_hsv_quad(const RgbQuad& c)
{
    const __m256d max = _mm256_max_pd(c.r, _mm256_max_pd(c.g, c.b));
    const __m256d min = _mm256_min_pd(c.r, _mm256_min_pd(c.g, c.b));
    const __m256d delta = _mm256_sub_pd(max, min);
    const __m256d coloured = _mm256_cmp_pd(max, min, _CMP_NEQ_OQ);
    // Where max is 0 so is delta: only coloured lanes keep their quotient.
    const __m256d s = _mm256_and_pd(coloured, _mm256_div_pd(delta, max));

    const __m256d redMax = equal(c.r, max);
    const __m256d greenMax = _mm256_andnot_pd(redMax, equal(c.g, max));
    const __m256d sixty = quad_of(60);
    // Red largest: (g - b) / delta * 60; green: (b - r) * 60 / delta + 120; blue:
    // (r - g) * 60 / delta + 240.
    __m256d numerator = _mm256_mul_pd(_mm256_sub_pd(c.r, c.g), sixty);
    numerator = select(greenMax, _mm256_mul_pd(_mm256_sub_pd(c.b, c.r), sixty), numerator);
    numerator = select(redMax, _mm256_sub_pd(c.g, c.b), numerator);
    const __m256d ratio = _mm256_div_pd(numerator, delta);
    __m256d hue =
        select(greenMax, _mm256_add_pd(ratio, quad_of(120)), _mm256_add_pd(ratio, quad_of(240)));
    hue = select(redMax, _mm256_mul_pd(ratio, sixty), hue);
    const __m256d turn = quad_of(360);
    const __m256d below = _mm256_cmp_pd(hue, _mm256_setzero_pd(), _CMP_LT_OQ);
    const __m256d above = _mm256_cmp_pd(hue, turn, _CMP_GT_OQ);
    hue = select(below, _mm256_add_pd(hue, turn), hue);
    hue = select(above, _mm256_sub_pd(hue, turn), hue);
    hue = _mm256_and_pd(coloured, hue);

    const __m256d h = rounded_quad(hue);
    return {_mm256_andnot_pd(equal(h, turn), h), rounded_quad(_mm256_mul_pd(s, quad_of(255))), max};
}

// color_hsv_to_rgb_int360 in lanes, for hues 0..360 (360 taken as 0).
AVX2 inline RgbQuad to_rgb_quad(const HsvQuad& c)
{
    const __m256d h = _mm256_andnot_pd(equal(c.h, quad_of(360)), c.h);
    const __m256d h6 = _mm256_div_pd(h, quad_of(60));
    const __m256d s = _mm256_div_pd(c.s, quad_of(255.0));
    const __m256d v = _mm256_div_pd(c.v, quad_of(255.0));
    const __m256d sector = _mm256_round_pd(h6, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256d f = _mm256_sub_pd(h6, sector);
    const __m256d one = quad_of(1);
    const __m256d p = _mm256_mul_pd(v, _mm256_sub_pd(one, s));
    const __m256d q = _mm256_mul_pd(v, _mm256_sub_pd(one, _mm256_mul_pd(s, f)));
    const __m256d t = _mm256_mul_pd(v, _mm256_sub_pd(one, _mm256_mul_pd(s, _mm256_sub_pd(one, f))));

    const __m256d s0 = equal(sector, quad_of(0)), s1 = equal(sector, quad_of(1)),
                  s2 = equal(sector, quad_of(2)), s3 = equal(sector, quad_of(3)),
                  s4 = equal(sector, quad_of(4));
    // Sector 5 is what the others leave: red v, green p, blue q.
    __m256d r = select(s1, q, v);
    r = select(_mm256_or_pd(s2, s3), p, r);
    r = select(s4, t, r);
    __m256d g = select(s0, t, p);
    g = select(_mm256_or_pd(s1, s2), v, g);
    g = select(s3, q, g);
    __m256d b = select(_mm256_or_pd(s0, s1), p, q);
    b = select(s2, t, b);
    b = select(_mm256_or_pd(s3, s4), v, b);

    const __m256d scale = quad_of(255);
    const __m256d grey = equal(c.s, _mm256_setzero_pd());
    return {select(grey, c.v, rounded_quad(_mm256_mul_pd(r, scale))),
            select(grey, c.v, rounded_quad(_mm256_mul_pd(g, scale))),
            select(grey, c.v, rounded_quad(_mm256_mul_pd(b, scale)))};
}

// The value of the next draw in the lanes of `active` (all bits set in a lane that draws),
// whose states move on by one draw; the other lanes keep their states.
AVX2 inline __m128i next_draw(__m128i& states, __m128i active)
{
    const __m128i stepped =
        _mm_add_epi32(_mm_mullo_epi32(states, _mm_set1_epi32(int(CRT_RAND_MULTIPLIER))),
                      _mm_set1_epi32(int(CRT_RAND_INCREMENT)));
    states = _mm_blendv_epi8(states, stepped, active);
    return _mm_and_si128(_mm_srli_epi32(states, 16), _mm_set1_epi32(CRT_RAND_MAX));
}

// noise_randomize_value in the lanes of `active` from the draws that follow `states` (holdness
// draws, the smallest counting, then the sign's), which it moves past them.
AVX2 inline __m256d randomize_quad(__m256d value, __m128i active, __m128i& states, int holdness,
                                   const Amount& amount)
{
    __m128i smallest = _mm_set1_epi32(CRT_RAND_MAX);
    for (int i = 0; i < holdness; ++i)
        smallest = _mm_min_epi32(smallest, next_draw(states, active));
    const __m128i sign = next_draw(states, active);
    // rand_unit() < 0.5 exactly for the draws up to half the range.
    const __m256d down = widened(_mm_cmplt_epi32(sign, _mm_set1_epi32(CRT_RAND_MAX / 2 + 1)));

    const __m256d u = _mm256_div_pd(doubles_of(smallest), quad_of(32767.0));
    // The amount is below the range, so its remainder by the range is itself.
    __m256d moved = _mm256_mul_pd(quad_of(amount.distance), u);
    moved = select(down, _mm256_mul_pd(moved, quad_of(-1.0)), moved);
    __m256d t = _mm256_add_pd(value, moved);
    const __m256d min = quad_of(amount.min);
    const __m256d max = quad_of(amount.max);
    const __m256d below = _mm256_cmp_pd(t, min, _CMP_LT_OQ);
    const __m256d above = _mm256_cmp_pd(t, max, _CMP_GT_OQ);
    if (amount.wrap) {
        const __m256d steps = quad_of(amount.max - amount.min + 1);
        t = select(below, _mm256_add_pd(t, steps), t);
        t = select(above, _mm256_sub_pd(t, steps), t);
    } else {
        t = select(below, min, t);
        t = select(above, max, t);
    }
    // t + 0.5 truncated: a wrapped hue just below 0 truncates to 0 as the scalar cast does.
    return select(widened(active), rounded_quad(t), value);
}

AVX2 inline __m256d outside(__m256d a, __m256d b, int distance)
{
    const __m256d difference = _mm256_andnot_pd(quad_of(-0.0), _mm256_sub_pd(a, b));
    return _mm256_cmp_pd(difference, quad_of(distance), _CMP_GT_OQ);
}

// Four 32-bit lanes of whole-number doubles.
AVX2 inline __m128i ints_of(__m256d lanes)
{
    return _mm256_cvttpd_epi32(lanes);
}

AVX2 inline __m128i lanes_in_row(int lanes)
{
    return _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(lanes));
}

// The jumps of the shared sequence over any number of draws up to a quad's: the quad's lanes
// start from them at their pixels' first draws, without a pass that counts the row's draws
// first or a buffer of them.
class QuadJumps {
public:
    explicit QuadJumps(const RowDraws& draws) : m_coloured(draws.Coloured()), m_grey(draws.Grey())
    {
        const std::size_t most = std::size_t(kQuad) * std::max(m_coloured, m_grey);
        m_multipliers.resize(most + 1);
        m_increments.resize(most + 1);
        CrtRandJump jump;
        for (std::size_t n = 0; n <= most; ++n) {
            m_multipliers[n] = int(jump.multiplier);
            m_increments[n] = int(jump.increment);
            jump = {jump.multiplier * CRT_RAND_MULTIPLIER,
                    jump.increment * CRT_RAND_MULTIPLIER + CRT_RAND_INCREMENT};
        }
    }

    int Coloured() const { return m_coloured; }
    int Grey() const { return m_grey; }
    const int* Multipliers() const { return m_multipliers.data(); }
    const int* Increments() const { return m_increments.data(); }
    std::uint32_t After(std::uint32_t state, int draws) const
    {
        return state * std::uint32_t(m_multipliers[std::size_t(draws)]) +
               std::uint32_t(m_increments[std::size_t(draws)]);
    }

private:
    int m_coloured;
    int m_grey;
    std::vector<int> m_multipliers;
    std::vector<int> m_increments;
};

// The states of the draws before a quad's pixels' first ones, `state` standing before the
// quad's first draw and moved past its last.
AVX2 inline __m128i first_states(__m128i grey, __m128i inRow, bool whole, const QuadJumps& jumps,
                                 std::uint32_t& state)
{
    const __m128i colouredDraws = _mm_set1_epi32(jumps.Coloured());
    int draws = kQuad * jumps.Coloured();
    // A quad of coloured pixels, the common case, spaces its lanes evenly.
    __m128i first = _mm_mullo_epi32(colouredDraws, _mm_setr_epi32(0, 1, 2, 3));
    if (!whole || !_mm_testz_si128(grey, grey)) {
        const __m128i counts = _mm_and_si128(
            inRow, _mm_blendv_epi8(colouredDraws, _mm_set1_epi32(jumps.Grey()), grey));
        // Sums of the lanes up to each, in two shifted additions.
        __m128i sums = _mm_add_epi32(counts, _mm_slli_si128(counts, 4));
        sums = _mm_add_epi32(sums, _mm_slli_si128(sums, 8));
        first = _mm_sub_epi32(sums, counts);
        draws = _mm_extract_epi32(sums, 3);
    }
    const __m128i states =
        _mm_add_epi32(_mm_mullo_epi32(_mm_set1_epi32(int(state)),
                                      _mm_i32gather_epi32(jumps.Multipliers(), first, 4)),
                      _mm_i32gather_epi32(jumps.Increments(), first, 4));
    state = jumps.After(state, draws);
    return states;
}

// Quads worked on together, each step for all of them before the next: one quad's chains of
// divisions alone leave the processor waiting.
constexpr int kQuadsTogether = 4;

// The noise of hsv_noise_pixel on every pixel of a row, each lane drawing its pixel's amounts
// from where the shared sequence stands for it; `state` is the state of the draw before the
// row's, and the state of the row's last draw is returned.
AVX2 std::uint32_t noise_row_quad(BYTE* bgr, int width, const HsvNoiseSettings& settings,
                                  int holdness, const QuadJumps& jumps, std::uint32_t state)
{
    const Amount hue{settings.hueDistance, 0, kHueSteps - 1, true};
    const Amount saturation{settings.saturationDistance, 0, kLevelSteps - 1, false};
    const Amount value{settings.valueDistance, 0, kLevelSteps - 1, false};
    for (int x = 0; x < width; x += kQuadsTogether * kQuad) {
        int lanes[kQuadsTogether];
        __m128i inRow[kQuadsTogether], grey[kQuadsTogether], states[kQuadsTogether];
        BgrQuad old[kQuadsTogether];
        HsvQuad c[kQuadsTogether];
        for (int q = 0; q < kQuadsTogether; ++q) {
            // A quad past the row's end has no lanes: it draws nothing and writes nothing.
            lanes[q] = std::clamp(width - x - q * kQuad, 0, kQuad);
            inRow[q] = lanes_in_row(lanes[q]);
            old[q] = load_bgr_quad(bgr + 3 * (x + q * kQuad), lanes[q]);
            c[q] = to_hsv_quad({doubles_of(old[q].r), doubles_of(old[q].g), doubles_of(old[q].b)});
            grey[q] = _mm_and_si128(inRow[q], narrowed(equal(c[q].s, _mm256_setzero_pd())));
            states[q] = first_states(grey[q], inRow[q], lanes[q] == kQuad, jumps, state);
        }
        if (hue.distance > 0)
            for (int q = 0; q < kQuadsTogether; ++q)
                c[q].h = randomize_quad(c[q].h, _mm_andnot_si128(grey[q], inRow[q]), states[q],
                                        holdness, hue);
        if (saturation.distance > 0) {
            for (int q = 0; q < kQuadsTogether; ++q) {
                if (_mm_testz_si128(grey[q], grey[q]))
                    continue;
                // A grey pixel takes a random hue first: rand() * 360 / 32767 in whole
                // numbers, which the quotient in doubles truncates to exactly (the product is
                // far below 2^53 and a fraction is at least 1 / 32767 from a whole number).
                const __m128i drawn = next_draw(states[q], grey[q]);
                const __m256d turned =
                    _mm256_div_pd(doubles_of(_mm_mullo_epi32(drawn, _mm_set1_epi32(kHueSteps))),
                                  quad_of(CRT_RAND_MAX));
                c[q].h = select(widened(grey[q]), doubles_of(_mm256_cvttpd_epi32(turned)), c[q].h);
            }
            for (int q = 0; q < kQuadsTogether; ++q)
                c[q].s = randomize_quad(c[q].s, inRow[q], states[q], holdness, saturation);
        }
        if (value.distance > 0)
            for (int q = 0; q < kQuadsTogether; ++q)
                c[q].v = randomize_quad(c[q].v, inRow[q], states[q], holdness, value);

        for (int q = 0; q < kQuadsTogether; ++q) {
            const RgbQuad noisy = to_rgb_quad(c[q]);
            const HsvQuad back = to_hsv_quad(noisy);
            // A colour that does not come back within the distances leaves the pixel as it was.
            const __m128i kept =
                narrowed(_mm256_or_pd(outside(back.h, c[q].h, hue.distance),
                                      _mm256_or_pd(outside(back.s, c[q].s, saturation.distance),
                                                   outside(back.v, c[q].v, value.distance))));
            store_bgr_quad(bgr + 3 * (x + q * kQuad), lanes[q],
                           {_mm_blendv_epi8(ints_of(noisy.r), old[q].r, kept),
                            _mm_blendv_epi8(ints_of(noisy.g), old[q].g, kept),
                            _mm_blendv_epi8(ints_of(noisy.b), old[q].b, kept)});
        }
    }
    return state;
}

#undef AVX2

enum class Form { None, Avx2, Avx512 };

Form vector_form(const HsvNoiseSettings& settings)
{
    if (settings.holdness > kMostDraws || settings.hueDistance >= kHueSteps ||
        settings.saturationDistance >= kLevelSteps || settings.valueDistance >= kLevelSteps)
        return Form::None;
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        return Form::Avx512;
    return ProcessorHasAvx2() ? Form::Avx2 : Form::None;
}

} // namespace

#undef AVX512

bool hsv_noise_rows_in_vectors(BYTE* first, std::ptrdiff_t stride, int width, int height,
                               const HsvNoiseSettings& settings)
{
    const Form form = vector_form(settings);
    if (form == Form::None)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    RowDraws draws(settings);
    if (form == Form::Avx2) {
        const QuadJumps jumps(draws);
        std::uint32_t state = crt_rand_state();
        for (int y = 0; y < height; ++y)
            state =
                noise_row_quad(first + y * stride, width, settings, draws.Holdness(), jumps, state);
        crt_srand(state);
        return true;
    }
    RowLanes lanes(width);
    draws.Values().reserve(std::size_t(width) * std::max(draws.Coloured(), draws.Grey()));
    for (int y = 0; y < height; ++y) {
        BYTE* row = first + y * stride;
        draws.Values().resize(convert_row(row, width, draws, lanes));
        crt_rand_fill(draws.Values().data(), draws.Values().size());
        noise_row(row, width, settings, draws, lanes);
    }
    return true;
}

#pragma GCC diagnostic pop

#else

bool hsv_noise_rows_in_vectors(BYTE*, std::ptrdiff_t, int, int, const HsvNoiseSettings&)
{
    return false;
}

#endif
