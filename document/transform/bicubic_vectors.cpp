// The bicubic sampler of a colour source with the processor's vector instructions, for points
// whose 4 x 4 block lies inside the source: the block is read straight from the source's rows
// instead of being gathered first. The samples are the bytes sample_bicubic gives: every cubic
// is the same sequence of double operations, lane by lane and never fused into multiply-adds,
// and the parts of a cubic that only add and scale whole numbers are taken in integers, where
// they are exact as they are in doubles.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "document/transform/transform_sampling.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace {

// The compiler's own headers trip its uninitialised-value warnings in 512-bit extracts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// Contraction is off: a fused multiply-add rounds once where the sampler rounds twice.
#define AVX2 [[gnu::target("avx2"), gnu::optimize("fp-contract=off")]]
#define AVX512                                                                                     \
    [[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi"), gnu::optimize("fp-contract=off")]]

// Integer lanes as the compiler's vector types, so one form of the arithmetic serves every
// width.
typedef int Ints8 __attribute__((vector_size(32)));
typedef int Ints16 __attribute__((vector_size(64)));

// The parts of cubic_interpolate that depend only on its four points: the cubic is
// ((t a + b) t + d) t + e, halved. For whole numbers, in integer lanes; inlined into each
// form, for the vectors it is built for.
template <typename Ints>
[[gnu::always_inline]] inline void cubic_terms(const Ints* p, Ints* terms)
{
    const Ints middle = p[1] - p[2];
    terms[0] = middle * 3 + (p[3] - p[0]);
    terms[1] = p[0] * 2 + p[2] * 4 - p[1] * 5 - p[3];
    terms[2] = p[2] - p[0];
    terms[3] = p[1] * 2;
}

AVX2 inline __m256d horner(__m256d t, const __m256d* terms)
{
    __m256d r = _mm256_add_pd(_mm256_mul_pd(t, terms[0]), terms[1]);
    r = _mm256_add_pd(_mm256_mul_pd(t, r), terms[2]);
    r = _mm256_add_pd(_mm256_mul_pd(t, r), terms[3]);
    return _mm256_mul_pd(r, _mm256_set1_pd(0.5));
}

AVX512 inline __m512d horner(__m512d t, const __m512d* terms)
{
    __m512d r = _mm512_add_pd(_mm512_mul_pd(t, terms[0]), terms[1]);
    r = _mm512_add_pd(_mm512_mul_pd(t, r), terms[2]);
    r = _mm512_add_pd(_mm512_mul_pd(t, r), terms[3]);
    return _mm512_mul_pd(r, _mm512_set1_pd(0.5));
}

// The block whose top-left pixel is (x, y), as its rows' twelve colour bytes and four
// coverage bytes.
struct BlockRows {
    const BYTE* colour[4];
    std::uint32_t coverage[4];

    BlockRows(const SourcePixels& src, int x, int y)
    {
        for (int r = 0; r < 4; ++r) {
            colour[r] = src.top + (y + r) * src.step + static_cast<std::ptrdiff_t>(x) * 3;
            coverage[r] = ~0u;
            if (src.alpha)
                std::memcpy(&coverage[r],
                            src.alpha + static_cast<std::ptrdiff_t>(y + r) * src.width + x, 4);
        }
    }
};

// Where a point's block starts and where in it the point lies.
struct BlockPoint {
    int x, y;
    double du, dv;

    BlockPoint() = default;
    BlockPoint(int x, int y, double du, double dv) : x(x), y(y), du(du), dv(dv) {}
    BlockPoint(double u, double v)
    {
        const double iu = std::floor(u), iv = std::floor(v);
        x = static_cast<int>(iu) - 1;
        y = static_cast<int>(iv) - 1;
        du = u - iu;
        dv = v - iv;
    }
};

// --- Four points at a time in 256-bit vectors ------------------------------------------------

// Rounded half away from zero, then clamped to 0 .. 255.
AVX2 __m256d rounded_colours(__m256d scaled)
{
    const __m256d half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
    const __m256d up =
        _mm256_round_pd(_mm256_add_pd(scaled, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d down = _mm256_sub_pd(
        zero, _mm256_round_pd(_mm256_sub_pd(half, scaled), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    const __m256d rounded = _mm256_blendv_pd(down, up, _mm256_cmp_pd(scaled, zero, _CMP_GT_OQ));
    return _mm256_min_pd(_mm256_max_pd(rounded, zero), _mm256_set1_pd(255));
}

// Two block rows side by side, one in each 128-bit half: a row's twelve colour bytes, then its
// four coverage bytes. Byte orders that take block column i of both rows into 32-bit lanes:
// its blue, green, red and coverage, and its coverage three times as their factors.
struct PairBytes {
    alignas(32) signed char values[4][32];
    alignas(32) signed char factors[4][32];

    constexpr PairBytes() : values(), factors()
    {
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 32; ++k) {
                const int c = k % 16 / 4;
                const bool low = k % 4 == 0;
                values[i][k] = static_cast<signed char>(!low ? -1 : c < 3 ? 3 * i + c : 12 + i);
                factors[i][k] = static_cast<signed char>(low && c < 3 ? 12 + i : -1);
            }
    }
};
constexpr PairBytes kPairBytes;

// The row cubics of two block rows, truncated: row `first`'s four channels in the lower half,
// the next row's in the upper.
[[gnu::always_inline]] AVX2 inline void row_pair_cubics(__m256i pair, __m256d across,
                                                        __m128i* first, __m128i* second)
{
    // Coverage itself in lane 3, multiplied by 1.
    const __m256i one = _mm256_setr_epi32(0, 0, 0, 1, 0, 0, 0, 1);
    Ints8 p[4];
    for (int i = 0; i < 4; ++i) {
        const __m256i values =
            _mm256_shuffle_epi8(pair, _mm256_load_si256(reinterpret_cast<const __m256i*>(
                                          kPairBytes.values[i])));
        const __m256i factors = _mm256_or_si256(
            _mm256_shuffle_epi8(
                pair, _mm256_load_si256(reinterpret_cast<const __m256i*>(kPairBytes.factors[i]))),
            one);
        // Each 32-bit lane holds a value below 256 in its lower 16 bits: one product.
        p[i] = Ints8(_mm256_madd_epi16(values, factors));
    }
    Ints8 terms[4];
    cubic_terms(p, terms);
    __m256d low[4], high[4];
    for (int k = 0; k < 4; ++k) {
        low[k] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(__m256i(terms[k])));
        high[k] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(__m256i(terms[k]), 1));
    }
    *first = _mm256_cvttpd_epi32(horner(across, low));
    *second = _mm256_cvttpd_epi32(horner(across, high));
}

// The sixteen row cubics of a point's block, truncated, a row's four channels a vector.
[[gnu::always_inline]] AVX2 inline void block_rows_avx2(const SourcePixels& src,
                                                        const BlockPoint& p, __m128i* rows)
{
    const std::ptrdiff_t step = src.step;
    const BYTE* colourRow = src.top + p.y * step + static_cast<std::ptrdiff_t>(p.x) * 3;
    // Twelve colour bytes of each row, read without touching the bytes after them.
    const __m128i twelve = _mm_setr_epi32(-1, -1, -1, 0);
    __m128i colour[4];
    for (int r = 0; r < 4; ++r)
        colour[r] = _mm_maskload_epi32(reinterpret_cast<const int*>(colourRow + r * step), twelve);
    __m256i coverage = _mm256_set1_epi32(-1);
    if (src.alpha) {
        const std::ptrdiff_t width = src.width;
        const BYTE* alphaRow = src.alpha + p.y * width + p.x;
        std::uint32_t bytes[4];
        for (int r = 0; r < 4; ++r)
            std::memcpy(&bytes[r], alphaRow + r * width, 4);
        coverage = _mm256_castsi128_si256(
            _mm_setr_epi32(static_cast<int>(bytes[0]), static_cast<int>(bytes[1]),
                           static_cast<int>(bytes[2]), static_cast<int>(bytes[3])));
    }
    // Each row's coverage after its colour.
    const __m256i upper = _mm256_blend_epi32(
        _mm256_inserti128_si256(_mm256_castsi128_si256(colour[0]), colour[1], 1),
        _mm256_permutevar8x32_epi32(coverage, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)), 0x88);
    const __m256i lower = _mm256_blend_epi32(
        _mm256_inserti128_si256(_mm256_castsi128_si256(colour[2]), colour[3], 1),
        _mm256_permutevar8x32_epi32(coverage, _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3)), 0x88);
    const __m256d across = _mm256_set1_pd(p.du);
    row_pair_cubics(upper, across, &rows[0], &rows[1]);
    row_pair_cubics(lower, across, &rows[2], &rows[3]);
}

// The cubics down two points' row results: point a's four sums in `a`, point b's in `b`,
// coverage in lane 3.
[[gnu::always_inline]] AVX2 inline void sums_down_avx2(const SourcePixels& src,
                                                       const BlockPoint& pa, const BlockPoint& pb,
                                                       __m256d* a, __m256d* b)
{
    __m128i rowsA[4], rowsB[4];
    block_rows_avx2(src, pa, rowsA);
    block_rows_avx2(src, pb, rowsB);
    Ints8 rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = Ints8(_mm256_inserti128_si256(_mm256_castsi128_si256(rowsA[r]), rowsB[r], 1));
    Ints8 terms[4];
    cubic_terms(rows, terms);
    __m256d low[4], high[4];
    for (int k = 0; k < 4; ++k) {
        low[k] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(__m256i(terms[k])));
        high[k] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(__m256i(terms[k]), 1));
    }
    *a = horner(_mm256_set1_pd(pa.dv), low);
    *b = horner(_mm256_set1_pd(pb.dv), high);
}

