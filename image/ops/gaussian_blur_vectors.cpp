#include "image/ops/gaussian_blur_vectors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "image/ops/gaussian_blur_iir_wide.h"
#include "image/ops/gaussian_blur_rle_wide.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_BLUR_AVX2 1
#define AVX2 __attribute__((target("avx2")))
#define AVX2_FMA __attribute__((target("avx2,fma")))
// For the helpers that pick a line by its distance: GCC 12 at -O3 split their tails into
// out-of-line parts specialised for one distance and then folded the parts of different
// curve widths together as identical, so a wider curve read the line at distance 1 for
// every tap on one side. Kept inline, no such part exists.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#else
#define VELMORA_BLUR_AVX2 0
#endif

namespace {

std::atomic<bool> g_vectorsEnabled{true};
std::atomic<bool> g_wideVectorsEnabled{true};

} // namespace

bool blur_vectors_available()
{
#if VELMORA_BLUR_AVX2
    return ProcessorHasAvx2();
#else
    return false;
#endif
}

bool blur_vectors_enabled()
{
    return g_vectorsEnabled.load(std::memory_order_relaxed) && blur_vectors_available();
}

void set_blur_vectors_enabled(bool on)
{
    g_vectorsEnabled.store(on, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------
// Run-length method

bool rle_prepare_taps(const RleKernel& kernel, RleTaps* taps)
{
    const int half = kernel.half;
    taps->half = half;
    taps->curve.assign(std::size_t(half) + 1, 0);
    for (int i = 0; i <= half; ++i)
        taps->curve[i] = std::int16_t(kernel.curve(i));
    const long long divisor = kernel.divisor;
    taps->divisor = int(divisor);
    taps->top = kernel.curve(half) ? half : half - 1;
    taps->pairWeights.assign(std::size_t(taps->top) / 2 + 1, 0);
    for (int m = 0; 2 * m <= taps->top; ++m) {
        const int low = kernel.curve(2 * m);
        const int high = 2 * m + 1 <= taps->top ? kernel.curve(2 * m + 1) : 0;
        taps->pairWeights[m] = std::int32_t(std::uint32_t(low) | (std::uint32_t(high) << 16));
    }
    // The largest sum: every tap (the last one included) on 255, plus the rounding half.
    const long long most = divisor / 2 + 255 * (divisor + kernel.curve(half));
    if (divisor <= 0 || most + divisor >= (1LL << 24) || kernel.curve(0) > 0x7fff)
        return false;
    // The float product is monotonic in the sum, so it gives every quotient right when it
    // gives the first and the last sum of each quotient right. The reciprocal is rounded up,
    // so that no multiple of the divisor falls below its quotient.
    float reciprocal = 1.0f / float(divisor);
    if (double(reciprocal) * double(divisor) < 1.0)
        reciprocal = std::nextafter(reciprocal, 1.0f);
    taps->reciprocal = reciprocal;
    const auto quotient = [&](long long sum) { return int(float(sum) * reciprocal); };
    bool exact = true;
    for (long long q = 0; q * divisor <= most && exact; ++q) {
        const long long first = q * divisor;
        const long long last = std::min(first + divisor - 1, most);
        exact = quotient(first) == q && quotient(last) == q;
    }
    taps->byReciprocal = exact;
    return true;
}

namespace {

void rle_convolve_plain(const RleTaps& taps, const BYTE* const* lines, const BYTE* full, BYTE* out,
                        int begin, int count)
{
    const int half = taps.half;
    const std::int16_t* curve = taps.curve.data();
    const BYTE* const* at = lines + half;
    const int divisor = taps.divisor;
    for (int j = begin; j < count; ++j) {
        int sum = divisor / 2 + curve[0] * at[0][j];
        for (int k = 1; k < half; ++k)
            sum += curve[k] * (at[k][j] + at[-k][j]);
        int outer = at[-half][j];
        if (full && full[j])
            outer += at[half][j];
        sum += curve[half] * outer;
        out[j] = BYTE(std::min(sum / divisor, 255));
    }
}

#if VELMORA_BLUR_AVX2

AVX2 inline __m256i rle_quotient(__m256i sum, __m256 reciprocal)
{
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), reciprocal));
}

AVX2 inline __m256i rle_divide(__m256i sum, __m256 divisor)
{
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sum), divisor));
}

struct RleQuotient {
    __m256i rounding;
    __m256 reciprocal;
    __m256 divisor;
    bool byReciprocal;
};

AVX2 inline __m256i rle_quotient_of(const RleQuotient& q, __m256i sum)
{
    return q.byReciprocal ? rle_quotient(sum, q.reciprocal) : rle_divide(sum, q.divisor);
}

