#include "image/ops/gaussian_blur_iir_double_wide.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/ops/gaussian_blur_vectors.h"
#include "platform/processor_features.h"
#include "platform/target_region.h"

IirDoubleForm iir_double_form()
{
    if (!blur_vectors_enabled())
        return IirDoubleForm::Plain;
    if (iir_wide_vectors_enabled() && ProcessorHasAvx512BwDq() && ProcessorHasAvx512Vl())
        return IirDoubleForm::Avx512;
    return IirDoubleForm::Avx2;
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

// Both forms take sixteen lanes a group.
constexpr int kGroupLanes = 16;

// A whole group keeps its causal sums in `scratch`, a step's sixteen after the previous
// step's, rather than among the other groups' across the block: the runs then write and read
// back one dense stream in order, which the processor fetches ahead, and long lines cost
// per step what short ones do. Copies in the sums of the first four steps; returns where the
// sums go.
double* group_sums(double* scratch, const double* causal, std::ptrdiff_t lanes, int first)
{
    for (int s = 0; s < 4; ++s)
        std::memcpy(scratch + s * kGroupLanes, causal + s * lanes + first,
                    kGroupLanes * sizeof(double));
    return scratch;
}

} // namespace

// clang-format off
VELMORA_TARGET_BEGIN(avx2,avx512f,avx512bw,avx512dq,avx512vl)
// clang-format on
// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// The target brings fused multiply-add; no product may be fused into its sum.
#if defined(__clang__)
#pragma clang fp contract(off)
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

// Two chains of eight doubles a group, which hide each other's latency.

struct Terms {
    __m512d n[5], d[5];
};

Terms terms_of(const std::array<double, 5>& n, const std::array<double, 5>& d)
{
    Terms t;
    for (int i = 0; i < 5; ++i) {
        t.n[i] = _mm512_set1_pd(n[i]);
        t.d[i] = _mm512_set1_pd(d[i]);
    }
    return t;
}

inline __mmask8 lanes_mask(int count)
{
    return count >= 8 ? __mmask8(0xFF) : count <= 0 ? __mmask8(0) : __mmask8((1u << count) - 1);
}

inline __m512d load_bytes(const BYTE* p, __mmask8 mask)
{
    return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_maskz_loadu_epi8(mask, p)));
}

// One step as iir_lanes_step states it: the sum starts at 0 and adds n_t x_t - d_t y_t for
// t = 0 .. 4, where x_0 is the step's own sample and y_0 the sum itself, still 0, and x_t, y_t
// for t >= 1 are the sample and the sum t steps back (x[t - 1] and y[t - 1]). The term of
// t = 0 is n_0 x_0 - 0 * 0 added to 0, as d_0 is 0: the sum starts at n_0 x_0 (Own), or at the
// term of t = 1 where n_0 is 0 (the anti-causal run). Each operation left out would give its
// other operand exactly, but for the sign of a zero, which no sum other than a zero shows.
inline __m512d term(const Terms& k, int t, const __m512d x[4], const __m512d y[4])
{
    return _mm512_sub_pd(_mm512_mul_pd(k.n[t], x[t - 1]), _mm512_mul_pd(k.d[t], y[t - 1]));
}

template <bool Own>
inline __m512d step(const Terms& k, __m512d x0, const __m512d x[4], const __m512d y[4])
{
    __m512d sum =
        Own ? _mm512_add_pd(_mm512_mul_pd(k.n[0], x0), term(k, 1, x, y)) : term(k, 1, x, y);
    for (int t = 2; t <= 4; ++t)
        sum = _mm512_add_pd(sum, term(k, t, x, y));
    return sum;
}

inline void shift(__m512d x[4], __m512d y[4], __m512d x0, __m512d y0)
{
    x[3] = x[2], x[2] = x[1], x[1] = x[0], x[0] = x0;
    y[3] = y[2], y[2] = y[1], y[1] = y[0], y[0] = y0;
}

