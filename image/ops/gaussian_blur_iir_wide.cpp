#include "image/ops/gaussian_blur_iir_wide.h"
#include "platform/target_region.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

VELMORA_TARGET_BEGIN(avx512f,avx512bw,fma)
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
    const __m512i packed = _mm512_packus_epi16(_mm512_packs_epi32(a, b), _mm512_packs_epi32(c, d));
    // The packs work per 128-bit lane: dword 4L + k holds elements 4L .. 4L + 3 of vector k.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_permutexvar_epi32(order, packed);
}

// Rows lie pages apart, where the processor does not fetch ahead by itself.
constexpr int kFetchAhead = 64;

// C chains of sixteen lanes down the rows, so that they hide each other's latency.
template <int C>
void columns_of(const Coefficients& v, BYTE* const* rows, int steps, int lane, float* scratch)
{
    constexpr int W = 16 * C;
    __m512 x1[C], x2[C], x3[C], x4[C], y1[C], y2[C], y3[C], y4[C];
    const auto fetch = [&](int s) {
        for (int at = 0; at < W; at += 64)
            _mm_prefetch(reinterpret_cast<const char*>(rows[s] + lane + at), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(rows[s] + lane + W - 1), _MM_HINT_T0);
    };
    for (int k = 0; k < C; ++k) {
        x1[k] = x2[k] = x3[k] = load16(rows[0] + lane + 16 * k);
        y1[k] = y2[k] = y3[k] = y4[k] = _mm512_mul_ps(x1[k], v.causalGain);
    }
    for (int s = 0; s < steps; ++s) {
        if (s + kFetchAhead < steps)
            fetch(s + kFetchAhead);
        for (int k = 0; k < C; ++k) {
            const __m512 x0 = load16(rows[s] + lane + 16 * k);
            const __m512 y = causal_step(v, x0, x1[k], x2[k], x3[k], y1[k], y2[k], y3[k], y4[k]);
            _mm512_storeu_ps(scratch + W * std::size_t(s) + 16 * k, y);
            x3[k] = x2[k], x2[k] = x1[k], x1[k] = x0;
            y4[k] = y3[k], y3[k] = y2[k], y2[k] = y1[k], y1[k] = y;
        }
    }
    for (int k = 0; k < C; ++k) {
        x1[k] = x2[k] = x3[k] = x4[k] = load16(rows[steps - 1] + lane + 16 * k);
        y1[k] = y2[k] = y3[k] = y4[k] = _mm512_mul_ps(x1[k], v.anticausalGain);
    }
    for (int s = steps - 1; s >= 0; --s) {
        if (s >= kFetchAhead)
            fetch(s - kFetchAhead);
        __m512i out[C];
        for (int k = 0; k < C; ++k) {
            const __m512 y =
                anticausal_step(v, x1[k], x2[k], x3[k], x4[k], y1[k], y2[k], y3[k], y4[k]);
            const __m512 x0 = load16(rows[s] + lane + 16 * k);
            out[k] =
                to_ints(_mm512_add_ps(_mm512_loadu_ps(scratch + W * std::size_t(s) + 16 * k), y));
            x4[k] = x3[k], x3[k] = x2[k], x2[k] = x1[k], x1[k] = x0;
            y4[k] = y3[k], y3[k] = y2[k], y2[k] = y1[k], y1[k] = y;
        }
        for (int k = 0; k < C; k += 4) {
            const __m512i bytes = to_bytes(out[k], out[k + 1 < C ? k + 1 : k],
                                           out[k + 2 < C ? k + 2 : k], out[k + 3 < C ? k + 3 : k]);
            BYTE* to = rows[s] + lane + 16 * k;
            if (C - k >= 4)
                _mm512_storeu_si512(to, bytes);
            else if (C - k >= 2)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm512_castsi512_si256(bytes));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm512_castsi512_si128(bytes));
        }
    }
}

} // namespace

void iir_columns_wide(const IirSingle& c, BYTE* const* rows, int steps, int first, int groups,
                      float* scratch)
{
    const Coefficients v = coefficients(c);
    for (int g = 0; g < groups; ++g)
        columns_of<kIirWideColumnLanes / 16>(v, rows, steps, first + kIirWideColumnLanes * g,
                                             scratch);
}