// The sums at one distance for 32 outputs, split into even and odd bytes in 16-bit lanes
// (a mask and a shift, which leave the shuffle unit free for the pairing below).
struct RleEvenOdd {
    __m256i even;
    __m256i odd;
};

// The sums of a chunk of 32 outputs, its even and odd bytes each in a low and a high half.
struct RleSums {
    __m256i evenLow, evenHigh, oddLow, oddHigh;
};

// Adds two distances' pair sums, weighted alike, to a chunk's sums.
AVX2_INLINE void rle_add_pair(RleSums& sums, const RleEvenOdd& a, const RleEvenOdd& b, __m256i w)
{
    sums.evenLow = _mm256_add_epi32(sums.evenLow,
                                    _mm256_madd_epi16(_mm256_unpacklo_epi16(a.even, b.even), w));
    sums.evenHigh = _mm256_add_epi32(sums.evenHigh,
                                     _mm256_madd_epi16(_mm256_unpackhi_epi16(a.even, b.even), w));
    sums.oddLow = _mm256_add_epi32(sums.oddLow,
                                   _mm256_madd_epi16(_mm256_unpacklo_epi16(a.odd, b.odd), w));
    sums.oddHigh = _mm256_add_epi32(sums.oddHigh,
                                    _mm256_madd_epi16(_mm256_unpackhi_epi16(a.odd, b.odd), w));
}

AVX2 inline __m256i load32(const BYTE* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

AVX2 inline RleEvenOdd rle_split_sum(__m256i a, __m256i b)
{
    const __m256i low = _mm256_set1_epi16(0x00FF);
    return {_mm256_add_epi16(_mm256_and_si256(a, low), _mm256_and_si256(b, low)),
            _mm256_add_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8))};
}

// The sums at distance k for outputs j .. j + 31 of a curve whose sums run to u_Top.
template <int Top, bool Outer>
AVX2_INLINE RleEvenOdd rle_sum32(const BYTE* const* at, const BYTE* full, int k, int j)
{
    if (k == 0) {
        const __m256i middle = load32(at[0] + j);
        return {_mm256_and_si256(middle, _mm256_set1_epi16(0x00FF)), _mm256_srli_epi16(middle, 8)};
    }
    if (k > Top)
        return {_mm256_setzero_si256(), _mm256_setzero_si256()};
    if (Outer && k == Top)
        return rle_split_sum(load32(at[-Top] + j),
                             full ? _mm256_and_si256(load32(at[Top] + j), load32(full + j))
                                  : _mm256_setzero_si256());
    return rle_split_sum(load32(at[k] + j), load32(at[-k] + j));
}

template <bool Clamp> AVX2 inline __m256i rle_byte_quotient(const RleQuotient& q, __m256i sum)
{
    const __m256i value = rle_quotient_of(q, sum);
    return Clamp ? _mm256_min_epi32(value, _mm256_set1_epi32(255)) : value;
}

// 32 outputs at a time, for a curve whose sums run to u_Top (Outer: u_Top is the outer pair).
// Returns how many outputs it made. Pairing the sums of even bytes, and of odd ones, puts
// bytes 0, 2, 4, 6 | 16 .. 22 (and 8 .. 14 | 24 .. 30) in the 32-bit sums; the odd bytes'
// quotients shifted into the second byte and packed to words restore the order.
template <int Top, bool Outer>
AVX2 int rle_chunks(const BYTE* const* at, const BYTE* full, const std::int32_t* weights,
                    const RleQuotient& q, BYTE* out, int count)
{
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        RleSums sums{q.rounding, q.rounding, q.rounding, q.rounding};
#pragma GCC unroll 64
        for (int k = 0; k <= Top; k += 2) {
            const RleEvenOdd a = rle_sum32<Top, Outer>(at, full, k, j);
            const RleEvenOdd b = rle_sum32<Top, Outer>(at, full, k + 1, j);
            rle_add_pair(sums, a, b, _mm256_set1_epi32(weights[k / 2]));
        }
        // Only the outer tap can lift a quotient above 255.
        const __m256i low =
            _mm256_or_si256(rle_byte_quotient<Outer>(q, sums.evenLow),
                            _mm256_slli_epi32(rle_byte_quotient<Outer>(q, sums.oddLow), 8));
        const __m256i high =
            _mm256_or_si256(rle_byte_quotient<Outer>(q, sums.evenHigh),
                            _mm256_slli_epi32(rle_byte_quotient<Outer>(q, sums.oddHigh), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_packus_epi32(low, high));
    }
    return j;
}