// The byte of a sum: 0 at or below 0, 255 at or above 255, else truncated.
inline void store_byte(BYTE* p, __m512d v, __mmask8 mask)
{
    v = _mm512_min_pd(_mm512_max_pd(v, _mm512_setzero_pd()), _mm512_set1_pd(255));
    _mm_mask_storeu_epi8(p, mask, _mm256_cvtepi32_epi8(_mm512_cvttpd_epi32(v)));
}

// Both runs over the group of lanes from `first`, `count` of them (1 .. 16), its causal sums
// at `sums` (step s of its lanes at s * sumsStride).
void group_runs(const Terms& forward, const Terms& backward, const BYTE* src, BYTE* dst, int steps,
                std::ptrdiff_t lanes, int first, int count, double* sums, std::ptrdiff_t sumsStride,
                const double* anticausal)
{
    const __mmask8 mask[2] = {lanes_mask(count), lanes_mask(count - 8)};
    const auto at = [&](int s, int v) { return std::ptrdiff_t(s) * lanes + first + 8 * v; };
    const auto sum = [&](int s, int v) { return sums + s * sumsStride + 8 * v; };
    __m512d x[2][4], y[2][4];
    for (int v = 0; v < 2; ++v)
        for (int t = 0; t < 4; ++t) {
            x[v][t] = load_bytes(src + at(3 - t, v), mask[v]);
            y[v][t] = _mm512_maskz_loadu_pd(mask[v], sum(3 - t, v));
        }
    for (int s = 4; s < steps; ++s)
        for (int v = 0; v < 2; ++v) {
            const __m512d x0 = load_bytes(src + at(s, v), mask[v]);
            const __m512d y0 = step<true>(forward, x0, x[v], y[v]);
            _mm512_mask_storeu_pd(sum(s, v), mask[v], y0);
            shift(x[v], y[v], x0, y0);
        }

    for (int s = steps - 1; s >= steps - 4; --s)
        for (int v = 0; v < 2; ++v)
            store_byte(dst + at(s, v),
                       _mm512_add_pd(_mm512_maskz_loadu_pd(mask[v], sum(s, v)),
                                     _mm512_maskz_loadu_pd(mask[v], anticausal + at(s, v))),
                       mask[v]);
    for (int v = 0; v < 2; ++v)
        for (int t = 0; t < 4; ++t) {
            x[v][t] = load_bytes(src + at(steps - 4 + t, v), mask[v]);
            y[v][t] = _mm512_maskz_loadu_pd(mask[v], anticausal + at(steps - 4 + t, v));
        }
    for (int s = steps - 5; s >= 0; --s)
        for (int v = 0; v < 2; ++v) {
            const __m512d x0 = load_bytes(src + at(s, v), mask[v]);
            const __m512d y0 = step<false>(backward, x0, x[v], y[v]);
            store_byte(dst + at(s, v), _mm512_add_pd(_mm512_maskz_loadu_pd(mask[v], sum(s, v)), y0),
                       mask[v]);
            shift(x[v], y[v], x0, y0);
        }
}

} // namespace

void iir_filter_lanes_avx512(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                             int lanes, double* causal, const double* anticausal, double* scratch)
{
    const Terms forward = terms_of(c.n_causal, c.d_causal);
    const Terms backward = terms_of(c.n_anticausal, c.d_anticausal);
    for (int first = 0; first < lanes; first += kGroupLanes) {
        const int count = std::min(kGroupLanes, lanes - first);
        if (count == kGroupLanes)
            group_runs(forward, backward, src, dst, steps, lanes, first, count,
                       group_sums(scratch, causal, lanes, first), kGroupLanes, anticausal);
        else
            group_runs(forward, backward, src, dst, steps, lanes, first, count, causal + first,
                       lanes, anticausal);
    }
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

// clang-format off
VELMORA_TARGET_BEGIN(avx2)
// clang-format on
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

// Sixteen lanes a group here too: four chains of four doubles.
constexpr int kChains = 4;
static_assert(4 * kChains == kGroupLanes);

struct QuadTerms {
    __m256d n[5], d[5];
};

QuadTerms quad_terms_of(const std::array<double, 5>& n, const std::array<double, 5>& d)
{
    QuadTerms t;
    for (int i = 0; i < 5; ++i) {
        t.n[i] = _mm256_set1_pd(n[i]);
        t.d[i] = _mm256_set1_pd(d[i]);
    }
    return t;
}

// Four lanes' bytes, or the first `count` of them (the rest 0).
template <bool Whole> inline __m256d load_quad_bytes(const BYTE* p, int count)
{
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, p, Whole ? 4 : std::size_t(count));
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(bytes))));
}

