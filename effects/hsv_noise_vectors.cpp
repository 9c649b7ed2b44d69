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

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the pixel-by-pixel kernel.
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// Beyond these the per-pixel form's remainder (fmod) of a random amount is no longer the
// amount itself, and a pixel's draws no longer few.
constexpr int kHueSteps = 360;
constexpr int kLevelSteps = 256;
constexpr int kMostDraws = 64;

// How noise_randomize_value moves a value: its range, whether it wraps, and how far.
struct Amount {
    int distance;
    int min;
    int max;
    bool wrap;
};

// The draws a pixel takes.
class PixelDraws {
public:
    PixelDraws(const HsvNoiseSettings& settings)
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

private:
    int m_holdness;
    int m_hue;
    int m_saturation;
    int m_value;
};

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
    explicit QuadJumps(const PixelDraws& draws) : m_coloured(draws.Coloured()), m_grey(draws.Grey())
    {
        const std::size_t most = std::size_t(kQuad) * std::max(m_coloured, m_grey);
        m_multipliers.resize(most + 1);
        m_increments.resize(most + 1);
        CrtRandJump jump;
        for (std::size_t n = 0; n <= most; ++n) {
            m_multipliers[n] = int(jump.multiplier);
            m_increments[n] = int(jump.increment);
            jump = jump.Then(kCrtRandStep);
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

// The vector form takes the settings it can hold.
bool in_vector_form(const HsvNoiseSettings& settings)
{
    return settings.holdness <= kMostDraws && settings.hueDistance < kHueSteps &&
           settings.saturationDistance < kLevelSteps && settings.valueDistance < kLevelSteps &&
           ProcessorHasAvx2();
}

} // namespace

bool hsv_noise_rows_in_vectors(BYTE* first, std::ptrdiff_t stride, int width, int height,
                               const HsvNoiseSettings& settings)
{
    if (!in_vector_form(settings))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    const PixelDraws draws(settings);
    const QuadJumps jumps(draws);
    std::uint32_t state = crt_rand_state();
    for (int y = 0; y < height; ++y)
        state = noise_row_quad(first + y * stride, width, settings, draws.Holdness(), jumps, state);
    crt_srand(state);
    return true;
}

#pragma GCC diagnostic pop

#else

bool hsv_noise_rows_in_vectors(BYTE*, std::ptrdiff_t, int, int, const HsvNoiseSettings&)
{
    return false;
}

#endif