// Curves wider than the fixed forms: the same steps as rle_chunks, 32 outputs at a time, the
// distance in a loop and the weights read from memory as they are needed.
AVX2 int rle_chunks_wide(const BYTE* const* at, int top, bool outer, const BYTE* full,
                         const std::int32_t* weights, const RleQuotient& q, BYTE* out, int count)
{
    const __m256i low = _mm256_set1_epi16(0x00FF);
    // The distances whose two lines are both taken whole, in pairs from distance 1.
    const int inner = outer ? top - 1 : top;
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        RleSums sums{q.rounding, q.rounding, q.rounding, q.rounding};
        for (int k = 0; k <= top; k += 2) {
            RleEvenOdd a, b;
            if (k == 0) {
                const __m256i middle = load32(at[0] + j);
                a = {_mm256_and_si256(middle, low), _mm256_srli_epi16(middle, 8)};
            } else if (k <= inner) {
                a = rle_split_sum(load32(at[k] + j), load32(at[-k] + j));
            } else {
                a = rle_split_sum(load32(at[-top] + j),
                                  full ? _mm256_and_si256(load32(at[top] + j), load32(full + j))
                                       : _mm256_setzero_si256());
            }
            if (k + 1 <= inner)
                b = rle_split_sum(load32(at[k + 1] + j), load32(at[-k - 1] + j));
            else if (k + 1 == top)
                b = rle_split_sum(load32(at[-top] + j),
                                  full ? _mm256_and_si256(load32(at[top] + j), load32(full + j))
                                       : _mm256_setzero_si256());
            else
                b = {_mm256_setzero_si256(), _mm256_setzero_si256()};
            rle_add_pair(sums, a, b, _mm256_set1_epi32(weights[k / 2]));
        }
        __m256i values[4] = {rle_quotient_of(q, sums.evenLow), rle_quotient_of(q, sums.oddLow),
                             rle_quotient_of(q, sums.evenHigh), rle_quotient_of(q, sums.oddHigh)};
        if (outer) // only the outer tap can lift a quotient above 255
            for (__m256i& v : values)
                v = _mm256_min_epi32(v, _mm256_set1_epi32(255));
        const __m256i lowBytes = _mm256_or_si256(values[0], _mm256_slli_epi32(values[1], 8));
        const __m256i highBytes = _mm256_or_si256(values[2], _mm256_slli_epi32(values[3], 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_packus_epi32(lowBytes, highBytes));
    }
    return j;
}

// The taps at equal distances on both sides are added first (the curve is symmetric), then
// pairs of those sums are multiplied by pairs of weights and added into 32-bit sums.
AVX2 void rle_convolve_avx2(const RleTaps& taps, const BYTE* const* lines, const BYTE* full,
                            BYTE* out, int count)
{
    const int half = taps.half;
    const BYTE* const* at = lines + half;
    const int top = taps.top;
    const std::int32_t* weights = taps.pairWeights.data();
    const RleQuotient q{_mm256_set1_epi32(taps.divisor / 2), _mm256_set1_ps(taps.reciprocal),
                        _mm256_set1_ps(float(taps.divisor)), taps.byReciprocal};
    const bool outer = top == half;
    int done;
    switch (top * 2 + outer) {
#define VELMORA_RLE_TOP(n)                                                                         \
    case 2 * n:                                                                                    \
        done = rle_chunks<n, false>(at, full, weights, q, out, count);                             \
        break;                                                                                     \
    case 2 * n + 1:                                                                                \
        done = rle_chunks<n, true>(at, full, weights, q, out, count);                              \
        break;
        VELMORA_RLE_TOP(1)
        VELMORA_RLE_TOP(2)
        VELMORA_RLE_TOP(3)
        VELMORA_RLE_TOP(4)
        VELMORA_RLE_TOP(5)
        VELMORA_RLE_TOP(6)
        VELMORA_RLE_TOP(7)
        VELMORA_RLE_TOP(8)
        VELMORA_RLE_TOP(9)
        VELMORA_RLE_TOP(10)
        VELMORA_RLE_TOP(11)
        VELMORA_RLE_TOP(12)
        VELMORA_RLE_TOP(13)
        VELMORA_RLE_TOP(14)
        VELMORA_RLE_TOP(15)
        VELMORA_RLE_TOP(16)
#undef VELMORA_RLE_TOP
    default:
        done = rle_chunks_wide(at, top, outer, full, weights, q, out, count);
    }
    rle_convolve_plain(taps, lines, full, out, done, count);
}

#endif

} // namespace

void rle_convolve_taps(const RleTaps& taps, const BYTE* const* lines, const BYTE* full, BYTE* out,
                       int count, const BYTE* ahead)
{
#if VELMORA_BLUR_AVX2
    if (blur_vectors_enabled()) {
        if (rle_wide_enabled() && rle_wide_suits(taps))
            rle_convolve_wide(taps, lines, full, out, count, ahead);
        else
            rle_convolve_avx2(taps, lines, full, out, count);
        return;
    }
#endif
    rle_convolve_plain(taps, lines, full, out, 0, count);
}