// Point k's sample from its sums, as four 32-bit lanes: colour scaled by the reciprocal of
// coverage, rounded half away from zero; coverage (`nearest`, lane k) in lane 3.
template <int K>
[[gnu::always_inline]] AVX2 inline __m128i finished_point(__m256d sums, __m256d reciprocals,
                                                          __m256d nearest)
{
    constexpr int kLane = K * 0x55;
    const __m256d scaled = _mm256_mul_pd(sums, _mm256_permute4x64_pd(reciprocals, kLane));
    return _mm256_cvttpd_epi32(
        _mm256_blend_pd(rounded_colours(scaled), _mm256_permute4x64_pd(nearest, kLane), 0x8));
}

// Four points' samples, sixteen bytes. The four reciprocals of coverage are divided at once.
AVX2 void sample_quad_avx2(const SourcePixels& src, const BlockPoint* p, BYTE* out)
{
    __m256d sums[4];
    sums_down_avx2(src, p[0], p[1], &sums[0], &sums[1]);
    sums_down_avx2(src, p[2], p[3], &sums[2], &sums[3]);
    // Lane 3 of each point's sums, in order.
    const __m256d coverages = _mm256_permute2f128_pd(_mm256_unpackhi_pd(sums[0], sums[1]),
                                                     _mm256_unpackhi_pd(sums[2], sums[3]), 0x31);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d reciprocals = _mm256_div_pd(_mm256_set1_pd(1), coverages);
    // Coverage to nearest, clamped.
    const __m256d nearest = _mm256_min_pd(
        _mm256_floor_pd(_mm256_add_pd(coverages, _mm256_set1_pd(0.5))), _mm256_set1_pd(255));
    const __m128i bytes = _mm_packus_epi16(
        _mm_packs_epi32(finished_point<0>(sums[0], reciprocals, nearest),
                        finished_point<1>(sums[1], reciprocals, nearest)),
        _mm_packs_epi32(finished_point<2>(sums[2], reciprocals, nearest),
                        finished_point<3>(sums[3], reciprocals, nearest)));
    // No coverage gives all zeros: each point's 64-bit test result as a 32-bit mask of its
    // four bytes.
    const __m256i covered = _mm256_castpd_si256(_mm256_cmp_pd(coverages, zero, _CMP_GT_OQ));
    const __m128i keep = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(covered, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(bytes, keep));
}