inline __m256i quad_mask(int count)
{
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_setr_epi64x(0, 1, 2, 3));
}

inline __m256d quad_term(const QuadTerms& k, int t, const __m256d x[4], const __m256d y[4])
{
    return _mm256_sub_pd(_mm256_mul_pd(k.n[t], x[t - 1]), _mm256_mul_pd(k.d[t], y[t - 1]));
}

// The step of step() above in four lanes.
template <bool Own>
inline __m256d quad_step(const QuadTerms& k, __m256d x0, const __m256d x[4], const __m256d y[4])
{
    __m256d sum = Own ? _mm256_add_pd(_mm256_mul_pd(k.n[0], x0), quad_term(k, 1, x, y))
                      : quad_term(k, 1, x, y);
    for (int t = 2; t <= 4; ++t)
        sum = _mm256_add_pd(sum, quad_term(k, t, x, y));
    return sum;
}

inline void quad_shift(__m256d x[4], __m256d y[4], __m256d x0, __m256d y0)
{
    x[3] = x[2], x[2] = x[1], x[1] = x[0], x[0] = x0;
    y[3] = y[2], y[2] = y[1], y[1] = y[0], y[0] = y0;
}

// The first `count` lanes' bytes (1 .. 4).
inline void store_quad_bytes(BYTE* p, __m256d v, int count)
{
    v = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255));
    const __m128i words = _mm256_cvttpd_epi32(v);
    const __m128i bytes = _mm_shuffle_epi8(
        words, _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const std::uint32_t packed = std::uint32_t(_mm_cvtsi128_si32(bytes));
    std::memcpy(p, &packed, std::size_t(count));
}