// ---------------------------------------------------------------------------------------
// Alpha premultiplication

#if VELMORA_BLUR_AVX2
namespace {

// (x + (x >> 8)) >> 8 with x = c * a + 128 for 16 colour bytes and their alphas.
AVX2 inline __m256i premultiplied16(__m256i colour, __m256i alpha)
{
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(colour, alpha), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Eight pixels at a time: each alpha spread over its pixel's bytes, the products rounded in
// 16-bit lanes, the alpha bytes kept.
AVX2 int premultiply_four_avx2(BYTE* line, int n)
{
    const __m256i spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        BYTE* p = line + std::size_t(i) * 4;
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i alphas = _mm256_shuffle_epi8(pixels, spread);
        const __m256i low =
            premultiplied16(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(alphas, zero));
        const __m256i high =
            premultiplied16(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(alphas, zero));
        const __m256i result =
            _mm256_blendv_epi8(_mm256_packus_epi16(low, high), pixels, alphaBytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), result);
    }
    return i;
}

} // namespace
#endif

int blur_premultiply_four_vectors(BYTE* line, int n)
{
#if VELMORA_BLUR_AVX2
    if (blur_vectors_enabled())
        return premultiply_four_avx2(line, n);
#endif
    return 0;
}

// ---------------------------------------------------------------------------------------
// Recursive method

IirSingle iir_single_coefficients(const IirCoefficients& c)
{
    IirSingle s{};
    for (int i = 0; i < 4; ++i)
        s.n[i] = float(c.n_causal[i]);
    for (int i = 1; i <= 4; ++i) {
        s.d[i] = float(c.d_causal[i]);
        s.a[i] = float(c.n_anticausal[i]);
    }
    double sumN = 0, sumNa = 0, sumD = 0;
    for (int i = 0; i <= 4; ++i) {
        sumN += c.n_causal[i];
        sumNa += c.n_anticausal[i];
        sumD += c.d_causal[i];
    }
    s.causalGain = float(sumN / (1 + sumD));
    s.anticausalGain = float(sumNa / (1 + sumD));
    return s;
}

bool iir_single_suits(double sigma)
{
    return sigma > 0 && sigma <= 2.75;
}

namespace {

// Rows of a row pass go eight to a vector, kRowSets vectors side by side.
constexpr int kRowSets = 2;

// The sums of one step, term by term, each term fused into the sum (one rounding a term); the
// vector forms take the same terms in the same order.
inline float causal_step(const IirSingle& c, float x0, float x1, float x2, float x3, float y1,
                         float y2, float y3, float y4)
{
    float y = c.n[0] * x0;
    y = std::fma(c.n[1], x1, y);
    y = std::fma(c.n[2], x2, y);
    y = std::fma(c.n[3], x3, y);
    y = std::fma(-c.d[4], y4, y);
    y = std::fma(-c.d[3], y3, y);
    y = std::fma(-c.d[2], y2, y);
    return std::fma(-c.d[1], y1, y);
}

inline float anticausal_step(const IirSingle& c, float x1, float x2, float x3, float x4, float y1,
                             float y2, float y3, float y4)
{
    float y = c.a[1] * x1;
    y = std::fma(c.a[2], x2, y);
    y = std::fma(c.a[3], x3, y);
    y = std::fma(c.a[4], x4, y);
    y = std::fma(-c.d[4], y4, y);
    y = std::fma(-c.d[3], y3, y);
    y = std::fma(-c.d[2], y2, y);
    return std::fma(-c.d[1], y1, y);
}

inline BYTE to_byte(float v)
{
    return v <= 0 ? 0 : (v >= 255 ? 255 : BYTE(v));
}

// One line in place; at(s) is the byte of step s. `causal` holds `steps` floats.
template <class At> void iir_line_plain(const IirSingle& c, At&& at, int steps, float* causal)
{
    const float first = at(0);
    float x1 = first, x2 = first, x3 = first;
    float y1 = first * c.causalGain, y2 = y1, y3 = y1, y4 = y1;
    for (int s = 0; s < steps; ++s) {
        const float x0 = at(s);
        const float y = causal_step(c, x0, x1, x2, x3, y1, y2, y3, y4);
        causal[s] = y;
        x3 = x2, x2 = x1, x1 = x0;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
    }
    const float last = at(steps - 1);
    x1 = x2 = x3 = last;
    float x4 = last;
    y1 = last * c.anticausalGain, y2 = y1, y3 = y1, y4 = y1;
    for (int s = steps - 1; s >= 0; --s) {
        const float y = anticausal_step(c, x1, x2, x3, x4, y1, y2, y3, y4);
        const float x0 = at(s);
        at(s) = to_byte(causal[s] + y);
        x4 = x3, x3 = x2, x2 = x1, x1 = x0;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
    }
}

void iir_columns_plain(const IirSingle& c, BYTE* const* rows, int steps, int first, int count,
                       float* scratch)
{
    for (int lane = first; lane < first + count; ++lane)
        iir_line_plain(
            c, [&](int s) -> BYTE& { return rows[s][lane]; }, steps, scratch);
}

void iir_rows_plain(const IirSingle& c, BYTE* const* rows, int count, int n, int bytes,
                    float* scratch)
{
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < bytes; ++k) {
            BYTE* line = rows[i] + k;
            iir_line_plain(
                c, [&](int s) -> BYTE& { return line[std::size_t(s) * bytes]; }, n, scratch);
        }
}

