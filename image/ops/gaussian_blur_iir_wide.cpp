#include "image/ops/gaussian_blur_iir_wide.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi,fma")
// The compiler's own 512-bit header trips these on its undefined-start vectors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

struct Coefficients {
    __m512 n0, n1, n2, n3, d1, d2, d3, d4, a1, a2, a3, a4, causalGain, anticausalGain;
};

inline Coefficients coefficients(const IirSingle& c)
{
    return {_mm512_set1_ps(c.n[0]),       _mm512_set1_ps(c.n[1]),          _mm512_set1_ps(c.n[2]),
            _mm512_set1_ps(c.n[3]),       _mm512_set1_ps(c.d[1]),          _mm512_set1_ps(c.d[2]),
            _mm512_set1_ps(c.d[3]),       _mm512_set1_ps(c.d[4]),          _mm512_set1_ps(c.a[1]),
            _mm512_set1_ps(c.a[2]),       _mm512_set1_ps(c.a[3]),          _mm512_set1_ps(c.a[4]),
            _mm512_set1_ps(c.causalGain), _mm512_set1_ps(c.anticausalGain)};
}

inline __m512 causal_step(const Coefficients& v, __m512 x0, __m512 x1, __m512 x2, __m512 x3,
                          __m512 y1, __m512 y2, __m512 y3, __m512 y4)
{
    __m512 y = _mm512_mul_ps(v.n0, x0);
    y = _mm512_fmadd_ps(v.n1, x1, y);
    y = _mm512_fmadd_ps(v.n2, x2, y);
    y = _mm512_fmadd_ps(v.n3, x3, y);
    y = _mm512_fnmadd_ps(v.d4, y4, y);
    y = _mm512_fnmadd_ps(v.d3, y3, y);
    y = _mm512_fnmadd_ps(v.d2, y2, y);
    return _mm512_fnmadd_ps(v.d1, y1, y);
}

inline __m512 anticausal_step(const Coefficients& v, __m512 x1, __m512 x2, __m512 x3, __m512 x4,
                              __m512 y1, __m512 y2, __m512 y3, __m512 y4)
{
    __m512 y = _mm512_mul_ps(v.a1, x1);
    y = _mm512_fmadd_ps(v.a2, x2, y);
    y = _mm512_fmadd_ps(v.a3, x3, y);
    y = _mm512_fmadd_ps(v.a4, x4, y);
    y = _mm512_fnmadd_ps(v.d4, y4, y);
    y = _mm512_fnmadd_ps(v.d3, y3, y);
    y = _mm512_fnmadd_ps(v.d2, y2, y);
    return _mm512_fnmadd_ps(v.d1, y1, y);
}

inline __m512 load16(const BYTE* p)
{
    return _mm512_cvtepi32_ps(
        _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// Truncated toward zero below 255; the byte packs that follow saturate the rest to 0 .. 255,
// which is what the plain form's clamp gives.
inline __m512i to_ints(__m512 v)
{
    return _mm512_cvttps_epi32(_mm512_min_ps(v, _mm512_set1_ps(255.0f)));
}

// Four vectors of results as their 64 bytes in order.
inline __m512i to_bytes(__m512i a, __m512i b, __m512i c, __m512i d)
{
    const __m512i packed =
        _mm512_packus_epi16(_mm512_packs_epi32(a, b), _mm512_packs_epi32(c, d));
    // The packs work per 128-bit lane: dword 4L + k holds elements 4L .. 4L + 3 of vector k.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_permutexvar_epi32(order, packed);
}

// Rows lie pages apart, where the processor does not fetch ahead by itself.
constexpr int kFetchAhead = 24;

} // namespace

void iir_columns_wide(const IirSingle& c, BYTE* const* rows, int steps, int first, int groups,
                      float* scratch)
{
    constexpr int W = kIirWideColumnLanes;
    const Coefficients v = coefficients(c);
    for (int g = 0; g < groups; ++g) {
        const int lane = first + W * g;
        // Two chains of sixteen lanes, a and b, so that one hides the other's latency.
        __m512 ea = load16(rows[0] + lane), eb = load16(rows[0] + lane + 16);
        __m512 x1a = ea, x2a = ea, x3a = ea, x1b = eb, x2b = eb, x3b = eb;
        __m512 y1a = _mm512_mul_ps(ea, v.causalGain), y2a = y1a, y3a = y1a, y4a = y1a;
        __m512 y1b = _mm512_mul_ps(eb, v.causalGain), y2b = y1b, y3b = y1b, y4b = y1b;
        for (int s = 0; s < steps; ++s) {
            if (s + kFetchAhead < steps) {
                _mm_prefetch(reinterpret_cast<const char*>(rows[s + kFetchAhead] + lane),
                             _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(rows[s + kFetchAhead] + lane + W - 1),
                             _MM_HINT_T0);
            }
            const __m512 x0a = load16(rows[s] + lane), x0b = load16(rows[s] + lane + 16);
            const __m512 ya = causal_step(v, x0a, x1a, x2a, x3a, y1a, y2a, y3a, y4a);
            const __m512 yb = causal_step(v, x0b, x1b, x2b, x3b, y1b, y2b, y3b, y4b);
            _mm512_storeu_ps(scratch + W * std::size_t(s), ya);
            _mm512_storeu_ps(scratch + W * std::size_t(s) + 16, yb);
            x3a = x2a, x2a = x1a, x1a = x0a, x3b = x2b, x2b = x1b, x1b = x0b;
            y4a = y3a, y3a = y2a, y2a = y1a, y1a = ya, y4b = y3b, y3b = y2b, y2b = y1b, y1b = yb;
        }
        ea = load16(rows[steps - 1] + lane), eb = load16(rows[steps - 1] + lane + 16);
        x1a = x2a = x3a = ea, x1b = x2b = x3b = eb;
        __m512 x4a = ea, x4b = eb;
        y1a = _mm512_mul_ps(ea, v.anticausalGain), y2a = y3a = y4a = y1a;
        y1b = _mm512_mul_ps(eb, v.anticausalGain), y2b = y3b = y4b = y1b;
        for (int s = steps - 1; s >= 0; --s) {
            if (s >= kFetchAhead) {
                _mm_prefetch(reinterpret_cast<const char*>(rows[s - kFetchAhead] + lane),
                             _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(rows[s - kFetchAhead] + lane + W - 1),
                             _MM_HINT_T0);
            }
            const __m512 ya = anticausal_step(v, x1a, x2a, x3a, x4a, y1a, y2a, y3a, y4a);
            const __m512 yb = anticausal_step(v, x1b, x2b, x3b, x4b, y1b, y2b, y3b, y4b);
            const __m512 x0a = load16(rows[s] + lane), x0b = load16(rows[s] + lane + 16);
            const __m512i ia =
                to_ints(_mm512_add_ps(_mm512_loadu_ps(scratch + W * std::size_t(s)), ya));
            const __m512i ib =
                to_ints(_mm512_add_ps(_mm512_loadu_ps(scratch + W * std::size_t(s) + 16), yb));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows[s] + lane),
                                _mm512_castsi512_si256(to_bytes(ia, ib, ia, ib)));
            x4a = x3a, x3a = x2a, x2a = x1a, x1a = x0a, x4b = x3b, x3b = x2b, x2b = x1b, x1b = x0b;
            y4a = y3a, y3a = y2a, y2a = y1a, y1a = ya, y4b = y3b, y3b = y2b, y2b = y1b, y1b = yb;
        }
    }
}