// Where four points' blocks start and where in them the points lie, as BlockPoint has them.
AVX2 void block_points_avx2(const double* u, const double* v, BlockPoint* points)
{
    const __m256d us = _mm256_loadu_pd(u), vs = _mm256_loadu_pd(v);
    const __m256d iu = _mm256_floor_pd(us), iv = _mm256_floor_pd(vs);
    alignas(32) double du[4], dv[4];
    alignas(16) int x[4], y[4];
    _mm256_store_pd(du, _mm256_sub_pd(us, iu));
    _mm256_store_pd(dv, _mm256_sub_pd(vs, iv));
    const __m128i one = _mm_set1_epi32(1);
    _mm_store_si128(reinterpret_cast<__m128i*>(x), _mm_sub_epi32(_mm256_cvttpd_epi32(iu), one));
    _mm_store_si128(reinterpret_cast<__m128i*>(y), _mm_sub_epi32(_mm256_cvttpd_epi32(iv), one));
    for (int k = 0; k < 4; ++k)
        points[k] = BlockPoint{x[k], y[k], du[k], dv[k]};
}

// How many points from the first have their blocks inside the source, four tested at a time.
AVX2 int blocks_inside_avx2(const SourcePixels& src, const double* u, const double* v, int count)
{
    const __m256d one = _mm256_set1_pd(1);
    const __m256d lastX = _mm256_set1_pd(src.width - 3.0), lastY = _mm256_set1_pd(src.height - 3.0);
    const __m256i lanes = _mm256_setr_epi64x(0, 1, 2, 3);
    for (int i = 0; i < count; i += 4) {
        const int left = count - i;
        const __m256i load = _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), lanes);
        const int present = left >= 4 ? 0xF : (1 << left) - 1;
        const __m256d iu = _mm256_floor_pd(_mm256_maskload_pd(u + i, load));
        const __m256d iv = _mm256_floor_pd(_mm256_maskload_pd(v + i, load));
        // floor(u) - 1 >= 0 and floor(u) - 1 + 4 <= width, the same for v.
        const __m256d inside = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(iu, one, _CMP_GE_OQ), _mm256_cmp_pd(iu, lastX, _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(iv, one, _CMP_GE_OQ), _mm256_cmp_pd(iv, lastY, _CMP_LE_OQ)));
        const int found = _mm256_movemask_pd(inside) & present;
        if (found != present)
            return i + __builtin_ctz(~static_cast<unsigned>(found));
    }
    return count;
}