#if VELMORA_BLUR_AVX2

struct IirVectors {
    __m256 n0, n1, n2, n3, d1, d2, d3, d4, a1, a2, a3, a4, causalGain, anticausalGain;
};

AVX2_FMA inline IirVectors iir_vectors(const IirSingle& c)
{
    return {_mm256_set1_ps(c.n[0]),       _mm256_set1_ps(c.n[1]),          _mm256_set1_ps(c.n[2]),
            _mm256_set1_ps(c.n[3]),       _mm256_set1_ps(c.d[1]),          _mm256_set1_ps(c.d[2]),
            _mm256_set1_ps(c.d[3]),       _mm256_set1_ps(c.d[4]),          _mm256_set1_ps(c.a[1]),
            _mm256_set1_ps(c.a[2]),       _mm256_set1_ps(c.a[3]),          _mm256_set1_ps(c.a[4]),
            _mm256_set1_ps(c.causalGain), _mm256_set1_ps(c.anticausalGain)};
}

AVX2_FMA inline __m256 causal_step8(const IirVectors& v, __m256 x0, __m256 x1, __m256 x2, __m256 x3,
                                    __m256 y1, __m256 y2, __m256 y3, __m256 y4)
{
    __m256 y = _mm256_mul_ps(v.n0, x0);
    y = _mm256_fmadd_ps(v.n1, x1, y);
    y = _mm256_fmadd_ps(v.n2, x2, y);
    y = _mm256_fmadd_ps(v.n3, x3, y);
    y = _mm256_fnmadd_ps(v.d4, y4, y);
    y = _mm256_fnmadd_ps(v.d3, y3, y);
    y = _mm256_fnmadd_ps(v.d2, y2, y);
    return _mm256_fnmadd_ps(v.d1, y1, y);
}

AVX2_FMA inline __m256 anticausal_step8(const IirVectors& v, __m256 x1, __m256 x2, __m256 x3,
                                        __m256 x4, __m256 y1, __m256 y2, __m256 y3, __m256 y4)
{
    __m256 y = _mm256_mul_ps(v.a1, x1);
    y = _mm256_fmadd_ps(v.a2, x2, y);
    y = _mm256_fmadd_ps(v.a3, x3, y);
    y = _mm256_fmadd_ps(v.a4, x4, y);
    y = _mm256_fnmadd_ps(v.d4, y4, y);
    y = _mm256_fnmadd_ps(v.d3, y3, y);
    y = _mm256_fnmadd_ps(v.d2, y2, y);
    return _mm256_fnmadd_ps(v.d1, y1, y);
}

// to_byte on eight lanes, as 32-bit integers.
AVX2_FMA inline __m256i to_ints8(__m256 v)
{
    const __m256 clamped =
        _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(clamped);
}

AVX2_FMA inline __m256 widen8(__m128i bytes)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

AVX2_FMA inline void load16(const BYTE* p, __m256& low, __m256& high)
{
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    low = widen8(raw);
    high = widen8(_mm_srli_si128(raw, 8));
}

constexpr int kFetchAhead = 40;