namespace {

// Sixteen rows, eight bytes at a time, turned so that vector k holds byte k of every row
// (row r in element r), and back.
class TurnedRows {
public:
    explicit TurnedRows(const BYTE* const* rows) : m_base(rows[0])
    {
        std::int64_t at[16];
        for (int r = 0; r < 16; ++r)
            at[r] = std::int64_t(reinterpret_cast<std::uintptr_t>(rows[r]) -
                                 reinterpret_cast<std::uintptr_t>(m_base));
        m_low = _mm512_loadu_si512(at);
        m_high = _mm512_loadu_si512(at + 8);
    }

    void Load(std::size_t at, __m512 x[8]) const
    {
        const __m512i a = _mm512_i64gather_epi64(m_low, m_base + at, 1);  // rows 0-7
        const __m512i b = _mm512_i64gather_epi64(m_high, m_base + at, 1); // rows 8-15
        // Byte k of row r lies at 8r + k of the pair; it goes to the low byte of element r.
        const __m512i pick = _mm512_setr_epi32(0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96,
                                               104, 112, 120);
        for (int k = 0; k < 8; ++k)
            x[k] = _mm512_cvtepi32_ps(_mm512_maskz_permutex2var_epi8(
                0x1111111111111111ULL, a, _mm512_add_epi32(pick, _mm512_set1_epi32(k)), b));
    }

    // y[k] of row r to block[8r + k], as bytes.
    static void Store(const __m512 y[8], BYTE block[128])
    {
        __m512i i[8];
        for (int k = 0; k < 8; ++k)
            i[k] = to_ints(y[k]);
        // Lane L of q0 holds, at 4k + j, element 4L + j of vector k (k < 4); q1 the same for
        // vectors 4 .. 7.
        const __m512i q0 = _mm512_packus_epi16(_mm512_packs_epi32(i[0], i[1]),
                                               _mm512_packs_epi32(i[2], i[3]));
        const __m512i q1 = _mm512_packus_epi16(_mm512_packs_epi32(i[4], i[5]),
                                               _mm512_packs_epi32(i[6], i[7]));
        alignas(64) static constexpr auto kTurn = [] {
            std::array<std::uint8_t, 128> index{};
            for (int r = 0; r < 16; ++r)
                for (int k = 0; k < 8; ++k)
                    index[8 * r + k] =
                        std::uint8_t((k < 4 ? 0 : 64) + 16 * (r / 4) + 4 * (k % 4) + r % 4);
            return index;
        }();
        _mm512_storeu_si512(block, _mm512_permutex2var_epi8(q0, _mm512_load_si512(kTurn.data()), q1));
        _mm512_storeu_si512(block + 64,
                            _mm512_permutex2var_epi8(q0, _mm512_load_si512(kTurn.data() + 64), q1));
    }

private:
    const BYTE* m_base;
    __m512i m_low;
    __m512i m_high;
};

// Byte `at` of each of the sixteen rows.
inline __m512 turned_at(const BYTE* const* rows, std::size_t at)
{
    alignas(64) float v[16];
    for (int r = 0; r < 16; ++r)
        v[r] = rows[r][at];
    return _mm512_load_ps(v);
}

} // namespace