namespace {

// A 16 x 16 transpose of 32-bit elements: element e of v[r] goes to element r of v[e].
inline void transpose16(__m512i v[16])
{
    __m512i t[16], u[16];
    for (int i = 0; i < 8; ++i) {
        t[2 * i] = _mm512_unpacklo_epi32(v[2 * i], v[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_epi32(v[2 * i], v[2 * i + 1]);
    }
    // u[4g + e], 128-bit lane L: element 4L + e of rows 4g .. 4g + 3.
    for (int g = 0; g < 4; ++g) {
        u[4 * g] = _mm512_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 1] = _mm512_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 2] = _mm512_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
        u[4 * g + 3] = _mm512_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
    }
    // Lane g of v[4L + e] is lane L of u[4g + e].
    for (int e = 0; e < 4; ++e) {
        const __m512i s0 = _mm512_shuffle_i32x4(u[e], u[4 + e], _MM_SHUFFLE(1, 0, 1, 0));
        const __m512i s1 = _mm512_shuffle_i32x4(u[8 + e], u[12 + e], _MM_SHUFFLE(1, 0, 1, 0));
        const __m512i s2 = _mm512_shuffle_i32x4(u[e], u[4 + e], _MM_SHUFFLE(3, 2, 3, 2));
        const __m512i s3 = _mm512_shuffle_i32x4(u[8 + e], u[12 + e], _MM_SHUFFLE(3, 2, 3, 2));
        v[e] = _mm512_shuffle_i32x4(s0, s1, _MM_SHUFFLE(2, 0, 2, 0));
        v[4 + e] = _mm512_shuffle_i32x4(s0, s1, _MM_SHUFFLE(3, 1, 3, 1));
        v[8 + e] = _mm512_shuffle_i32x4(s2, s3, _MM_SHUFFLE(2, 0, 2, 0));
        v[12 + e] = _mm512_shuffle_i32x4(s2, s3, _MM_SHUFFLE(3, 1, 3, 1));
    }
}

constexpr int kChunk = 64; // steps turned at a time: 64 bytes of each row
constexpr int kRowFetchAhead = 512;

inline __mmask64 first_bytes(int count)
{
    return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
}

// Bytes j0 .. j0 + count - 1 of the sixteen rows as floats, step p to xs[16 p], row r in
// element r.
inline void load_turned(const BYTE* const* rows, int j0, int count, float* xs)
{
    __m512i v[16];
    const __mmask64 mask = first_bytes(count);
    for (int r = 0; r < 16; ++r) {
        // Sixteen streams are more than the processor follows on its own.
        _mm_prefetch(reinterpret_cast<const char*>(rows[r] + j0) + kRowFetchAhead, _MM_HINT_T0);
        v[r] = _mm512_maskz_loadu_epi8(mask, rows[r] + j0);
    }
    transpose16(v); // v[j], element r: bytes 4j .. 4j + 3 of row r
    for (int j = 0; j < 16 && 4 * j < count; ++j)
        for (int i = 0; i < 4 && 4 * j + i < count; ++i) {
            // Byte i of each element, zero-extended.
            const __m512i pick = _mm512_set1_epi32(int(0x80808000u + unsigned(i)));
            const __m512i lanes = _mm512_set4_epi32(12, 8, 4, 0);
            _mm512_storeu_ps(xs + 16 * (4 * j + i), _mm512_cvtepi32_ps(_mm512_shuffle_epi8(
                                                        v[j], _mm512_add_epi32(pick, lanes))));
        }
}

// The way back: the results of steps j0 .. j0 + count - 1 (step p in out[p], row r in element
// r) as bytes into the rows.
inline void store_turned(const __m512i out[kChunk], BYTE* const* rows, int j0, int count)
{
    __m512i v[16];
    // Each 128-bit lane of the packs holds four elements of each of four steps; the shuffle
    // puts each element's four steps together.
    const __m512i together =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    for (int j = 0; j < 16; ++j)
        v[j] = _mm512_shuffle_epi8(
            _mm512_packus_epi16(_mm512_packs_epi32(out[4 * j], out[4 * j + 1]),
                                _mm512_packs_epi32(out[4 * j + 2], out[4 * j + 3])),
            together);
    transpose16(v); // v[r]: row r's 64 bytes
    // Masked stores are slow on some processors: only a short last block takes them.
    if (count == 64) {
        for (int r = 0; r < 16; ++r)
            _mm512_storeu_si512(rows[r] + j0, v[r]);
    } else {
        const __mmask64 mask = first_bytes(count);
        for (int r = 0; r < 16; ++r)
            _mm512_mask_storeu_epi8(rows[r] + j0, mask, v[r]);
    }
}

// Along the rows of B-byte pixels: the lanes are the sixteen rows, and each channel is a chain
// of its own, its y history held in registers, so that the chains overlap. x of a chunk of
// steps is turned into floats, with the steps before it (forwards) or after it (backwards)
// that the sums reach, edge values beyond the ends; the causal y of every step is kept for the
// sum on the way back. Whole keeps the x of every step too; otherwise the way back turns each
// chunk's bytes again and x lives in a window of one chunk, so that the scratch of a long row
// stays in the cache.
template <int B, bool Whole>
void rows_turned(const IirSingle& c, BYTE* const* rows, int n, float* scratch)
{
    constexpr int kStep = 16;              // floats a step
    constexpr int kTaken = kChunk / B * B; // whole pixels a chunk
    constexpr int kReach = 4 * B;          // steps beyond a chunk that its sums read
    const Coefficients v = coefficients(c);
    const int length = n * B;
    const auto step = [](float* base, std::ptrdiff_t p) { return base + kStep * p; };
    float* ys = step(scratch, 2 * kReach + kChunk + (Whole ? length : 0));

    // Forwards; xs + kStep * p holds step p.
    __m512 y1[B], y2[B], y3[B], y4[B];
    for (int j0 = 0; j0 < length; j0 += kTaken) {
        const int end = std::min(kTaken, length - j0);
        float* xs = step(scratch, kReach - (Whole ? 0 : j0));
        // The window's last kReach steps come first.
        if (!Whole && j0 > 0)
            std::memmove(scratch, step(scratch, kTaken), sizeof(float) * kStep * kReach);
        load_turned(rows, j0, end, step(xs, j0));
        if (j0 == 0) {
            for (int p = -kReach; p < 0; ++p)
                _mm512_storeu_ps(step(xs, p), _mm512_loadu_ps(step(xs, (p % B + B) % B)));
            for (int k = 0; k < B; ++k)
                y1[k] = y2[k] = y3[k] = y4[k] =
                    _mm512_mul_ps(_mm512_loadu_ps(step(xs, k)), v.causalGain);
        }
        const auto x_at = [&](int p) { return _mm512_loadu_ps(step(xs, p)); };
        for (int p = j0; p < j0 + end; p += B)
#pragma GCC unroll 4
            for (int k = 0; k < B; ++k) {
                const int at = p + k;
                const __m512 y = causal_step(v, x_at(at), x_at(at - B), x_at(at - 2 * B),
                                             x_at(at - 3 * B), y1[k], y2[k], y3[k], y4[k]);
                _mm512_storeu_ps(ys + kStep * std::size_t(at), y);
                y4[k] = y3[k], y3[k] = y2[k], y2[k] = y1[k], y1[k] = y;
            }
    }

    // Backwards; the window holds the chunk and the kReach steps after it.
    __m512i out[kChunk];
    const int last = (length - 1) / kTaken * kTaken;
    for (int j0 = last; j0 >= 0; j0 -= kTaken) {
        const int end = std::min(kTaken, length - j0);
        float* xs = Whole ? step(scratch, kReach) : step(scratch, -j0);
        if (!Whole) {
            // The first kReach steps of the chunk after, turned before its bytes were replaced.
            if (j0 < last)
                std::memmove(step(scratch, kTaken), scratch, sizeof(float) * kStep * kReach);
            load_turned(rows, j0, end, step(xs, j0));
        }
        if (j0 == last) {
            for (int p = length; p < length + kReach; ++p)
                _mm512_storeu_ps(step(xs, p), _mm512_loadu_ps(step(xs, length - B + p % B)));
            for (int k = 0; k < B; ++k)
                y1[k] = y2[k] = y3[k] = y4[k] =
                    _mm512_mul_ps(_mm512_loadu_ps(step(xs, length - B + k)), v.anticausalGain);
        }
        const auto x_at = [&](int p) { return _mm512_loadu_ps(step(xs, p)); };
        for (int p = j0 + end - B; p >= j0; p -= B)
#pragma GCC unroll 4
            for (int k = 0; k < B; ++k) {
                const int at = p + k;
                const __m512 y =
                    anticausal_step(v, x_at(at + B), x_at(at + 2 * B), x_at(at + 3 * B),
                                    x_at(at + 4 * B), y1[k], y2[k], y3[k], y4[k]);
                out[at - j0] =
                    to_ints(_mm512_add_ps(_mm512_loadu_ps(ys + kStep * std::size_t(at)), y));
                y4[k] = y3[k], y3[k] = y2[k], y2[k] = y1[k], y1[k] = y;
            }
        for (int p = end; p < kChunk; ++p)
            out[p] = _mm512_setzero_si512();
        store_turned(out, rows, j0, end);
    }
}

// Rows whose x and y of every step, 64 bytes each, fit in this much keep their x.
constexpr std::size_t kWholeRowBytes = std::size_t{2} << 20;

template <int B> void rows_of(const IirSingle& c, BYTE* const* rows, int n, float* scratch)
{
    if (std::size_t(n) * B * 2 * 64 <= kWholeRowBytes)
        rows_turned<B, true>(c, rows, n, scratch);
    else
        rows_turned<B, false>(c, rows, n, scratch);
}

} // namespace

void iir_rows_wide(const IirSingle& c, BYTE* const* rows, int n, int bytes, float* scratch)
{
    if (bytes == 1)
        rows_of<1>(c, rows, n, scratch);
    else if (bytes == 3)
        rows_of<3>(c, rows, n, scratch);
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#else

void iir_columns_wide(const IirSingle&, BYTE* const*, int, int, int, float*) {}
void iir_rows_wide(const IirSingle&, BYTE* const*, int, int, float*) {}

#endif