// --- Four points at a time, a whole block a vector --------------------------------------------

// Byte k of the weighted block: row r, channel c of block column i is byte 16 i + 4 r + c, so
// each 16-byte group holds one column of all four rows. Colour comes from the first table (row
// r's twelve colour bytes at 16 r), coverage from the second (row r's four bytes at 4 r).
struct BlockBytes {
    alignas(64) signed char values[64];
    alignas(64) signed char factors[64];
    __mmask64 colour = 0;

    constexpr BlockBytes()
    {
        for (int k = 0; k < 64; ++k) {
            const int i = k / 16, r = k % 16 / 4, c = k % 4;
            values[k] = static_cast<signed char>(c < 3 ? 16 * r + 3 * i + c : 64 + 4 * r + i);
            factors[k] = static_cast<signed char>(4 * r + i);
            if (c < 3)
                colour |= __mmask64{1} << k;
        }
    }
};
constexpr BlockBytes kBlockBytes;

// The sixteen row cubics of the block whose top-left pixel is (x, y), truncated: rows 0 and
// 1 in `upper`, 2 and 3 in `lower`, four channels a row. The rows are found from the block's
// first one, and everything stays in registers.
[[gnu::always_inline]] AVX512 inline void
block_rows_avx512(const SourcePixels& src, int x, int y, double du, __m256i* upper, __m256i* lower)
{
    const std::ptrdiff_t step = src.step;
    const BYTE* colourRow = src.top + y * step + static_cast<std::ptrdiff_t>(x) * 3;
    // Twelve colour bytes of each row, read without touching the bytes after them.
    const __mmask16 twelve = 0x0FFF;
    __m512i colour = _mm512_castsi128_si512(_mm_maskz_loadu_epi8(twelve, colourRow));
    colour = _mm512_inserti32x4(colour, _mm_maskz_loadu_epi8(twelve, colourRow + step), 1);
    colour = _mm512_inserti32x4(colour, _mm_maskz_loadu_epi8(twelve, colourRow + 2 * step), 2);
    colour = _mm512_inserti32x4(colour, _mm_maskz_loadu_epi8(twelve, colourRow + 3 * step), 3);
    __m128i coverage = _mm_set1_epi32(-1);
    if (src.alpha) {
        const std::ptrdiff_t width = src.width;
        const BYTE* alphaRow = src.alpha + y * width + x;
        std::uint32_t rows[4];
        for (int r = 0; r < 4; ++r)
            std::memcpy(&rows[r], alphaRow + r * width, 4);
        coverage = _mm_setr_epi32(static_cast<int>(rows[0]), static_cast<int>(rows[1]),
                                  static_cast<int>(rows[2]), static_cast<int>(rows[3]));
    }
    const __m512i table = _mm512_castsi128_si512(coverage);
    const __m512i values =
        _mm512_permutex2var_epi8(colour, _mm512_load_si512(kBlockBytes.values), table);
    const __m512i factors = _mm512_mask_permutexvar_epi8(
        _mm512_set1_epi8(1), kBlockBytes.colour, _mm512_load_si512(kBlockBytes.factors), table);
    const __m512i low = _mm512_mullo_epi16(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(values)),
                                           _mm512_cvtepu8_epi16(_mm512_castsi512_si256(factors)));
    const __m512i high =
        _mm512_mullo_epi16(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(values, 1)),
                           _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(factors, 1)));
    const Ints16 columns[4] = {Ints16(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(low))),
                               Ints16(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(low, 1))),
                               Ints16(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(high))),
                               Ints16(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(high, 1)))};
    Ints16 terms[4];
    cubic_terms(columns, terms);
    __m512d first[4], second[4];
    for (int k = 0; k < 4; ++k) {
        first[k] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(__m512i(terms[k])));
        second[k] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(__m512i(terms[k]), 1));
    }
    const __m512d t = _mm512_set1_pd(du);
    *upper = _mm512_cvttpd_epi32(horner(t, first));
    *lower = _mm512_cvttpd_epi32(horner(t, second));
}