// Sixteen lanes at a time, as two chains of eight so that one hides the other's latency.
AVX2_FMA void iir_columns_avx2(const IirSingle& c, BYTE* const* rows, int steps, int first,
                               int groups, float* scratch)
{
    const IirVectors v = iir_vectors(c);
    for (int g = 0; g < groups; ++g) {
        const int lane = first + 16 * g;
        __m256 ea, eb;
        load16(rows[0] + lane, ea, eb);
        __m256 x1a = ea, x2a = ea, x3a = ea, x1b = eb, x2b = eb, x3b = eb;
        __m256 y1a = _mm256_mul_ps(ea, v.causalGain), y2a = y1a, y3a = y1a, y4a = y1a;
        __m256 y1b = _mm256_mul_ps(eb, v.causalGain), y2b = y1b, y3b = y1b, y4b = y1b;
        for (int s = 0; s < steps; ++s) {
            // Rows lie pages apart, where the processor does not fetch ahead by itself.
            if (s + kFetchAhead < steps) {
                _mm_prefetch(reinterpret_cast<const char*>(rows[s + kFetchAhead] + lane),
                             _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(rows[s + kFetchAhead] + lane + 15),
                             _MM_HINT_T0);
            }
            __m256 x0a, x0b;
            load16(rows[s] + lane, x0a, x0b);
            const __m256 ya = causal_step8(v, x0a, x1a, x2a, x3a, y1a, y2a, y3a, y4a);
            const __m256 yb = causal_step8(v, x0b, x1b, x2b, x3b, y1b, y2b, y3b, y4b);
            _mm256_storeu_ps(scratch + 16 * std::size_t(s), ya);
            _mm256_storeu_ps(scratch + 16 * std::size_t(s) + 8, yb);
            x3a = x2a, x2a = x1a, x1a = x0a, x3b = x2b, x2b = x1b, x1b = x0b;
            y4a = y3a, y3a = y2a, y2a = y1a, y1a = ya, y4b = y3b, y3b = y2b, y2b = y1b, y1b = yb;
        }
        load16(rows[steps - 1] + lane, ea, eb);
        x1a = x2a = x3a = ea, x1b = x2b = x3b = eb;
        __m256 x4a = ea, x4b = eb;
        y1a = _mm256_mul_ps(ea, v.anticausalGain), y2a = y3a = y4a = y1a;
        y1b = _mm256_mul_ps(eb, v.anticausalGain), y2b = y3b = y4b = y1b;
        for (int s = steps - 1; s >= 0; --s) {
            const __m256 ya = anticausal_step8(v, x1a, x2a, x3a, x4a, y1a, y2a, y3a, y4a);
            const __m256 yb = anticausal_step8(v, x1b, x2b, x3b, x4b, y1b, y2b, y3b, y4b);
            __m256 x0a, x0b;
            load16(rows[s] + lane, x0a, x0b);
            const __m256i ia =
                to_ints8(_mm256_add_ps(_mm256_loadu_ps(scratch + 16 * std::size_t(s)), ya));
            const __m256i ib =
                to_ints8(_mm256_add_ps(_mm256_loadu_ps(scratch + 16 * std::size_t(s) + 8), yb));
            const __m128i wa =
                _mm_packs_epi32(_mm256_castsi256_si128(ia), _mm256_extracti128_si256(ia, 1));
            const __m128i wb =
                _mm_packs_epi32(_mm256_castsi256_si128(ib), _mm256_extracti128_si256(ib, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[s] + lane), _mm_packus_epi16(wa, wb));
            x4a = x3a, x3a = x2a, x2a = x1a, x1a = x0a, x4b = x3b, x3b = x2b, x2b = x1b, x1b = x0b;
            y4a = y3a, y3a = y2a, y2a = y1a, y1a = ya, y4b = y3b, y3b = y2b, y2b = y1b, y1b = yb;
        }
    }
}

// Eight bytes from each of eight rows, turned so that vector k holds byte k of every row.
AVX2_FMA inline void load_turned(const BYTE* const* rows, std::size_t at, __m256 x[8])
{
    __m128i a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[i] + at));
    const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]), t1 = _mm_unpacklo_epi8(a[2], a[3]);
    const __m128i t2 = _mm_unpacklo_epi8(a[4], a[5]), t3 = _mm_unpacklo_epi8(a[6], a[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2),
                          _mm_unpacklo_epi32(u1, u3), _mm_unpackhi_epi32(u1, u3)};
    for (int k = 0; k < 4; ++k) {
        x[2 * k] = widen8(v[k]);
        x[2 * k + 1] = widen8(_mm_srli_si128(v[k], 8));
    }
}

// The way back: vector k's lanes, as bytes, to byte k of each of the eight rows.
AVX2_FMA inline void store_turned(BYTE* const* rows, std::size_t at, const __m256 y[8])
{
    __m256i i[8];
    for (int k = 0; k < 8; ++k)
        i[k] = to_ints8(y[k]);
    // Lane half 0 holds rows 0-3, half 1 rows 4-7; dword k of a half is byte k's four rows.
    const __m256i b0 =
        _mm256_packus_epi16(_mm256_packs_epi32(i[0], i[1]), _mm256_packs_epi32(i[2], i[3]));
    const __m256i b1 =
        _mm256_packus_epi16(_mm256_packs_epi32(i[4], i[5]), _mm256_packs_epi32(i[6], i[7]));
    const __m256i turn = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                          4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i c0 = _mm256_shuffle_epi8(b0, turn);   // dword r: row r's bytes 0-3
    const __m256i c1 = _mm256_shuffle_epi8(b1, turn);   // dword r: row r's bytes 4-7
    const __m256i low = _mm256_unpacklo_epi32(c0, c1);  // rows 0, 1 | 4, 5
    const __m256i high = _mm256_unpackhi_epi32(c0, c1); // rows 2, 3 | 6, 7
    const __m128i parts[4] = {_mm256_castsi256_si128(low), _mm256_castsi256_si128(high),
                              _mm256_extracti128_si256(low, 1), _mm256_extracti128_si256(high, 1)};
    for (int p = 0; p < 4; ++p) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2 * p] + at), parts[p]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2 * p + 1] + at),
                         _mm_unpackhi_epi64(parts[p], parts[p]));
    }
}

