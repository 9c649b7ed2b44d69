#include "image/ops/hsl_hsb_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <array>

#include "pixel/bgr_lanes.h"
#include "platform/processor_features.h"

// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
// Every product rounded on its own, as in the per-pixel forms.
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

enum class Form { None, Avx2, Avx512 };

Form row_form()
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        return Form::Avx512;
    return ProcessorHasAvx2() ? Form::Avx2 : Form::None;
}

// byte / 255.0 for every byte: the quotients the per-pixel form divides out, looked up.
const std::array<double, 256>& unit_of_byte()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = i / 255.0;
        return t;
    }();
    return table;
}

BGR_LANES_TARGET inline __m512d lanes_of(double value)
{
    return _mm512_set1_pd(value);
}

BGR_LANES_TARGET inline __m512d floor_of(__m512d x)
{
    return _mm512_roundscale_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

struct Hsl {
    __m512d h, s, l;
};

// rgb_to_hsl in lanes.
BGR_LANES_TARGET Hsl to_hsl(const BgrLanes& pixels, const double* unit)
{
    const __m512d r = _mm512_i32gather_pd(pixels.r, unit, 8);
    const __m512d g = _mm512_i32gather_pd(pixels.g, unit, 8);
    const __m512d b = _mm512_i32gather_pd(pixels.b, unit, 8);
    const __m512d max = _mm512_max_pd(r, _mm512_max_pd(g, b));
    const __m512d min = _mm512_min_pd(r, _mm512_min_pd(g, b));
    // Halving is exact, as a division by 2 is.
    const __m512d l = _mm512_mul_pd(_mm512_add_pd(max, min), lanes_of(0.5));
    const __m512d d = _mm512_sub_pd(max, min);
    const __mmask8 coloured = _mm512_cmp_pd_mask(d, _mm512_setzero_pd(), _CMP_GT_OQ);

    const __mmask8 redMax = _mm512_cmp_pd_mask(r, max, _CMP_EQ_OQ);
    const __mmask8 greenMax = _mm512_mask_cmp_pd_mask(__mmask8(~redMax), g, max, _CMP_EQ_OQ);
    const __mmask8 blueMax = __mmask8(~(redMax | greenMax));
    // Red largest: (g - b) / d + (6 where g < b, else 0); green: (b - r) / d + 2; blue:
    // (r - g) / d + 4.
    __m512d difference = _mm512_sub_pd(r, g);
    difference = _mm512_mask_sub_pd(difference, greenMax, b, r);
    difference = _mm512_mask_sub_pd(difference, redMax, g, b);
    __m512d offset = _mm512_maskz_mov_pd(blueMax, lanes_of(4));
    offset = _mm512_mask_mov_pd(offset, greenMax, lanes_of(2));
    offset = _mm512_mask_mov_pd(offset, redMax & _mm512_cmp_pd_mask(g, b, _CMP_LT_OQ), lanes_of(6));
    const __m512d sector = _mm512_add_pd(_mm512_maskz_div_pd(coloured, difference, d), offset);
    const __m512d h = _mm512_maskz_mul_pd(coloured, sector, lanes_of(1.0 / 6));

    const __mmask8 dark = _mm512_cmp_pd_mask(l, lanes_of(0.5), _CMP_LE_OQ);
    const __m512d twiceL = _mm512_mul_pd(lanes_of(2), l);
    const __m512d denominator =
        _mm512_mask_mov_pd(_mm512_sub_pd(lanes_of(2), twiceL), dark, twiceL);
    const __m512d s = _mm512_maskz_div_pd(coloured, d, denominator);
    return {h, s, l};
}

// hsl_to_rgb in lanes, each channel as clamp_to_byte(float(255 * value)).
BGR_LANES_TARGET BgrLanes to_bytes(const Hsl& c)
{
    const __m512d hue = _mm512_mul_pd(lanes_of(360), c.h);
    // Whole turns of the hue: none below 359 degrees, where the quotient cannot round up to
    // a whole turn (hue x 0 keeps the sign of the zero the quotient's floor has).
    const bool withinATurn = _mm512_cmp_pd_mask(hue, _mm512_setzero_pd(), _CMP_GE_OQ) == 0xFF &&
                             _mm512_cmp_pd_mask(hue, lanes_of(359), _CMP_LT_OQ) == 0xFF;
    const __m512d turns = withinATurn ? _mm512_mul_pd(hue, _mm512_setzero_pd())
                                      : floor_of(_mm512_div_pd(hue, lanes_of(360)));
    const __m512d e =
        _mm512_div_pd(_mm512_sub_pd(hue, _mm512_mul_pd(turns, lanes_of(360))), lanes_of(60));
    const __m512d pairs = floor_of(_mm512_mul_pd(e, lanes_of(0.5)));
    const __m512d f = _mm512_abs_pd(
        _mm512_sub_pd(_mm512_sub_pd(e, _mm512_mul_pd(lanes_of(2), pairs)), lanes_of(1)));
    const __mmask8 dark = _mm512_cmp_pd_mask(c.l, lanes_of(0.5), _CMP_LE_OQ);
    const __m512d chroma = _mm512_mask_mov_pd(
        _mm512_mul_pd(c.s, _mm512_sub_pd(lanes_of(2), _mm512_mul_pd(lanes_of(2), c.l))), dark,
        _mm512_mul_pd(_mm512_mul_pd(lanes_of(2), c.l), c.s));
    const __m512d m = _mm512_sub_pd(c.l, _mm512_mul_pd(chroma, lanes_of(0.5)));
    const __m512d x = _mm512_mul_pd(_mm512_sub_pd(lanes_of(1), f), chroma);
    const __m512d high = _mm512_add_pd(chroma, m);
    const __m512d middle = _mm512_add_pd(x, m);

    const __m256i sector = _mm512_cvttpd_epi32(floor_of(e));
    const __mmask8 s0 = lanes_equal(sector, 0), s1 = lanes_equal(sector, 1),
                   s2 = lanes_equal(sector, 2), s3 = lanes_equal(sector, 3),
                   s4 = lanes_equal(sector, 4), s5 = lanes_equal(sector, 5);
    // Any other sector leaves black.
    __m512d r = _mm512_maskz_mov_pd(s0 | s5, high);
    r = _mm512_mask_mov_pd(r, s1 | s4, middle);
    r = _mm512_mask_mov_pd(r, s2 | s3, m);
    __m512d g = _mm512_maskz_mov_pd(s1 | s2, high);
    g = _mm512_mask_mov_pd(g, s0 | s3, middle);
    g = _mm512_mask_mov_pd(g, s4 | s5, m);
    __m512d b = _mm512_maskz_mov_pd(s3 | s4, high);
    b = _mm512_mask_mov_pd(b, s2 | s5, middle);
    b = _mm512_mask_mov_pd(b, s0 | s1, m);
    return {byte_of_unit(r), byte_of_unit(g), byte_of_unit(b)};
}

BGR_LANES_TARGET void adjust_hsl_lanes(BYTE* bgr, int width, double hueShift,
                                       double saturationFactor, double lightnessFactor)
{
    const double* unit = unit_of_byte().data();
    const __m512d zero = _mm512_setzero_pd();
    const __m512d one = lanes_of(1);
    for (int x = 0; x < width; x += kBgrLanes) {
        const int lanes = std::min(kBgrLanes, width - x);
        Hsl c = to_hsl(load_bgr_lanes(bgr + 3 * x, lanes), unit);
        c.h = _mm512_add_pd(c.h, lanes_of(hueShift));
        // The per-pixel loops: whole turns on until the hue is not negative, then off while
        // it is a turn or more.
        for (__mmask8 below; (below = _mm512_cmp_pd_mask(c.h, zero, _CMP_LT_OQ)) != 0;)
            c.h = _mm512_mask_add_pd(c.h, below, c.h, one);
        for (__mmask8 above; (above = _mm512_cmp_pd_mask(c.h, one, _CMP_GE_OQ)) != 0;)
            c.h = _mm512_mask_sub_pd(c.h, above, c.h, one);
        c.s = _mm512_mul_pd(c.s, lanes_of(saturationFactor));
        c.l = _mm512_mul_pd(c.l, lanes_of(lightnessFactor));
        store_bgr_lanes(bgr + 3 * x, lanes, to_bytes(c));
    }
}

BGR_LANES_TARGET void contrast_lanes(BYTE* bgr, int width, const double* curve)
{
    const __m512d one = lanes_of(1);
    for (int x = 0; x < width; x += kBgrLanes) {
        const int lanes = std::min(kBgrLanes, width - x);
        const BgrLanes p = load_bgr_lanes(bgr + 3 * x, lanes);
        // rgb_to_hsb's hue and saturation (its brightness is replaced).
        const __m256i maxI = _mm256_max_epi32(p.r, _mm256_max_epi32(p.g, p.b));
        const __m256i minI = _mm256_min_epi32(p.r, _mm256_min_epi32(p.g, p.b));
        const __mmask8 coloured = _mm256_cmpneq_epi32_mask(maxI, minI);
        const __m512d d = _mm512_cvtepi32_pd(_mm256_sub_epi32(maxI, minI));
        // Where max is 0 so is d, and both stay 0.
        const __m512d s = _mm512_maskz_div_pd(coloured, d, _mm512_cvtepi32_pd(maxI));
        const __mmask8 redMax = _mm256_cmpeq_epi32_mask(p.r, maxI);
        const __mmask8 greenMax = _mm256_mask_cmpeq_epi32_mask(__mmask8(~redMax), p.g, maxI);
        const __mmask8 blueMax = __mmask8(~(redMax | greenMax));
        // Red largest: (g - b) / d; green: 2 + (b - r) / d; blue: 4 + (r - g) / d.
        __m256i difference = _mm256_sub_epi32(p.r, p.g);
        difference = _mm256_mask_sub_epi32(difference, greenMax, p.b, p.r);
        difference = _mm256_mask_sub_epi32(difference, redMax, p.g, p.b);
        __m512d offset = _mm512_maskz_mov_pd(blueMax, lanes_of(4));
        offset = _mm512_mask_mov_pd(offset, greenMax, lanes_of(2));
        const __m512d ratio = _mm512_maskz_div_pd(coloured, _mm512_cvtepi32_pd(difference), d);
        // The red sector adds nothing: its ratio stays as it is.
        const __m512d sector = _mm512_mask_add_pd(ratio, __mmask8(~redMax), offset, ratio);
        __m512d hue = _mm512_maskz_div_pd(coloured, sector, lanes_of(6));
        hue = _mm512_mask_add_pd(hue, _mm512_cmp_pd_mask(hue, _mm512_setzero_pd(), _CMP_LT_OQ), hue,
                                 one);

        // hsb_to_rgb with the curve's brightness.
        const __m512d v = _mm512_i32gather_pd(maxI, curve, 8);
        const __m512d h = _mm512_mul_pd(lanes_of(6), _mm512_sub_pd(hue, floor_of(hue)));
        const __m512d f = _mm512_sub_pd(h, floor_of(h));
        const __m512d pLow = _mm512_mul_pd(v, _mm512_sub_pd(one, s));
        const __m512d q = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(s, f)));
        const __m512d t =
            _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(s, _mm512_sub_pd(one, f))));
        const __m256i index = _mm512_cvttpd_epi32(h);
        const __mmask8 s1 = lanes_equal(index, 1), s2 = lanes_equal(index, 2),
                       s3 = lanes_equal(index, 3), s4 = lanes_equal(index, 4),
                       s5 = lanes_equal(index, 5);
        // Any other sector is the first: red v, green t, blue p.
        __m512d r = _mm512_mask_mov_pd(v, s1, q);
        r = _mm512_mask_mov_pd(r, s2 | s3, pLow);
        r = _mm512_mask_mov_pd(r, s4, t);
        __m512d g = _mm512_mask_mov_pd(t, s1 | s2, v);
        g = _mm512_mask_mov_pd(g, s3, q);
        g = _mm512_mask_mov_pd(g, s4 | s5, pLow);
        __m512d b = _mm512_mask_mov_pd(pLow, s2, t);
        b = _mm512_mask_mov_pd(b, s3 | s4, v);
        b = _mm512_mask_mov_pd(b, s5, q);
        // No saturation: every channel the brightness.
        const __mmask8 grey = _mm512_cmp_pd_mask(s, _mm512_setzero_pd(), _CMP_EQ_OQ);
        r = _mm512_mask_mov_pd(r, grey, v);
        g = _mm512_mask_mov_pd(g, grey, v);
        b = _mm512_mask_mov_pd(b, grey, v);
        store_bgr_lanes(bgr + 3 * x, lanes, {byte_of_unit(r), byte_of_unit(g), byte_of_unit(b)});
    }
}