// The cubics down two points' four row results: point a's four sums in the lower half,
// point b's in the upper, coverage in lanes 3 and 7.
[[gnu::always_inline]] AVX512 inline __m512d
sums_down_avx512(const SourcePixels& src, const BlockPoint& a, const BlockPoint& b)
{
    __m256i upperA, lowerA, upperB, lowerB;
    block_rows_avx512(src, a.x, a.y, a.du, &upperA, &lowerA);
    block_rows_avx512(src, b.x, b.y, b.du, &upperB, &lowerB);
    // Block row r of both points side by side.
    const Ints8 rows[4] = {Ints8(_mm256_permute2x128_si256(upperA, upperB, 0x20)),
                           Ints8(_mm256_permute2x128_si256(upperA, upperB, 0x31)),
                           Ints8(_mm256_permute2x128_si256(lowerA, lowerB, 0x20)),
                           Ints8(_mm256_permute2x128_si256(lowerA, lowerB, 0x31))};
    Ints8 terms[4];
    cubic_terms(rows, terms);
    __m512d down[4];
    for (int k = 0; k < 4; ++k)
        down[k] = _mm512_cvtepi32_pd(__m256i(terms[k]));
    const __m512d t = _mm512_insertf64x4(_mm512_set1_pd(a.dv), _mm256_set1_pd(b.dv), 1);
    return horner(t, down);
}

