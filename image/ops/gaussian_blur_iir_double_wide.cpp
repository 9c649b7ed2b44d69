#include "image/ops/gaussian_blur_iir_double_wide.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/ops/gaussian_blur_vectors.h"
#include "platform/processor_features.h"
#include "platform/target_region.h"

bool iir_double_wide_chosen()
{
    return blur_vectors_enabled() && iir_wide_vectors_enabled() && ProcessorHasAvx512BwDq() &&
           ProcessorHasAvx512Vl();
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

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

// Sixteen lanes a group: two chains of eight doubles, which hide each other's latency.
constexpr int kGroupLanes = 16;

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
// for t >= 1 are the sample and the sum t steps back (x[t - 1] and y[t - 1]).
inline __m512d step(const Terms& k, __m512d x0, const __m512d x[4], const __m512d y[4])
{
    const __m512d zero = _mm512_setzero_pd();
    __m512d sum =
        _mm512_add_pd(zero, _mm512_sub_pd(_mm512_mul_pd(k.n[0], x0), _mm512_mul_pd(k.d[0], zero)));
    for (int t = 1; t <= 4; ++t)
        sum = _mm512_add_pd(
            sum, _mm512_sub_pd(_mm512_mul_pd(k.n[t], x[t - 1]), _mm512_mul_pd(k.d[t], y[t - 1])));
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

// Both runs over the group of lanes from `first`, `count` of them (1 .. 16).
void group_runs(const Terms& forward, const Terms& backward, const BYTE* src, BYTE* dst, int steps,
                std::ptrdiff_t lanes, int first, int count, double* causal,
                const double* anticausal)
{
    const __mmask8 mask[2] = {lanes_mask(count), lanes_mask(count - 8)};
    const auto at = [&](int s, int v) { return std::ptrdiff_t(s) * lanes + first + 8 * v; };
    __m512d x[2][4], y[2][4];
    for (int v = 0; v < 2; ++v)
        for (int t = 0; t < 4; ++t) {
            x[v][t] = load_bytes(src + at(3 - t, v), mask[v]);
            y[v][t] = _mm512_maskz_loadu_pd(mask[v], causal + at(3 - t, v));
        }
    for (int s = 4; s < steps; ++s)
        for (int v = 0; v < 2; ++v) {
            const __m512d x0 = load_bytes(src + at(s, v), mask[v]);
            const __m512d y0 = step(forward, x0, x[v], y[v]);
            _mm512_mask_storeu_pd(causal + at(s, v), mask[v], y0);
            shift(x[v], y[v], x0, y0);
        }

    for (int s = steps - 1; s >= steps - 4; --s)
        for (int v = 0; v < 2; ++v)
            store_byte(dst + at(s, v),
                       _mm512_add_pd(_mm512_maskz_loadu_pd(mask[v], causal + at(s, v)),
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
            const __m512d y0 = step(backward, x0, x[v], y[v]);
            store_byte(dst + at(s, v),
                       _mm512_add_pd(_mm512_maskz_loadu_pd(mask[v], causal + at(s, v)), y0),
                       mask[v]);
            shift(x[v], y[v], x0, y0);
        }
}

} // namespace

void iir_filter_lanes_wide(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps,
                           int lanes, double* causal, const double* anticausal)
{
    const Terms forward = terms_of(c.n_causal, c.d_causal);
    const Terms backward = terms_of(c.n_anticausal, c.d_anticausal);
    for (int first = 0; first < lanes; first += kGroupLanes)
        group_runs(forward, backward, src, dst, steps, lanes, first,
                   std::min(kGroupLanes, lanes - first), causal, anticausal);
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#else

void iir_filter_lanes_wide(const IirCoefficients&, const BYTE*, BYTE*, int, int, double*,
                           const double*)
{
}

#endif
