// A quarter turn reads source columns and writes destination rows, in tiles small enough for
// the source rows a tile crosses to stay in the first-level cache; a half turn reverses rows.

#include "image/dib_quarter_turn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/parallel_for.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Source rows and destination rows of a quarter-turn tile; rows of a half turn given to a
// core at once.
constexpr int kTile = 64;

std::uint32_t load32(const BYTE* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(BYTE* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Copies `count` pixels to consecutive places at `to`, `from` moving `step` bytes between
// them. Three-byte pixels move as four bytes (when the fourth can be read: `spare`), each
// spare byte overwritten by the next pixel, the last one moving alone.
template <int Bpp>
void gather_row(BYTE* to, const BYTE* from, std::ptrdiff_t step, int count, bool spare)
{
    if (Bpp == 3 && spare) {
        for (int n = 1; n < count; ++n, to += 3, from += step)
            store32(to, load32(from));
        std::memcpy(to, from, 3);
        return;
    }
    for (int n = 0; n < count; ++n, to += Bpp, from += step)
        std::memcpy(to, from, Bpp);
}

#if defined(__x86_64__) && defined(__GNUC__)
bool g_vectors = ProcessorHasAvx2();

// The byte shuffle that reverses the whole pixels of 16 bytes, the pixels sitting at the end
// (a three-byte group has one spare byte in front).
template <int Bpp> __m128i reversing_shuffle()
{
    constexpr int group = 16 / Bpp, spare = 16 - group * Bpp;
    alignas(16) char order[16] = {};
    for (int j = 0; j < group; ++j)
        for (int c = 0; c < Bpp; ++c)
            order[Bpp * j + c] = char(spare + Bpp * (group - 1 - j) + c);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(order));
}

// reverse_row 16 bytes at a time; returns the pixels of `to` done. Each store's spare byte
// is overwritten by the next one.
template <int Bpp>
__attribute__((target("avx2"))) int reverse_row_vector(BYTE* to, const BYTE* from, int w)
{
    constexpr int group = 16 / Bpp, spare = 16 - group * Bpp;
    const __m128i order = reversing_shuffle<Bpp>();
    int i = 0;
    for (; i + group + (spare ? 1 : 0) <= w; i += group) {
        const __m128i v = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(from + std::ptrdiff_t(w - group - i) * Bpp - spare));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + std::ptrdiff_t(i) * Bpp),
                         _mm_shuffle_epi8(v, order));
    }
    return i;
}

// Four destination rows of a quarter-turn tile of three-byte pixels: `from` is the tile's
// first source row at the lowest of four source columns, and `to[j]` receives source column
// j from the tile's first pixel on. Blocks of 4 x 4 pixels are widened to four bytes each,
// transposed and narrowed again.
__attribute__((target("avx2"))) void gather_four_rows(BYTE* const to[4], const BYTE* from,
                                                      std::ptrdiff_t step, int count)
{
    const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int n = 0;
    for (; n + 4 <= count; n += 4, from += 4 * step) {
        __m128i r[4];
        for (int k = 0; k < 4; ++k)
            r[k] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k * step)), widen);
        const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpackhi_epi32(r[0], r[1]);
        const __m128i t2 = _mm_unpacklo_epi32(r[2], r[3]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
        const __m128i c[4] = {_mm_unpacklo_epi64(t0, t2), _mm_unpackhi_epi64(t0, t2),
                              _mm_unpacklo_epi64(t1, t3), _mm_unpackhi_epi64(t1, t3)};
        for (int j = 0; j < 4; ++j) {
            const __m128i v = _mm_shuffle_epi8(c[j], narrow);
            BYTE* p = to[j] + std::ptrdiff_t(n) * 3;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
            store32(p + 8, std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8))));
        }
    }
    for (; n < count; ++n, from += step)
        for (int j = 0; j < 4; ++j)
            std::memcpy(to[j] + std::ptrdiff_t(n) * 3, from + j * 3, 3);
}

// As gather_four_rows for eight destination rows of one-byte pixels: blocks of 8 x 8 bytes
// are transposed by interleaving bytes, then pairs, then quadruples.
__attribute__((target("avx2"))) void gather_eight_rows(BYTE* const to[8], const BYTE* from,
                                                       std::ptrdiff_t step, int count)
{
    int n = 0;
    for (; n + 8 <= count; n += 8, from += 8 * step) {
        __m128i r[8];
        for (int k = 0; k < 8; ++k)
            r[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k * step));
        const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
        const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
        const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
        const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
        // Each holds two destination rows' eight bytes.
        const __m128i c[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                              _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
        for (int j = 0; j < 4; ++j) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to[2 * j] + n), c[j]);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to[2 * j + 1] + n),
                             _mm_srli_si128(c[j], 8));
        }
    }
    for (; n < count; ++n, from += step)
        for (int j = 0; j < 8; ++j)
            to[j][n] = from[j];
}
#else
constexpr bool g_vectors = false;
void gather_four_rows(BYTE* const*, const BYTE*, std::ptrdiff_t, int) {}
void gather_eight_rows(BYTE* const*, const BYTE*, std::ptrdiff_t, int) {}
template <int Bpp> int reverse_row_vector(BYTE*, const BYTE*, int)
{
    return 0;
}
#endif