// The bytes of a whole group's sums, chain after chain. Truncated towards zero, a sum at or
// below 0 gives at most 0 and one at or above 255 at least 255, and the saturating packs take
// those to 0 and 255: the clamped bytes, as the sums stay far inside the 32-bit range.
inline void store_group_bytes(BYTE* p, const __m256d sums[kChains])
{
    static_assert(kChains == 4);
    const __m128i low = _mm_packs_epi32(_mm256_cvttpd_epi32(sums[0]), _mm256_cvttpd_epi32(sums[1]));
    const __m128i high =
        _mm_packs_epi32(_mm256_cvttpd_epi32(sums[2]), _mm256_cvttpd_epi32(sums[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
}

// Both runs over the chains of the last group, from `first`: `chains` of them, the last
// holding `last` lanes (1 .. 4), the others four.
void quad_group_runs(const QuadTerms& forward, const QuadTerms& backward, const BYTE* src,
                     BYTE* dst, int steps, std::ptrdiff_t lanes, int first, int chains, int last,
                     double* causal, const double* anticausal)
{
    int count[kChains];
    __m256i mask[kChains];
    for (int v = 0; v < kChains; ++v) {
        count[v] = v < chains - 1 ? 4 : last;
        mask[v] = quad_mask(count[v]);
    }
    __m256d x[kChains][4], y[kChains][4];
    for (int v = 0; v < chains; ++v)
        for (int t = 0; t < 4; ++t) {
            const std::ptrdiff_t at = std::ptrdiff_t(3 - t) * lanes + first + 4 * v;
            x[v][t] = load_quad_bytes<false>(src + at, count[v]);
            y[v][t] = _mm256_maskload_pd(causal + at, mask[v]);
        }
    for (int s = 4; s < steps; ++s)
        for (int v = 0; v < chains; ++v) {
            const std::ptrdiff_t at = std::ptrdiff_t(s) * lanes + first + 4 * v;
            const __m256d x0 = load_quad_bytes<false>(src + at, count[v]);
            const __m256d y0 = quad_step<true>(forward, x0, x[v], y[v]);
            _mm256_maskstore_pd(causal + at, mask[v], y0);
            quad_shift(x[v], y[v], x0, y0);
        }

    __m256d sums[kChains];
    for (int s = steps - 1; s >= steps - 4; --s) {
        for (int v = 0; v < chains; ++v) {
            const std::ptrdiff_t at = std::ptrdiff_t(s) * lanes + first + 4 * v;
            sums[v] = _mm256_add_pd(_mm256_maskload_pd(causal + at, mask[v]),
                                    _mm256_maskload_pd(anticausal + at, mask[v]));
        }
        for (int v = 0; v < chains; ++v)
            store_quad_bytes(dst + std::ptrdiff_t(s) * lanes + first + 4 * v, sums[v], count[v]);
    }
    for (int v = 0; v < chains; ++v)
        for (int t = 0; t < 4; ++t) {
            const std::ptrdiff_t at = std::ptrdiff_t(steps - 4 + t) * lanes + first + 4 * v;
            x[v][t] = load_quad_bytes<false>(src + at, count[v]);
            y[v][t] = _mm256_maskload_pd(anticausal + at, mask[v]);
        }
    for (int s = steps - 5; s >= 0; --s) {
        for (int v = 0; v < chains; ++v) {
            const std::ptrdiff_t at = std::ptrdiff_t(s) * lanes + first + 4 * v;
            const __m256d x0 = load_quad_bytes<false>(src + at, count[v]);
            const __m256d y0 = quad_step<false>(backward, x0, x[v], y[v]);
            sums[v] = _mm256_add_pd(_mm256_maskload_pd(causal + at, mask[v]), y0);
            quad_shift(x[v], y[v], x0, y0);
        }
        for (int v = 0; v < chains; ++v)
            store_quad_bytes(dst + std::ptrdiff_t(s) * lanes + first + 4 * v, sums[v], count[v]);
    }
}

// The steps kept of each history, a power of two above the four a step reads.
constexpr int kKept = 8;

// The history of a whole group's chains: sixteen vector registers cannot hold four chains'
// four samples and four sums, so each step's samples (and, going backwards, its sums) go to a
// small ring by step number; only the latest sum of each chain, which the next step needs
// first, stays in a register. Going forwards, the sums further back are read from `sums`.
struct QuadHistory {
    alignas(32) double x[kKept][kGroupLanes];
    alignas(32) double y[kKept][kGroupLanes];
};

// The ring's place of step s.
inline double* kept(double (&ring)[kKept][kGroupLanes], int s)
{
    return ring[s & (kKept - 1)];
}

// Both runs over the four chains of a whole group of lanes from `first`, its causal sums at
// `sums` (from group_sums).
void quad_whole_group_runs(const QuadTerms& forward, const QuadTerms& backward, const BYTE* src,
                           BYTE* dst, int steps, std::ptrdiff_t lanes, int first, double* sums,
                           const double* anticausal)
{
    QuadHistory h;
    src += first, dst += first, anticausal += first;
    __m256d y1[kChains], x[4], y[4], out[kChains];
    for (int s = 0; s < 4; ++s)
        for (int v = 0; v < kChains; ++v)
            _mm256_store_pd(kept(h.x, s) + 4 * v,
                            load_quad_bytes<true>(src + s * lanes + 4 * v, 4));
    for (int v = 0; v < kChains; ++v)
        y1[v] = _mm256_loadu_pd(sums + 3 * kGroupLanes + 4 * v);
    for (int s = 4; s < steps; ++s) {
        const double* at = sums + s * kGroupLanes;
        for (int v = 0; v < kChains; ++v) {
            const __m256d x0 = load_quad_bytes<true>(src + s * lanes + 4 * v, 4);
            _mm256_store_pd(kept(h.x, s) + 4 * v, x0);
            for (int t = 1; t <= 4; ++t)
                x[t - 1] = _mm256_load_pd(kept(h.x, s - t) + 4 * v);
            y[0] = y1[v];
            for (int t = 2; t <= 4; ++t)
                y[t - 1] = _mm256_loadu_pd(at - t * kGroupLanes + 4 * v);
            y1[v] = quad_step<true>(forward, x0, x, y);
            _mm256_storeu_pd(sums + s * kGroupLanes + 4 * v, y1[v]);
        }
    }

    for (int s = steps - 4; s < steps; ++s)
        for (int v = 0; v < kChains; ++v) {
            _mm256_store_pd(kept(h.x, s) + 4 * v,
                            load_quad_bytes<true>(src + s * lanes + 4 * v, 4));
            _mm256_store_pd(kept(h.y, s) + 4 * v, _mm256_loadu_pd(anticausal + s * lanes + 4 * v));
        }
    for (int v = 0; v < kChains; ++v)
        y1[v] = _mm256_load_pd(kept(h.y, steps - 4) + 4 * v);
    for (int s = steps - 1; s >= steps - 4; --s) {
        for (int v = 0; v < kChains; ++v)
            out[v] = _mm256_add_pd(_mm256_loadu_pd(sums + s * kGroupLanes + 4 * v),
                                   _mm256_load_pd(kept(h.y, s) + 4 * v));
        store_group_bytes(dst + s * lanes, out);
    }
    for (int s = steps - 5; s >= 0; --s) {
        for (int v = 0; v < kChains; ++v) {
            _mm256_store_pd(kept(h.x, s) + 4 * v,
                            load_quad_bytes<true>(src + s * lanes + 4 * v, 4));
            for (int t = 1; t <= 4; ++t)
                x[t - 1] = _mm256_load_pd(kept(h.x, s + t) + 4 * v);
            y[0] = y1[v];
            for (int t = 2; t <= 4; ++t)
                y[t - 1] = _mm256_load_pd(kept(h.y, s + t) + 4 * v);
            y1[v] = quad_step<false>(backward, _mm256_setzero_pd(), x, y);
            _mm256_store_pd(kept(h.y, s) + 4 * v, y1[v]);
            out[v] = _mm256_add_pd(_mm256_loadu_pd(sums + s * kGroupLanes + 4 * v), y1[v]);
        }
        store_group_bytes(dst + s * lanes, out);
    }
}

} // namespace

void iir_filter_lanes_avx2(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                           int lanes, double* causal, const double* anticausal, double* scratch)
{
    const QuadTerms forward = quad_terms_of(c.n_causal, c.d_causal);
    const QuadTerms backward = quad_terms_of(c.n_anticausal, c.d_anticausal);
    const int whole = lanes / kGroupLanes * kGroupLanes;
    for (int first = 0; first < whole; first += kGroupLanes)
        quad_whole_group_runs(forward, backward, src, dst, steps, lanes, first,
                              group_sums(scratch, causal, lanes, first), anticausal);
    if (whole < lanes) {
        const int rest = lanes - whole;
        quad_group_runs(forward, backward, src, dst, steps, lanes, whole, (rest + 3) / 4,
                        rest - (rest - 1) / 4 * 4, causal, anticausal);
    }
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#else

void iir_filter_lanes_avx512(const IirCoefficients&, const BYTE*, BYTE*, int, int, double*,
                             const double*, double*)
{
}

void iir_filter_lanes_avx2(const IirCoefficients&, const BYTE*, BYTE*, int, int, double*,
                           const double*, double*)
{
}

#endif