// Steps are the bytes along the rows, the lanes the sixteen rows; a channel's earlier steps lie
// `bytes` apart. x and y of every step are kept as floats, with four steps of edge history
// before the first pixel and after the last; the anti-causal run reads x back from there and
// puts its y in place of the causal one it has used.
void iir_rows_wide(const IirSingle& c, BYTE* const* rows, int n, int bytes, float* scratch)
{
    constexpr int kStep = 16; // floats a step
    const Coefficients v = coefficients(c);
    const int length = n * bytes;
    const std::ptrdiff_t back = kStep * std::ptrdiff_t(bytes);
    float* xs = scratch + 4 * back;
    float* ys = xs + std::size_t(length + 8 * bytes) * kStep;
    // Blocks of eight steps; a short last block goes through a small copy.
    alignas(64) BYTE tail[16][8];
    const BYTE* tailRows[16];
    for (int r = 0; r < 16; ++r)
        tailRows[r] = tail[r];
    const TurnedRows image(rows), padded(tailRows);
    const int tailStart = length / 8 * 8;

    for (int k = 0; k < bytes; ++k) {
        const __m512 e = turned_at(rows, k);
        const __m512 y = _mm512_mul_ps(e, v.causalGain);
        for (int t = 1; t <= 4; ++t) {
            _mm512_storeu_ps(xs + kStep * k - t * back, e);
            _mm512_storeu_ps(ys + kStep * k - t * back, y);
        }
    }
    __m512 x[8];
    for (int j0 = 0; j0 < length; j0 += 8) {
        if (j0 < tailStart) {
            image.Load(j0, x);
        } else {
            std::memset(tail, 0, sizeof tail);
            for (int r = 0; r < 16; ++r)
                std::memcpy(tail[r], rows[r] + j0, length - j0);
            padded.Load(0, x);
        }
        const int end = std::min(8, length - j0);
        for (int k = 0; k < end; ++k) {
            float* xp = xs + kStep * std::size_t(j0 + k);
            float* yp = ys + kStep * std::size_t(j0 + k);
            const __m512 y = causal_step(
                v, x[k], _mm512_loadu_ps(xp - back), _mm512_loadu_ps(xp - 2 * back),
                _mm512_loadu_ps(xp - 3 * back), _mm512_loadu_ps(yp - back),
                _mm512_loadu_ps(yp - 2 * back), _mm512_loadu_ps(yp - 3 * back),
                _mm512_loadu_ps(yp - 4 * back));
            _mm512_storeu_ps(xp, x[k]);
            _mm512_storeu_ps(yp, y);
        }
    }

    for (int k = 0; k < bytes; ++k) {
        const int last = length - bytes + k;
        const __m512 e = turned_at(rows, last);
        const __m512 y = _mm512_mul_ps(e, v.anticausalGain);
        for (int t = 1; t <= 4; ++t) {
            _mm512_storeu_ps(xs + kStep * std::size_t(last) + t * back, e);
            _mm512_storeu_ps(ys + kStep * std::size_t(last) + t * back, y);
        }
    }
    __m512 out[8];
    alignas(64) BYTE block[128];
    for (int j0 = (length - 1) / 8 * 8; j0 >= 0; j0 -= 8) {
        const int end = std::min(8, length - j0);
        for (int k = end; k < 8; ++k)
            out[k] = _mm512_setzero_ps();
        for (int k = end - 1; k >= 0; --k) {
            const float* xp = xs + kStep * std::size_t(j0 + k);
            float* yp = ys + kStep * std::size_t(j0 + k);
            const __m512 y = anticausal_step(
                v, _mm512_loadu_ps(xp + back), _mm512_loadu_ps(xp + 2 * back),
                _mm512_loadu_ps(xp + 3 * back), _mm512_loadu_ps(xp + 4 * back),
                _mm512_loadu_ps(yp + back), _mm512_loadu_ps(yp + 2 * back),
                _mm512_loadu_ps(yp + 3 * back), _mm512_loadu_ps(yp + 4 * back));
            out[k] = _mm512_add_ps(_mm512_loadu_ps(yp), y);
            _mm512_storeu_ps(yp, y);
        }
        TurnedRows::Store(out, block);
        if (end == 8)
            for (int r = 0; r < 16; ++r)
                std::memcpy(rows[r] + j0, block + 8 * r, 8);
        else
            for (int r = 0; r < 16; ++r)
                std::memcpy(rows[r] + j0, block + 8 * r, end);
    }
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

#else

void iir_columns_wide(const IirSingle&, BYTE* const*, int, int, int, float*) {}
void iir_rows_wide(const IirSingle&, BYTE* const*, int, int, float*) {}

#endif