// Byte `at` of each of the eight rows.
AVX2_FMA inline __m256 turned_at(const BYTE* const* rows, int at)
{
    return _mm256_setr_ps(rows[0][at], rows[1][at], rows[2][at], rows[3][at], rows[4][at],
                          rows[5][at], rows[6][at], rows[7][at]);
}

// S x 8 rows along, the lanes across them: step j is byte j of every row, and a
// channel's earlier steps lie `bytes` apart. x and y of every step are kept as floats, with
// four steps of edge history before the first pixel and after the last; the anti-causal run
// reads x back from there and puts its y in place of the causal one it has used. Sets of
// eight rows run side by side so that one hides the others' latency.
template <int S>
AVX2_FMA void iir_rows_avx2(const IirSingle& c, BYTE* const* rows, int n, int bytes, float* scratch)
{
    constexpr int kStep = 8 * S; // floats a step
    const IirVectors v = iir_vectors(c);
    const int length = n * bytes;
    const std::ptrdiff_t back = kStep * std::ptrdiff_t(bytes);
    float* xs = scratch + 4 * back;
    float* ys = xs + std::size_t(length + 8 * bytes) * kStep;
    // Blocks of eight steps; a short last block goes through a small copy.
    alignas(16) BYTE tail[8 * S][8];
    BYTE* tailRows[8 * S];
    for (int i = 0; i < 8 * S; ++i)
        tailRows[i] = tail[i];
    const int tailStart = length / 8 * 8;

    for (int set = 0; set < S; ++set)
        for (int k = 0; k < bytes; ++k) {
            const __m256 e = turned_at(rows + 8 * set, k);
            const __m256 y = _mm256_mul_ps(e, v.causalGain);
            for (int t = 1; t <= 4; ++t) {
                _mm256_storeu_ps(xs + kStep * k + 8 * set - t * back, e);
                _mm256_storeu_ps(ys + kStep * k + 8 * set - t * back, y);
            }
        }
    __m256 x[S][8];
    for (int j0 = 0; j0 < length; j0 += 8) {
        if (j0 < tailStart) {
            for (int set = 0; set < S; ++set)
                load_turned(rows + 8 * set, j0, x[set]);
        } else {
            std::memset(tail, 0, sizeof tail);
            for (int i = 0; i < 8 * S; ++i)
                std::memcpy(tail[i], rows[i] + j0, length - j0);
            for (int set = 0; set < S; ++set)
                load_turned(tailRows + 8 * set, 0, x[set]);
        }
        const int end = std::min(8, length - j0);
        for (int k = 0; k < end; ++k) {
#pragma GCC unroll 4
            for (int set = 0; set < S; ++set) {
                float* xp = xs + kStep * std::size_t(j0 + k) + 8 * set;
                float* yp = ys + kStep * std::size_t(j0 + k) + 8 * set;
                const __m256 y =
                    causal_step8(v, x[set][k], _mm256_loadu_ps(xp - back),
                                 _mm256_loadu_ps(xp - 2 * back), _mm256_loadu_ps(xp - 3 * back),
                                 _mm256_loadu_ps(yp - back), _mm256_loadu_ps(yp - 2 * back),
                                 _mm256_loadu_ps(yp - 3 * back), _mm256_loadu_ps(yp - 4 * back));
                _mm256_storeu_ps(xp, x[set][k]);
                _mm256_storeu_ps(yp, y);
            }
        }
    }

    for (int set = 0; set < S; ++set)
        for (int k = 0; k < bytes; ++k) {
            const int last = length - bytes + k;
            const __m256 e = turned_at(rows + 8 * set, last);
            const __m256 y = _mm256_mul_ps(e, v.anticausalGain);
            for (int t = 1; t <= 4; ++t) {
                _mm256_storeu_ps(xs + kStep * std::size_t(last) + 8 * set + t * back, e);
                _mm256_storeu_ps(ys + kStep * std::size_t(last) + 8 * set + t * back, y);
            }
        }
    __m256 out[S][8];
    for (int j0 = (length - 1) / 8 * 8; j0 >= 0; j0 -= 8) {
        const int end = std::min(8, length - j0);
        for (int set = 0; set < S; ++set)
            for (int k = 0; k < 8; ++k)
                out[set][k] = _mm256_setzero_ps();
        for (int k = end - 1; k >= 0; --k) {
#pragma GCC unroll 4
            for (int set = 0; set < S; ++set) {
                const float* xp = xs + kStep * std::size_t(j0 + k) + 8 * set;
                float* yp = ys + kStep * std::size_t(j0 + k) + 8 * set;
                const __m256 y = anticausal_step8(
                    v, _mm256_loadu_ps(xp + back), _mm256_loadu_ps(xp + 2 * back),
                    _mm256_loadu_ps(xp + 3 * back), _mm256_loadu_ps(xp + 4 * back),
                    _mm256_loadu_ps(yp + back), _mm256_loadu_ps(yp + 2 * back),
                    _mm256_loadu_ps(yp + 3 * back), _mm256_loadu_ps(yp + 4 * back));
                out[set][k] = _mm256_add_ps(_mm256_loadu_ps(yp), y);
                _mm256_storeu_ps(yp, y);
            }
        }
        if (j0 < tailStart) {
            for (int set = 0; set < S; ++set)
                store_turned(rows + 8 * set, j0, out[set]);
        } else {
            for (int set = 0; set < S; ++set)
                store_turned(tailRows + 8 * set, 0, out[set]);
            for (int i = 0; i < 8 * S; ++i)
                std::memcpy(rows[i] + j0, tail[i], length - j0);
        }
    }
}

