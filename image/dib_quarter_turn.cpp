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
// Three-byte pixels moved in 512-bit blocks take tiles of 128: the shuffles are few enough
// for memory to set the pace, and each source and destination row then gives six lines in a
// run rather than three.
constexpr int kWideTile = 128;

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

// The vectors turns use: the widest the vector level in force allows, asked per call.
enum class TurnVectors { Portable, Bits256, Bits512 };

bool supports(TurnVectors vectors)
{
    switch (vectors) {
    case TurnVectors::Bits512:
        return ProcessorHasAvx512Vbmi();
    case TurnVectors::Bits256:
        return ProcessorHasAvx2();
    default:
        return true;
    }
}

TurnVectors widest_vectors()
{
    for (const TurnVectors v : {TurnVectors::Bits512, TurnVectors::Bits256})
        if (supports(v))
            return v;
    return TurnVectors::Portable;
}

#if defined(__x86_64__) && defined(__GNUC__)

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
// The byte orders of the four stages of a 16 x 16 transpose of three-byte pixels. A stage
// takes pairs of vectors whose row numbers differ only in one bit, and that bit of the row and
// of the column trade places: the first of the pair keeps the columns without the bit (the
// second's moved over), the second those with it. Stage s, bit 1 << s: orders[s][0] and [1].
struct TransposeOrders {
    alignas(64) std::uint8_t order[4][2][64] = {};
    constexpr TransposeOrders()
    {
        for (int s = 0; s < 4; ++s)
            for (int c = 0; c < 16; ++c)
                for (int b = 0; b < 3; ++b) {
                    const int bit = 1 << s, at = 3 * c + b, swapped = 3 * (c ^ bit) + b;
                    order[s][0][at] = std::uint8_t(c & bit ? 64 + swapped : at);
                    order[s][1][at] = std::uint8_t(c & bit ? 64 + at : swapped);
                }
    }
};
constexpr TransposeOrders kTransposeOrders;

template <int Stage>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void transpose_stage(
    __m512i (&v)[16])
{
    constexpr int bit = 1 << Stage;
    const __m512i low = _mm512_load_si512(kTransposeOrders.order[Stage][0]);
    const __m512i high = _mm512_load_si512(kTransposeOrders.order[Stage][1]);
#pragma GCC unroll 16
    for (int r = 0; r < 16; ++r)
        if (!(r & bit)) {
            const __m512i a = v[r], b = v[r | bit];
            v[r] = _mm512_permutex2var_epi8(a, low, b);
            v[r | bit] = _mm512_permutex2var_epi8(a, high, b);
        }
}

// One block of 16 x 16 three-byte pixels for sixteen destination rows, as gather_four_rows
// moves 4 x 4: `to[j]` receives source column j of the sixteen source rows from `from` on,
// moved by byte permutes. Each row is stored as 64 bytes when `spills` (the 16 bytes beyond
// the block are the row's and are written later), else as its 48 bytes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void gather_sixteen_block(
    BYTE* const to[16], std::ptrdiff_t at, const BYTE* from, std::ptrdiff_t step, bool spills)
{
    constexpr __mmask64 rowBytes = (__mmask64(1) << 48) - 1;
    __m512i v[16];
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k)
        v[k] = _mm512_maskz_loadu_epi8(rowBytes, from + k * step);
    transpose_stage<0>(v);
    transpose_stage<1>(v);
    transpose_stage<2>(v);
    transpose_stage<3>(v);
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
        if (spills)
            _mm512_storeu_si512(to[j] + at, v[j]);
        else
            _mm512_mask_storeu_epi8(to[j] + at, rowBytes, v[j]);
    }
}
#else
void gather_four_rows(BYTE* const*, const BYTE*, std::ptrdiff_t, int) {}
void gather_sixteen_block(BYTE* const*, std::ptrdiff_t, const BYTE*, std::ptrdiff_t, bool) {}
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
                       int tile, int rowBegin, int rowEnd)
{
    const TurnVectors vectors = widest_vectors();
    const std::ptrdiff_t step = clockwise ? -src.step : src.step;
    const std::ptrdiff_t firstColumn = std::ptrdiff_t(clockwise ? rowBegin : w - rowEnd) * Bpp;
    const int spanBytes = (rowEnd - rowBegin) * Bpp;
    for (int tx = 0; tx < h; tx += tile) {
        const int count = std::min(tile, h - tx);
        const BYTE* column = src.row(clockwise ? h - 1 - tx : tx);
        // The next tile's source rows, then its destination rows, asked for a few at a time
        // between the gathers so that the misses overlap the work rather than queue up at once.
        const int nextCount = tx + count < h ? std::min(tile, h - tx - count) : 0;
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
            // Sixteen three-byte pixels at once through 512-bit vectors, block by block with
            // the next tile's memory asked for in even steps and no head start: measured, a
            // head start only crowds the misses the blocks wait on.
            if (Bpp == 3 && vectors == TurnVectors::Bits512 && ty + 16 <= rowEnd) {
                const int lowest16 = clockwise ? ty : w - 16 - ty;
                BYTE* to[16];
                for (int j = 0; j < 16; ++j)
                    to[j] = out.row((clockwise ? ty + j : ty + 15 - j) - rowBegin) +
                            std::ptrdiff_t(tx) * Bpp;
                const BYTE* from = column + std::ptrdiff_t(lowest16) * Bpp;
                int n = 0;
                for (; n + 16 <= count; n += 16, from += 16 * step) {
                    prefetch_upto((ty - rowBegin + 16 * (n + 16) / count) * perRow);
                    // A full store needs six more pixels (18 bytes) of the row after it.
                    gather_sixteen_block(to, std::ptrdiff_t(n) * 3, from, step,
                                         tx + n + 16 + 6 <= h);
                }
                for (; n < count; ++n, from += step)
                    for (int j = 0; j < 16; ++j)
                        std::memcpy(to[j] + std::ptrdiff_t(n) * 3, from + j * 3, 3);
                ty += 16;
                continue;
            }
            // Several rows at once where as many source columns can be read as a vector: 16
            // bytes for three-byte pixels (four of them and a bit), 8 for one-byte ones.
            constexpr int group = Bpp == 3 ? 4 : Bpp == 1 ? 8 : 0;
            constexpr int reach = Bpp == 3 ? 6 : 8;
            const int lowest = clockwise ? ty : w - group - ty;
            if (group && vectors != TurnVectors::Portable && ty + group <= rowEnd && lowest >= 0 &&
                lowest + reach <= w) {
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
    if (widest_vectors() != TurnVectors::Portable) {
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
    const int tile = Bpp == 3 && widest_vectors() == TurnVectors::Bits512 ? kWideTile : kTile;
    // Bands of destination rows go to the cores; each writes its own rows.
    ParallelFor((w + tile - 1) / tile, 1, [&](int begin, int end, int) {
        const int rowBegin = begin * tile, rowEnd = std::min(w, end * tile);
        turn_quarter_rows<Bpp>(src, {dst.row(rowBegin), dst.step}, w, h, clockwise, tile,
                               rowBegin, rowEnd);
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