// Destination rows [rowBegin, rowEnd) of a quarter turn of the w x h plane, written to `out`
// from its row 0: destination row ty is source column ty read upwards (clockwise), or column
// w - 1 - ty read downwards. Each tile asks early for the memory of the next one (its source
// rows and the destination lines it writes), as no prefetcher follows a walk down a column.
template <int Bpp>
void turn_quarter_rows(const PlaneRows& src, const PlaneRows& out, int w, int h, bool clockwise,
                       int rowBegin, int rowEnd)
{
    const std::ptrdiff_t step = clockwise ? -src.step : src.step;
    const std::ptrdiff_t firstColumn = std::ptrdiff_t(clockwise ? rowBegin : w - rowEnd) * Bpp;
    const int spanBytes = (rowEnd - rowBegin) * Bpp;
    for (int tx = 0; tx < h; tx += kTile) {
        const int count = std::min(kTile, h - tx);
        const BYTE* column = src.row(clockwise ? h - 1 - tx : tx);
        // The next tile's source rows, then its destination rows, asked for a few at a time
        // between the gathers so that the misses overlap the work rather than queue up at once.
        const int nextCount = tx + count < h ? std::min(kTile, h - tx - count) : 0;
        const int prefetches = nextCount ? nextCount + rowEnd - rowBegin : 0;
        const int perRow = (prefetches + rowEnd - rowBegin - 1) / (rowEnd - rowBegin);
        int prefetched = 0;
        const auto prefetch_upto = [&](int limit) {
            for (limit = std::min(limit, prefetches); prefetched < limit; ++prefetched) {
                if (prefetched < nextCount) {
                    const BYTE* next = column + step * (count + prefetched) + firstColumn;
                    for (int b = 0; b < spanBytes + 63; b += 64)
                        __builtin_prefetch(next + b);
                    continue;
                }
                const BYTE* p = out.row(prefetched - nextCount) + std::ptrdiff_t(tx + count) * Bpp;
                for (int b = 0; b < nextCount * Bpp + 63; b += 64)
                    __builtin_prefetch(p + b, 1);
            }
        };
        for (int ty = rowBegin; ty < rowEnd;) {
            prefetch_upto((ty - rowBegin + 8) * perRow);
            // Several rows at once where as many source columns can be read as a vector: 16
            // bytes for three-byte pixels (four of them and a bit), 8 for one-byte ones.
            constexpr int group = Bpp == 3 ? 4 : Bpp == 1 ? 8 : 0;
            constexpr int reach = Bpp == 3 ? 6 : 8;
            const int lowest = clockwise ? ty : w - group - ty;
            if (group && g_vectors && ty + group <= rowEnd && lowest >= 0 && lowest + reach <= w) {
                BYTE* to[group ? group : 1];
                for (int j = 0; j < group; ++j)
                    to[j] = out.row((clockwise ? ty + j : ty + group - 1 - j) - rowBegin) +
                            std::ptrdiff_t(tx) * Bpp;
                const BYTE* from = column + std::ptrdiff_t(lowest) * Bpp;
                if (Bpp == 3)
                    gather_four_rows(to, from, step, count);
                else
                    gather_eight_rows(to, from, step, count);
                ty += group;
                continue;
            }
            const int x = clockwise ? ty : w - 1 - ty;
            gather_row<Bpp>(out.row(ty - rowBegin) + std::ptrdiff_t(tx) * Bpp,
                            column + std::ptrdiff_t(x) * Bpp, step, count, x + 1 < w);
            ++ty;
        }
    }
}

// to[i] = from[w - 1 - i] for pixels of `Bpp` bytes. Three-byte pixels are read as the four
// bytes ending with them (every pixel but the first of `from` has one before it) and written
// as four, the spare byte overwritten by the next pixel.
template <int Bpp> void reverse_row(BYTE* to, const BYTE* from, int w)
{
    if (g_vectors) {
        const int done = reverse_row_vector<Bpp>(to, from, w);
        to += std::ptrdiff_t(done) * Bpp;
        w -= done;
    }
    if (Bpp == 3) {
        const BYTE* p = from + std::ptrdiff_t(w - 1) * 3;
        for (int i = 1; i < w; ++i, to += 3, p -= 3)
            store32(to, load32(p - 1) >> 8);
        std::memcpy(to, from, 3);
        return;
    }
    const BYTE* p = from + std::ptrdiff_t(w - 1) * Bpp;
    for (int i = 0; i < w; ++i, to += Bpp, p -= Bpp)
        std::memcpy(to, p, Bpp);
}