// The AVX2 forms: four pixels at a time, a lane of four doubles for each value.
#define AVX2 BGR_QUAD_TARGET

AVX2 inline __m256d quad_of(double value)
{
    return _mm256_set1_pd(value);
}

AVX2 inline __m256d select(__m256d mask, __m256d yes, __m256d no)
{
    return _mm256_blendv_pd(no, yes, mask);
}

AVX2 inline __m256d floor_quad(__m256d x)
{
    return _mm256_round_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// The double lanes' mask of four 32-bit lanes' mask.
AVX2 inline __m256d widened(__m128i mask)
{
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(mask));
}

AVX2 inline __m256d all_set()
{
    return _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
}

struct HslQuad {
    __m256d h, s, l;
};

// rgb_to_hsl in lanes.
AVX2 inline HslQuad to_hsl_quad(const BgrQuad& pixels, const double* unit)
{
    const __m256d r = _mm256_i32gather_pd(unit, pixels.r, 8);
    const __m256d g = _mm256_i32gather_pd(unit, pixels.g, 8);
    const __m256d b = _mm256_i32gather_pd(unit, pixels.b, 8);
    const __m256d max = _mm256_max_pd(r, _mm256_max_pd(g, b));
    const __m256d min = _mm256_min_pd(r, _mm256_min_pd(g, b));
    // Halving is exact, as a division by 2 is.
    const __m256d l = _mm256_mul_pd(_mm256_add_pd(max, min), quad_of(0.5));
    const __m256d d = _mm256_sub_pd(max, min);
    const __m256d coloured = _mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_GT_OQ);

    const __m256d redMax = _mm256_cmp_pd(r, max, _CMP_EQ_OQ);
    const __m256d greenMax = _mm256_andnot_pd(redMax, _mm256_cmp_pd(g, max, _CMP_EQ_OQ));
    const __m256d blueMax = _mm256_andnot_pd(_mm256_or_pd(redMax, greenMax), all_set());
    // Red largest: (g - b) / d + (6 where g < b, else 0); green: (b - r) / d + 2; blue:
    // (r - g) / d + 4.
    __m256d difference = _mm256_sub_pd(r, g);
    difference = select(greenMax, _mm256_sub_pd(b, r), difference);
    difference = select(redMax, _mm256_sub_pd(g, b), difference);
    __m256d offset = _mm256_and_pd(blueMax, quad_of(4));
    offset = select(greenMax, quad_of(2), offset);
    offset = select(_mm256_and_pd(redMax, _mm256_cmp_pd(g, b, _CMP_LT_OQ)), quad_of(6), offset);
    const __m256d sector = _mm256_add_pd(_mm256_div_pd(difference, d), offset);
    const __m256d h = _mm256_and_pd(coloured, _mm256_mul_pd(sector, quad_of(1.0 / 6)));

    const __m256d dark = _mm256_cmp_pd(l, quad_of(0.5), _CMP_LE_OQ);
    const __m256d twiceL = _mm256_mul_pd(quad_of(2), l);
    const __m256d denominator = select(dark, twiceL, _mm256_sub_pd(quad_of(2), twiceL));
    const __m256d s = _mm256_and_pd(coloured, _mm256_div_pd(d, denominator));
    return {h, s, l};
}