#endif

} // namespace

bool iir_wide_vectors_available()
{
    return ProcessorHasAvx512Bw() && ProcessorHasAvx2Fma();
}

bool iir_wide_vectors_enabled()
{
    return g_wideVectorsEnabled.load(std::memory_order_relaxed);
}

void set_iir_wide_vectors_enabled(bool on)
{
    g_wideVectorsEnabled.store(on, std::memory_order_relaxed);
}

namespace {

enum class IirForm { Plain, Avx2, Wide };

IirForm iir_form()
{
    if (!blur_vectors_enabled())
        return IirForm::Plain;
    if (g_wideVectorsEnabled.load(std::memory_order_relaxed) && iir_wide_vectors_available())
        return IirForm::Wide;
    return ProcessorHasAvx2Fma() ? IirForm::Avx2 : IirForm::Plain;
}

} // namespace

std::size_t iir_single_columns_scratch(int steps)
{
    return std::size_t(std::max(steps, 0)) * std::max(16, kIirWideColumnLanes);
}

std::size_t iir_single_rows_scratch(int n, int bytes)
{
    // The 512-bit form keeps up to a turned block of 64 bytes more.
    return 2 * (std::size_t(std::max(n, 0) + 8) * bytes + 64) * 8 * kRowSets;
}

void iir_single_columns(const IirSingle& c, BYTE* const* rows, int steps, int first, int count,
                        float* scratch)
{
    if (steps <= 0 || count <= 0)
        return;
    int done = 0;
#if VELMORA_BLUR_AVX2
    const IirForm form = iir_form();
    if (form == IirForm::Wide) {
        const int groups = count / kIirWideColumnLanes;
        iir_columns_wide(c, rows, steps, first, groups, scratch);
        done = groups * kIirWideColumnLanes;
    }
    if (form != IirForm::Plain) {
        const int groups = (count - done) / 16;
        iir_columns_avx2(c, rows, steps, first + done, groups, scratch);
        done += groups * 16;
    }
#endif
    iir_columns_plain(c, rows, steps, first + done, count - done, scratch);
}

void iir_single_rows(const IirSingle& c, BYTE* const* rows, int count, int n, int bytes,
                     float* scratch)
{
    if (n <= 0 || count <= 0)
        return;
    int done = 0;
#if VELMORA_BLUR_AVX2
    const IirForm form = iir_form();
    if (form == IirForm::Wide && iir_rows_wide_takes(bytes))
        for (; done + 16 <= count; done += 16)
            iir_rows_wide(c, rows + done, n, bytes, scratch);
    if (form != IirForm::Plain) {
        for (; done + 8 * kRowSets <= count; done += 8 * kRowSets)
            iir_rows_avx2<kRowSets>(c, rows + done, n, bytes, scratch);
        for (; done + 8 <= count; done += 8)
            iir_rows_avx2<1>(c, rows + done, n, bytes, scratch);
    }
#endif
    iir_rows_plain(c, rows + done, count - done, n, bytes, scratch);
}