template <int Bpp> void mirror_plane(const PlaneRows& src, const PlaneRows& dst, int w, int h)
{
    ParallelFor(h, kTile, [&](int begin, int end, int) {
        for (int y = begin; y < end; ++y)
            reverse_row<Bpp>(dst.row(y), src.row(y), w);
    });
}

template <int Bpp>
void turn_plane(const PlaneRows& src, const PlaneRows& dst, int w, int h, QuarterTurn turn)
{
    if (turn == QuarterTurn::Half)
        return mirror_plane<Bpp>(src, {dst.row(h - 1), -dst.step}, w, h);
    const bool clockwise = turn == QuarterTurn::Clockwise;
    // Bands of destination rows go to the cores; each writes its own rows.
    ParallelFor((w + kTile - 1) / kTile, 1, [&](int begin, int end, int) {
        const int rowBegin = begin * kTile, rowEnd = std::min(w, end * kTile);
        turn_quarter_rows<Bpp>(src, {dst.row(rowBegin), dst.step}, w, h, clockwise, rowBegin,
                               rowEnd);
    });
}

template <int Bpp> void mirror_plane_in_place(const PlaneRows& rows, int w, int h)
{
    const std::size_t bytes = std::size_t(w) * Bpp;
    std::vector<std::vector<BYTE>> scratch(ParallelWorkerCount());
    ParallelFor(h, kTile, [&](int begin, int end, int slot) {
        std::vector<BYTE>& copy = scratch[slot];
        copy.resize(bytes);
        for (int y = begin; y < end; ++y) {
            std::memcpy(copy.data(), rows.row(y), bytes);
            reverse_row<Bpp>(rows.row(y), copy.data(), w);
        }
    });
}

// Rows y and h - 1 - y exchange, each reversed, through a scratch copy of one of them.
template <int Bpp> void turn_half_in_place(const PlaneRows& rows, int w, int h)
{
    const std::size_t bytes = std::size_t(w) * Bpp;
    std::vector<std::vector<BYTE>> scratch(ParallelWorkerCount());
    ParallelFor((h + 1) / 2, kTile, [&](int begin, int end, int slot) {
        std::vector<BYTE>& copy = scratch[slot];
        copy.resize(bytes);
        for (int y = begin; y < end; ++y) {
            BYTE* a = rows.row(y);
            BYTE* b = rows.row(h - 1 - y);
            std::memcpy(copy.data(), a, bytes);
            if (a != b)
                reverse_row<Bpp>(a, b, w);
            reverse_row<Bpp>(b, copy.data(), w);
        }
    });
}

} // namespace

void turn_plane(int bpp, const PlaneRows& src, const PlaneRows& dst, int w, int h, QuarterTurn turn)
{
    switch (bpp) {
    case 1:
        return turn_plane<1>(src, dst, w, h, turn);
    case 2:
        return turn_plane<2>(src, dst, w, h, turn);
    case 3:
        return turn_plane<3>(src, dst, w, h, turn);
    default:
        return turn_plane<4>(src, dst, w, h, turn);
    }
}

void mirror_plane(int bpp, const PlaneRows& src, const PlaneRows& dst, int w, int h)
{
    switch (bpp) {
    case 1:
        return mirror_plane<1>(src, dst, w, h);
    case 2:
        return mirror_plane<2>(src, dst, w, h);
    case 3:
        return mirror_plane<3>(src, dst, w, h);
    default:
        return mirror_plane<4>(src, dst, w, h);
    }
}

void mirror_plane_in_place(int bpp, const PlaneRows& rows, int w, int h)
{
    switch (bpp) {
    case 1:
        return mirror_plane_in_place<1>(rows, w, h);
    case 2:
        return mirror_plane_in_place<2>(rows, w, h);
    case 3:
        return mirror_plane_in_place<3>(rows, w, h);
    default:
        return mirror_plane_in_place<4>(rows, w, h);
    }
}

void turn_half_in_place(int bpp, const PlaneRows& rows, int w, int h)
{
    switch (bpp) {
    case 1:
        return turn_half_in_place<1>(rows, w, h);
    case 2:
        return turn_half_in_place<2>(rows, w, h);
    case 3:
        return turn_half_in_place<3>(rows, w, h);
    default:
        return turn_half_in_place<4>(rows, w, h);
    }
}

void set_quarter_turn_vectors(bool use)
{
#if defined(__x86_64__) && defined(__GNUC__)
    g_vectors = use && ProcessorHasAvx2();
#else
    (void)use;
#endif
}