// hsl_to_rgb in lanes, each channel as clamp_to_byte(float(255 * value)).
AVX2 inline BgrQuad to_bytes_quad(const HslQuad& c)
{
    const __m256d hue = _mm256_mul_pd(quad_of(360), c.h);
    // Whole turns of the hue: none below 359 degrees, where the quotient cannot round up to
    // a whole turn (hue x 0 keeps the sign of the zero the quotient's floor has).
    const bool withinATurn =
        _mm256_movemask_pd(_mm256_cmp_pd(hue, _mm256_setzero_pd(), _CMP_GE_OQ)) == 0xF &&
        _mm256_movemask_pd(_mm256_cmp_pd(hue, quad_of(359), _CMP_LT_OQ)) == 0xF;
    const __m256d turns = withinATurn ? _mm256_mul_pd(hue, _mm256_setzero_pd())
                                      : floor_quad(_mm256_div_pd(hue, quad_of(360)));
    const __m256d e =
        _mm256_div_pd(_mm256_sub_pd(hue, _mm256_mul_pd(turns, quad_of(360))), quad_of(60));
    const __m256d pairs = floor_quad(_mm256_mul_pd(e, quad_of(0.5)));
    const __m256d f = _mm256_andnot_pd(
        quad_of(-0.0),
        _mm256_sub_pd(_mm256_sub_pd(e, _mm256_mul_pd(quad_of(2), pairs)), quad_of(1)));
    const __m256d dark = _mm256_cmp_pd(c.l, quad_of(0.5), _CMP_LE_OQ);
    const __m256d chroma =
        select(dark, _mm256_mul_pd(_mm256_mul_pd(quad_of(2), c.l), c.s),
               _mm256_mul_pd(c.s, _mm256_sub_pd(quad_of(2), _mm256_mul_pd(quad_of(2), c.l))));
    const __m256d m = _mm256_sub_pd(c.l, _mm256_mul_pd(chroma, quad_of(0.5)));
    const __m256d x = _mm256_mul_pd(_mm256_sub_pd(quad_of(1), f), chroma);
    const __m256d high = _mm256_add_pd(chroma, m);
    const __m256d middle = _mm256_add_pd(x, m);

    const __m256d sector = floor_quad(e);
    const __m256d s0 = _mm256_cmp_pd(sector, quad_of(0), _CMP_EQ_OQ),
                  s1 = _mm256_cmp_pd(sector, quad_of(1), _CMP_EQ_OQ),
                  s2 = _mm256_cmp_pd(sector, quad_of(2), _CMP_EQ_OQ),
                  s3 = _mm256_cmp_pd(sector, quad_of(3), _CMP_EQ_OQ),
                  s4 = _mm256_cmp_pd(sector, quad_of(4), _CMP_EQ_OQ),
                  s5 = _mm256_cmp_pd(sector, quad_of(5), _CMP_EQ_OQ);
    // Any other sector leaves black.
    __m256d r = _mm256_and_pd(_mm256_or_pd(s0, s5), high);
    r = select(_mm256_or_pd(s1, s4), middle, r);
    r = select(_mm256_or_pd(s2, s3), m, r);
    __m256d g = _mm256_and_pd(_mm256_or_pd(s1, s2), high);
    g = select(_mm256_or_pd(s0, s3), middle, g);
    g = select(_mm256_or_pd(s4, s5), m, g);
    __m256d b = _mm256_and_pd(_mm256_or_pd(s3, s4), high);
    b = select(_mm256_or_pd(s2, s5), middle, b);
    b = select(_mm256_or_pd(s0, s1), m, b);
    return {byte_of_unit_quad(r), byte_of_unit_quad(g), byte_of_unit_quad(b)};
}