// Two points' samples from their sums and the reciprocals of their coverages (lanes 3 and 7
// of `scale`), as eight 32-bit lanes.
[[gnu::always_inline]] AVX512 inline __m256i finished_pair(__m512d sums, __m512d scale)
{
    const __m512d zero = _mm512_setzero_pd(), half = _mm512_set1_pd(0.5);
    const __m512d most = _mm512_set1_pd(255);
    const __m512d coverage = _mm512_permutexvar_pd(_mm512_setr_epi64(3, 3, 3, 3, 7, 7, 7, 7), sums);
    const __m512d scaled = _mm512_mul_pd(
        sums, _mm512_permutexvar_pd(_mm512_setr_epi64(3, 3, 3, 3, 7, 7, 7, 7), scale));
    // Colour rounded half away from zero, coverage to nearest; both clamped.
    const __m512d up =
        _mm512_roundscale_pd(_mm512_add_pd(scaled, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m512d downward =
        _mm512_sub_pd(zero, _mm512_roundscale_pd(_mm512_sub_pd(half, scaled),
                                                 _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    __m512d result =
        _mm512_mask_blend_pd(_mm512_cmp_pd_mask(scaled, zero, _CMP_GT_OQ), downward, up);
    result = _mm512_min_pd(_mm512_max_pd(result, zero), most);
    const __m512d nearest =
        _mm512_min_pd(_mm512_roundscale_pd(_mm512_add_pd(coverage, half),
                                           _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC),
                      most);
    result = _mm512_mask_blend_pd(0x88, result, nearest);
    // No coverage gives all zeros.
    result = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(coverage, zero, _CMP_GT_OQ), result);
    return _mm512_cvttpd_epi32(result);
}

// How many points from the first have their blocks inside the source, eight tested at a time.
AVX512 int blocks_inside_avx512(const SourcePixels& src, const double* u, const double* v,
                                int count)
{
    const __m512d one = _mm512_set1_pd(1);
    const __m512d lastX = _mm512_set1_pd(src.width - 3.0), lastY = _mm512_set1_pd(src.height - 3.0);
    for (int i = 0; i < count; i += 8) {
        const __mmask8 present =
            static_cast<__mmask8>(count - i >= 8 ? 0xFF : (1u << (count - i)) - 1);
        const __m512d iu = _mm512_roundscale_pd(_mm512_maskz_loadu_pd(present, u + i),
                                                _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512d iv = _mm512_roundscale_pd(_mm512_maskz_loadu_pd(present, v + i),
                                                _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        // floor(u) - 1 >= 0 and floor(u) - 1 + 4 <= width, the same for v.
        const __mmask8 inside = _mm512_mask_cmp_pd_mask(present, iu, one, _CMP_GE_OQ) &
                                _mm512_cmp_pd_mask(iu, lastX, _CMP_LE_OQ) &
                                _mm512_cmp_pd_mask(iv, one, _CMP_GE_OQ) &
                                _mm512_cmp_pd_mask(iv, lastY, _CMP_LE_OQ);
        if (inside != present)
            return i + __builtin_ctz(~static_cast<unsigned>(inside));
    }
    return count;
}

// Four points' samples, sixteen bytes. The four reciprocals of coverage are divided at once
// in a 256-bit vector, which the processor divides in half the time of a 512-bit one.
AVX512 void sample_quad_avx512(const SourcePixels& src, const BlockPoint* p, BYTE* out)
{
    const __m512d first = sums_down_avx512(src, p[0], p[1]);
    const __m512d second = sums_down_avx512(src, p[2], p[3]);
    const __m256d coverages = _mm512_castpd512_pd256(
        _mm512_permutex2var_pd(first, _mm512_setr_epi64(3, 7, 11, 15, 0, 0, 0, 0), second));
    const __m256d reciprocals = _mm256_div_pd(_mm256_set1_pd(1), coverages);
    const __m512d scales = _mm512_castpd256_pd512(reciprocals);
    // Lanes 3 and 7 of each pair's scale: reciprocals 0, 1 and then 2, 3.
    const __m512d scaleA = _mm512_permutexvar_pd(_mm512_setr_epi64(0, 0, 0, 0, 1, 1, 1, 1), scales);
    const __m512d scaleB = _mm512_permutexvar_pd(_mm512_setr_epi64(2, 2, 2, 2, 3, 3, 3, 3), scales);
    const __m512i lanes = _mm512_inserti64x4(_mm512_castsi256_si512(finished_pair(first, scaleA)),
                                             finished_pair(second, scaleB), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(lanes));
}

#undef AVX2
#undef AVX512
#pragma GCC diagnostic pop

} // namespace

bool bicubic_vectors_available()
{
    return ProcessorHasAvx2();
}

int bicubic_blocks_inside(const SourcePixels& src, const double* u, const double* v, int count)
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        return blocks_inside_avx512(src, u, v, count);
    return blocks_inside_avx2(src, u, v, count);
}

namespace {

using SampleQuad = void (*)(const SourcePixels&, const BlockPoint*, BYTE*);

template <SampleQuad quad>
void sample_in_quads(const SourcePixels& src, const double* u, const double* v, int count,
                     BYTE* samples)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        BlockPoint points[4];
        block_points_avx2(u + i, v + i, points);
        quad(src, points, samples + 4 * i);
    }
    if (i < count) {
        // The last few, with the last point again in the places left over.
        BlockPoint points[4] = {
            BlockPoint(u[count - 1], v[count - 1]), BlockPoint(u[count - 1], v[count - 1]),
            BlockPoint(u[count - 1], v[count - 1]), BlockPoint(u[count - 1], v[count - 1])};
        for (int k = 0; i + k < count; ++k)
            points[k] = BlockPoint(u[i + k], v[i + k]);
        BYTE four[16];
        quad(src, points, four);
        std::memcpy(samples + 4 * i, four, 4 * static_cast<std::size_t>(count - i));
    }
}

} // namespace

void sample_bicubic_inside(const SourcePixels& src, const double* u, const double* v, int count,
                           BYTE* samples)
{
    if (ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl())
        sample_in_quads<sample_quad_avx512>(src, u, v, count, samples);
    else
        sample_in_quads<sample_quad_avx2>(src, u, v, count, samples);
}

#else

bool bicubic_vectors_available()
{
    return false;
}

int bicubic_blocks_inside(const SourcePixels&, const double*, const double*, int)
{
    return 0;
}

void sample_bicubic_inside(const SourcePixels&, const double*, const double*, int, BYTE*) {}

#endif