// Quads worked on together, each step for all of them before the next: one quad's chain of
// divisions alone leaves the processor waiting.
constexpr int kQuadsTogether = 4;

// The pixels of the `q`th quad of a group from `x` in a row of `width` (none past its end).
inline int quad_lanes(int width, int x, int q)
{
    return std::clamp(width - x - q * kBgrQuad, 0, kBgrQuad);
}

AVX2 void adjust_hsl_quads(BYTE* bgr, int width, double hueShift, double saturationFactor,
                           double lightnessFactor)
{
    const double* unit = unit_of_byte().data();
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = quad_of(1);
    for (int x = 0; x < width; x += kQuadsTogether * kBgrQuad) {
        HslQuad c[kQuadsTogether];
        for (int q = 0; q < kQuadsTogether; ++q)
            c[q] = to_hsl_quad(load_bgr_quad(bgr + 3 * (x + q * kBgrQuad), quad_lanes(width, x, q)),
                               unit);
        for (int q = 0; q < kQuadsTogether; ++q) {
            c[q].h = _mm256_add_pd(c[q].h, quad_of(hueShift));
            // The per-pixel loops: whole turns on until the hue is not negative, then off
            // while it is a turn or more.
            for (__m256d below;
                 _mm256_movemask_pd(below = _mm256_cmp_pd(c[q].h, zero, _CMP_LT_OQ));)
                c[q].h = select(below, _mm256_add_pd(c[q].h, one), c[q].h);
            for (__m256d above; _mm256_movemask_pd(above = _mm256_cmp_pd(c[q].h, one, _CMP_GE_OQ));)
                c[q].h = select(above, _mm256_sub_pd(c[q].h, one), c[q].h);
            c[q].s = _mm256_mul_pd(c[q].s, quad_of(saturationFactor));
            c[q].l = _mm256_mul_pd(c[q].l, quad_of(lightnessFactor));
        }
        for (int q = 0; q < kQuadsTogether; ++q)
            store_bgr_quad(bgr + 3 * (x + q * kBgrQuad), quad_lanes(width, x, q),
                           to_bytes_quad(c[q]));
    }
}

// rgb_to_hsb's hue and saturation of a quad (its brightness is replaced), and the curve's
// brightness for it.
struct HsbQuad {
    __m256d h, s, v;
};

AVX2 inline HsbQuad to_hsb_quad(const BgrQuad& p, const double* curve)
{
    const __m256d one = quad_of(1);
    const __m128i maxI = _mm_max_epi32(p.r, _mm_max_epi32(p.g, p.b));
    const __m128i minI = _mm_min_epi32(p.r, _mm_min_epi32(p.g, p.b));
    const __m256d coloured = _mm256_andnot_pd(widened(_mm_cmpeq_epi32(maxI, minI)), all_set());
    const __m256d d = _mm256_cvtepi32_pd(_mm_sub_epi32(maxI, minI));
    // Where max is 0 so is d, and both stay 0.
    const __m256d s = _mm256_and_pd(coloured, _mm256_div_pd(d, _mm256_cvtepi32_pd(maxI)));
    const __m128i redMax = _mm_cmpeq_epi32(p.r, maxI);
    const __m128i greenMax = _mm_andnot_si128(redMax, _mm_cmpeq_epi32(p.g, maxI));
    const __m128i blueMax = _mm_andnot_si128(_mm_or_si128(redMax, greenMax), _mm_set1_epi32(-1));
    // Red largest: (g - b) / d; green: 2 + (b - r) / d; blue: 4 + (r - g) / d.
    __m128i difference = _mm_sub_epi32(p.r, p.g);
    difference = _mm_blendv_epi8(difference, _mm_sub_epi32(p.b, p.r), greenMax);
    difference = _mm_blendv_epi8(difference, _mm_sub_epi32(p.g, p.b), redMax);
    __m256d offset = _mm256_and_pd(widened(blueMax), quad_of(4));
    offset = select(widened(greenMax), quad_of(2), offset);
    const __m256d ratio = _mm256_and_pd(coloured, _mm256_div_pd(_mm256_cvtepi32_pd(difference), d));
    // The red sector adds nothing: its ratio stays as it is.
    const __m256d sector = select(widened(redMax), ratio, _mm256_add_pd(offset, ratio));
    __m256d hue = _mm256_and_pd(coloured, _mm256_div_pd(sector, quad_of(6)));
    hue = select(_mm256_cmp_pd(hue, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_add_pd(hue, one), hue);
    return {hue, s, _mm256_i32gather_pd(curve, maxI, 8)};
}

// hsb_to_rgb in lanes.
AVX2 inline BgrQuad to_bytes_of_hsb_quad(const HsbQuad& c)
{
    const __m256d one = quad_of(1);
    const __m256d v = c.v;
    const __m256d s = c.s;
    const __m256d h = _mm256_mul_pd(quad_of(6), _mm256_sub_pd(c.h, floor_quad(c.h)));
    const __m256d f = _mm256_sub_pd(h, floor_quad(h));
    const __m256d pLow = _mm256_mul_pd(v, _mm256_sub_pd(one, s));
    const __m256d q = _mm256_mul_pd(v, _mm256_sub_pd(one, _mm256_mul_pd(s, f)));
    const __m256d t = _mm256_mul_pd(v, _mm256_sub_pd(one, _mm256_mul_pd(s, _mm256_sub_pd(one, f))));
    const __m256d index = _mm256_round_pd(h, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d s1 = _mm256_cmp_pd(index, quad_of(1), _CMP_EQ_OQ),
                  s2 = _mm256_cmp_pd(index, quad_of(2), _CMP_EQ_OQ),
                  s3 = _mm256_cmp_pd(index, quad_of(3), _CMP_EQ_OQ),
                  s4 = _mm256_cmp_pd(index, quad_of(4), _CMP_EQ_OQ),
                  s5 = _mm256_cmp_pd(index, quad_of(5), _CMP_EQ_OQ);
    // Any other sector is the first: red v, green t, blue p.
    __m256d r = select(s1, q, v);
    r = select(_mm256_or_pd(s2, s3), pLow, r);
    r = select(s4, t, r);
    __m256d g = select(_mm256_or_pd(s1, s2), v, t);
    g = select(s3, q, g);
    g = select(_mm256_or_pd(s4, s5), pLow, g);
    __m256d b = select(s2, t, pLow);
    b = select(_mm256_or_pd(s3, s4), v, b);
    b = select(s5, q, b);
    // No saturation: every channel the brightness.
    const __m256d grey = _mm256_cmp_pd(s, _mm256_setzero_pd(), _CMP_EQ_OQ);
    r = select(grey, v, r);
    g = select(grey, v, g);
    b = select(grey, v, b);
    return {byte_of_unit_quad(r), byte_of_unit_quad(g), byte_of_unit_quad(b)};
}

AVX2 void contrast_quads(BYTE* bgr, int width, const double* curve)
{
    for (int x = 0; x < width; x += kQuadsTogether * kBgrQuad) {
        HsbQuad c[kQuadsTogether];
        for (int q = 0; q < kQuadsTogether; ++q)
            c[q] = to_hsb_quad(load_bgr_quad(bgr + 3 * (x + q * kBgrQuad), quad_lanes(width, x, q)),
                               curve);
        for (int q = 0; q < kQuadsTogether; ++q)
            store_bgr_quad(bgr + 3 * (x + q * kBgrQuad), quad_lanes(width, x, q),
                           to_bytes_of_hsb_quad(c[q]));
    }
}

#undef AVX2

} // namespace

bool adjust_hsl_row_in_vectors(BYTE* bgr, int width, double hueShift, double saturationFactor,
                               double lightnessFactor)
{
    switch (row_form()) {
    case Form::Avx512:
        adjust_hsl_lanes(bgr, width, hueShift, saturationFactor, lightnessFactor);
        return true;
    case Form::Avx2:
        adjust_hsl_quads(bgr, width, hueShift, saturationFactor, lightnessFactor);
        return true;
    case Form::None:
        break;
    }
    return false;
}

bool contrast_row_in_vectors(BYTE* bgr, int width, const double* curve)
{
    switch (row_form()) {
    case Form::Avx512:
        contrast_lanes(bgr, width, curve);
        return true;
    case Form::Avx2:
        contrast_quads(bgr, width, curve);
        return true;
    case Form::None:
        break;
    }
    return false;
}

#pragma GCC diagnostic pop

#else

bool adjust_hsl_row_in_vectors(BYTE*, int, double, double, double)
{
    return false;
}

bool contrast_row_in_vectors(BYTE*, int, const double*)
{
    return false;
}

#endif
