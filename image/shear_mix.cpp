/*
 * Blends rows of bytes by fixed-point weights and converts lines between separate colour and alpha
 * rows and four-byte cells. mix_weight turns a fraction into an integer weight and a rounding
 * constant, and the mixing functions apply such pairs to a whole row or cell by cell. Each mixing
 * or converting function of the interface asks widest_mix_vectors for the widest form the
 * processor has and passes the work on; the forms use the same integer formula, so they give the
 * same bytes. In the vector forms, long lines going back from cells pass through a per-thread
 * buffer.
 */
#include "image/shear_mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/processor_features.h"
#include "platform/streaming_copy.h"
#include "platform/vector_clones.h"
#include "platform/target_region.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// A weight mixes exactly when, for every difference d = b - a in -255 .. 255,
// floor((d w + c) / 2^kMixShift) = t(d) = floor(d f + 1/2); c must then lie in
// [max e(d), min e(d) + 2^kMixShift) with e(d) = t(d) 2^kMixShift - d w. t(d) is worked out in
// integers from f's binary digits (f = m / 2^k). It is the double formula's value too, except
// where d f + 1/2 lies within rounding of a whole number (fractions such as 0.1), where the
// doubles' own rounding depends on a and b. The nearest w nearly always leaves room for c; its
// neighbours are tried next.
namespace {

enum class MixVectors { Portable, Bits256, Bits512 };

// The weight 1: with w = kOne and a c from 0 to kOne - 1 the shift gives back b - a exactly, so
// the mix is b itself.
constexpr std::int32_t kOne = std::int32_t{1} << kMixShift;

// low is the largest e(d), which is the least c allowed; high is the smallest e(d), to which
// 2^kMixShift must be added to get the first c that is too large. low may therefore exceed high in
// a room that is still usable.
struct Room {
    std::int32_t low;
    std::int32_t high;
};

// f = m / 2^k with k <= 62.
VELMORA_VECTOR_CLONES Room room_for_c(std::int64_t m, int k, std::int32_t w)
{
    // mix_weight passes an m below 2^53 and k is at most 62, so x stays below 2^62 over the whole
    // loop and the 64-bit sum cannot overflow.
    const std::int64_t half = std::int64_t{1} << (k - 1), below = (half << 1) - 1;
    std::int32_t low = INT32_MIN, high = INT32_MAX;
    std::int64_t x = half; // d f + 1/2 in units of 2^-k
    // Only d from 0 up is walked, as the mirrored value covers -d. d = 0 gives e = 0, which holds
    // low at 0 or more and high at 0 or less, so an accepted c lies in 0 .. 2^kMixShift - 1 and
    // equal bytes stay as they are.
    for (int d = 0; d <= 255; ++d, x += m) {
        const auto t = static_cast<std::int32_t>(x >> k);
        // With f = 1/2 and d = 1, d f + 1/2 is exactly 1: t(1) = 1 but t(-1) = floor(0) = 0, hence
        // the extra kOne in the mirrored value. With f = 1/4, t(1) and t(-1) are both 0 and plain
        // negation is right.
        const std::int32_t e = t * kOne - d * w;
        // t(-d) = -t(d), or 1 - t(d) where d f + 1/2 is whole.
        const std::int32_t mirrored = ((x & below) == 0 ? kOne : 0) - e;
        low = std::max(low, std::max(e, mirrored));
        high = std::min(high, std::min(e, mirrored));
    }
    return {low, high};
}

} // namespace

// Finds w and c for b's share f, taken to be from 0 to 1. For f = 1/2 the nearest w is kOne / 2; d
// = 1 asks for a c of at least kOne / 2 and d = 2 for one below kOne, so c = kOne / 2 is taken,
// and 10 with 13 mixes to 12.
MixWeight mix_weight(double f)
{
    int exponent;
    // Zero does not take the early return below, since frexp gives it exponent 0. It goes through
    // with m = 0, each e is 0 and the same pair comes out.
    const double mantissa = std::frexp(f, &exponent);
    // Below 2^-9 no difference moves a byte: |d f| < 1/2.
    if (exponent < -8)
        return {0, kOne / 2};
    // The mantissa has 53 bits, so scaling by 2^53 makes m a whole number with nothing lost and f
    // = m / 2^k holds exactly. An exponent of -8 or more keeps k at 61 or less, inside what
    // room_for_c allows.
    const auto m = static_cast<std::int64_t>(std::ldexp(mantissa, 53));
    const int k = 53 - exponent;
    const auto nearest = static_cast<std::int32_t>(std::nearbyint(f * kOne));
    for (const std::int32_t w : {nearest, nearest - 1, nearest + 1}) {
        const Room room = room_for_c(m, k, w);
        // Room above: c + 2^kMixShift - 1 >= the largest e.
        const std::int64_t high = std::int64_t(room.high) + kOne - 1;
        // kOne / 2 is ordinary rounding, so c stays there if the room allows it and otherwise
        // moves to the nearer end.
        if (room.low <= high)
            return {w, std::int32_t(std::clamp<std::int64_t>(kOne / 2, room.low, high))};
    }
    // Never met in practice; the nearest weight is then at most one off for a few
    // differences.
    return {nearest, kOne / 2};
}

namespace {

// The shift has to round down for negative differences too: at one half, 10 towards 13 gives 10 +
// 2 and 13 towards 10 gives 13 - 1, both 12. Weights made from an f of 0 to 1 keep the result
// between a and b, so the cast to a byte loses nothing. out must not overlap either input, as
// __restrict promises.
VELMORA_VECTOR_CLONES void mix_bytes_plain(const BYTE* __restrict a, const BYTE* __restrict b,
                                           BYTE* __restrict out, std::size_t count, std::int32_t w,
                                           std::int32_t c)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<BYTE>(a[i] + (((b[i] - a[i]) * w + c) >> kMixShift));
}

// count must be a multiple of kMixBlock, because the inner loop runs its block to the end: with
// blocks of 32, a count of 33 would read and write 64 bytes. Each weight serves kMixCell bytes, so
// with cells of 4 the bytes 4 to 7 use weights[1].
VELMORA_VECTOR_CLONES void mix_blocks_plain(const BYTE* __restrict a, const BYTE* __restrict b,
                                            BYTE* __restrict out, std::size_t count,
                                            const MixWeight* __restrict weights)
{
    for (std::size_t block = 0; block < count; block += kMixBlock)
        for (std::size_t i = block; i < block + kMixBlock; ++i) {
            const MixWeight m = weights[i / kMixCell];
            out[i] = static_cast<BYTE>(a[i] + (((b[i] - a[i]) * m.w + m.c) >> kMixShift));
        }
}

// Two target rows from three source rows: out is own drawn towards before, and nextOut is next
// drawn towards own. own is read again after the whole of out has been written, so out must not
// share memory with it.
void mix_blocks_twice_plain(const BYTE* before, const BYTE* own, const BYTE* next, BYTE* out,
                            BYTE* nextOut, std::size_t count, const MixWeight* weights)
{
    mix_blocks_plain(own, before, out, count, weights);
    mix_blocks_plain(next, own, nextOut, count, weights);
}

using BlocksTwice = void (*)(const BYTE*, const BYTE*, const BYTE*, BYTE*, BYTE*, std::size_t,
                             const MixWeight*);

// Rows r - 1 .. r + 3 of a run into target rows top .. top + 3, two at a time.
// Rows r - 1 .. r + kColumnRows - 1 of a run into the target rows, two at a time.
template <BlocksTwice blocks>
__attribute__((always_inline)) inline void mix_blocks_rows(const BYTE* const* row,
                                                           BYTE* const* out, std::size_t count,
                                                           const MixWeight* weights)
{
    // An odd number of rows would make the last pair read one pointer past the end of row and
    // write through one past out. row holds kColumnRows + 1 pointers, and row[2] ends the first
    // pair.
    static_assert(kColumnRows % 2 == 0);
    for (int n = 0; n < kColumnRows; n += 2)
        blocks(row[n], row[n + 1], row[n + 2], out[n], out[n + 1], count, weights);
}

using BlocksRows = void (*)(const BYTE* const*, BYTE* const*, std::size_t, const MixWeight*);

// Built into each form's own function, so its block loop is inlined there.
template <BlocksRows blocks>
__attribute__((always_inline)) inline void mix_runs(const ColumnRun* runs, std::size_t count,
                                                    const BYTE* base, const std::ptrdiff_t* rows,
                                                    int top, const MixWeight* weights,
                                                    BYTE* const* out)
{
    for (std::size_t n = 0; n < count; ++n) {
        const ColumnRun run = runs[n];
        // rows holds byte offsets from base, counted from the run's start. With top = 10 and start
        // = 7, target row 10 takes rows[3] as its own and rows[2] as the one before. When top
        // equals start the entry at rows[-1] is read, so it must exist.
        const std::ptrdiff_t* own = rows + (top - run.start);
        // begin and end count cells while the offsets count bytes. Weights and out rows are
        // indexed by the place in the whole line, so both move on by begin. A run's length in
        // bytes must be a multiple of kMixBlock, which the block loops rely on.
        const std::ptrdiff_t at = std::ptrdiff_t(run.begin) * std::ptrdiff_t(kMixCell);
        const BYTE* row[kColumnRows + 1];
        BYTE* to[kColumnRows];
        for (int r = 0; r <= kColumnRows; ++r)
            row[r] = base + (own[r - 1] + at);
        for (int r = 0; r < kColumnRows; ++r)
            to[r] = out[r] + at;
        blocks(row, to, std::size_t(run.end - run.begin) * kMixCell, weights + run.begin);
    }
}

void mix_column_runs_plain(const ColumnRun* runs, std::size_t count, const BYTE* base,
                           const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                           BYTE* const* out)
{
    mix_runs<mix_blocks_rows<mix_blocks_twice_plain>>(runs, count, base, rows, top, weights, out);
}

// A cell is a pixel's three colour bytes in their own order followed by its alpha, so count pixels
// need 4 * count bytes of cells.
VELMORA_VECTOR_CLONES void cells_from_pixels_plain(const BYTE* __restrict pixels,
                                                   const BYTE* __restrict alpha,
                                                   BYTE* __restrict cells, std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x) {
        cells[4 * x] = pixels[3 * x];
        cells[4 * x + 1] = pixels[3 * x + 1];
        cells[4 * x + 2] = pixels[3 * x + 2];
        cells[4 * x + 3] = alpha[x];
    }
}

VELMORA_VECTOR_CLONES void pixels_from_cells_plain(const BYTE* __restrict cells,
                                                   BYTE* __restrict pixels,
                                                   BYTE* __restrict alpha, std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x) {
        pixels[3 * x] = cells[4 * x];
        pixels[3 * x + 1] = cells[4 * x + 1];
        pixels[3 * x + 2] = cells[4 * x + 2];
        alpha[x] = cells[4 * x + 3];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// Eight bytes in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i widen_eight(const BYTE* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// The arithmetic shift rounds down for negative sums, where a logical one would make large
// positive numbers; this keeps each lane equal to the plain formula. own stands where a does
// there, and before where b does.
__attribute__((target("avx2"))) inline __m256i mix_lanes(__m256i own, __m256i before, __m256i w,
                                                         __m256i c)
{
    const __m256i moved = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(before, own), w), c);
    return _mm256_add_epi32(own, _mm256_srai_epi32(moved, kMixShift));
}

__attribute__((target("avx2"))) inline __m256i mix_eight(const BYTE* a, const BYTE* b, __m256i w,
                                                         __m256i c)
{
    return mix_lanes(widen_eight(a), widen_eight(b), w, c);
}

// Four lots of eight values 0 .. 255 as 32 bytes in order: the packs interleave the halves.
__attribute__((target("avx2"))) inline void store_thirty_two(BYTE* out, __m256i r0, __m256i r1,
                                                             __m256i r2, __m256i r3)
{
    // Both packs work inside 128-bit halves, which leaves r0's values 0 to 3 in dword 0 but its
    // values 4 to 7 in dword 4. The permute brings dword 4 to place 1, dword 1 to place 2, and so
    // on.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packus_epi32(r0, r1), _mm256_packus_epi32(r2, r3));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(packed, order));
}

__attribute__((target("avx2"))) void mix_bytes_avx2(const BYTE* a, const BYTE* b, BYTE* out,
                                                    std::size_t count, std::int32_t w,
                                                    std::int32_t c)
{
    const __m256i wide = _mm256_set1_epi32(w), round = _mm256_set1_epi32(c);
    std::size_t i = 0;
    // With blocks of 32, 70 bytes take two steps and the plain loop mixes the last 6 with the same
    // w and c. The sum is compared because count - kMixBlock would wrap round for a short row.
    for (; i + kMixBlock <= count; i += kMixBlock)
        store_thirty_two(out + i, mix_eight(a + i, b + i, wide, round),
                         mix_eight(a + i + 8, b + i + 8, wide, round),
                         mix_eight(a + i + 16, b + i + 16, wide, round),
                         mix_eight(a + i + 24, b + i + 24, wide, round));
    mix_bytes_plain(a + i, b + i, out + i, count - i, w, c);
}

__attribute__((target("avx2"))) inline void mix_blocks_twice_avx2(const BYTE* before, const BYTE* own,
                                                           const BYTE* next, BYTE* out,
                                                           BYTE* nextOut, std::size_t count,
                                                           const MixWeight* weights)
{
    static_assert(sizeof(MixWeight) == 8 && kMixCell == 4);
    // Eight lanes hold two cells: each cell's w and c spread over its four lanes.
    const __m256i pickW = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pickC = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    for (std::size_t i = 0; i < count; i += kMixBlock) {
        __m256i first[4], second[4];
        for (int q = 0; q < 4; ++q) {
            const std::size_t at = i + 8 * std::size_t(q);
            // The cast leaves the upper half undefined, and both pick lists name only dwords 0 to
            // 3, the two pairs really loaded. w sits in the even dwords and c in the odd ones.
            const __m256i two = _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + at / kMixCell)));
            const __m256i weight = _mm256_permutevar8x32_epi32(two, pickW);
            const __m256i round = _mm256_permutevar8x32_epi32(two, pickC);
            // The own row is widened once and serves both results: as the row being moved in
            // first, and as the one before in second.
            const __m256i middle = widen_eight(own + at);
            first[q] = mix_lanes(middle, widen_eight(before + at), weight, round);
            second[q] = mix_lanes(widen_eight(next + at), middle, weight, round);
        }
        store_thirty_two(out + i, first[0], first[1], first[2], first[3]);
        store_thirty_two(nextOut + i, second[0], second[1], second[2], second[3]);
    }
}

__attribute__((target("avx2"))) void mix_column_runs_avx2(const ColumnRun* runs, std::size_t count,
                                                          const BYTE* base,
                                                          const std::ptrdiff_t* rows, int top,
                                                          const MixWeight* weights,
                                                          BYTE* const* out)
{
    mix_runs<mix_blocks_rows<mix_blocks_twice_avx2>>(runs, count, base, rows, top, weights, out);
}

// Byte 4 p + c of four cells: colour byte c of pixel p, nothing where the alpha goes.
alignas(16) constexpr signed char kCellColours[16] = {0, 1, 2, -1, 3, 4,  5,  -1,
                                                      6, 7, 8, -1, 9, 10, 11, -1};
// Four cells' twelve colour bytes, then their four alpha values.
alignas(16) constexpr signed char kCellsApart[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14,
                                                     3, 7, 11, 15};

// Eight pixels a step while whole vectors read no further than the line, then one at a time.
__attribute__((target("avx2"))) void cells_from_pixels_avx2(const BYTE* pixels, const BYTE* alpha,
                                                            BYTE* cells, std::size_t count)
{
    // The shuffle works within 16-byte lanes, so the same order goes into both. Its -1 entries
    // leave a zero byte into which the alpha can be joined with an OR.
    const __m256i order = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kCellColours)));
    std::size_t x = 0;
    // The upper load starts 12 bytes on, so that each lane begins with four whole pixels. It ends
    // at byte 3 * x + 28, which is more than nine pixels, hence the 10: a line of 17 takes one
    // step and leaves 9 for the plain loop.
    for (; x + 10 <= count; x += 8) {
        const __m256i colours = _mm256_loadu2_m128i(
            reinterpret_cast<const __m128i*>(pixels + 3 * x + 12),
            reinterpret_cast<const __m128i*>(pixels + 3 * x));
        // Shifted up by 24 bits, each alpha value lands in the fourth byte of its cell.
        const __m256i alphas = _mm256_slli_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x))), 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 4 * x),
                            _mm256_or_si256(_mm256_shuffle_epi8(colours, order), alphas));
    }
    cells_from_pixels_plain(pixels + 3 * x, alpha + x, cells + 4 * x, count - x);
}

// Eight cells a step; a step writes 32 colour bytes, the last 8 of which the next rewrites.
__attribute__((target("avx2"))) void pixels_from_cells_avx2(const BYTE* cells, BYTE* pixels,
                                                            BYTE* alpha, std::size_t count)
{
    const __m256i apart = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kCellsApart)));
    // The colour bytes of both halves together, then the alpha values.
    const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    std::size_t x = 0;
    // A step stores 32 bytes at 3 * x, so 11 pixels, 33 bytes, must remain. After the last step at
    // least 3 pixels are left, and the 9 or more bytes the plain loop writes for them cover the 8
    // alpha bytes that the store put among the colours.
    for (; x + 11 <= count; x += 8) {
        const __m256i eight = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 4 * x)), apart),
            together);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 3 * x), eight);
        // After the permute the eight alpha values are the top 8 bytes, so the upper half of the
        // upper lane is what gets stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(alpha + x),
                         _mm_unpackhi_epi64(_mm256_extracti128_si256(eight, 1),
                                            _mm256_extracti128_si256(eight, 1)));
    }
    pixels_from_cells_plain(cells + 4 * x, pixels + 3 * x, alpha + x, count - x);
}

// The functions from here to VELMORA_TARGET_END use these instruction sets, so they may run only
// after processor_has has said yes to Bits512.
VELMORA_TARGET_BEGIN(avx512f,avx512bw,avx512vl,avx512vbmi)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Sixteen bytes in 32-bit lanes; those outside `mask` read as 0 and are not touched.
inline __m512i widen_sixteen(const BYTE* p, __mmask16 mask = 0xFFFF)
{
    return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mask, p));
}

// The lowest n bits set, any n.
inline __mmask64 low_bits(std::size_t n)
{
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. low_bits(3) is 7, and
    // low_bits(0) is 0, which masks everything out.
    return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

inline __m512i mix_lanes512(__m512i own, __m512i before, __m512i w, __m512i c)
{
    const __m512i moved =
        _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(before, own), w), c);
    return _mm512_add_epi32(own, _mm512_srai_epi32(moved, kMixShift));
}

// Sixteen values 0 .. 255 as bytes.
inline __m128i narrow_sixteen(__m512i lanes)
{
    // The conversion keeps the low byte of each lane without clamping, so the lanes must already
    // be in range.
    return _mm512_cvtepi32_epi8(lanes);
}

void mix_bytes_avx512(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count, std::int32_t w,
                      std::int32_t c)
{
    const __m512i wide = _mm512_set1_epi32(w), round = _mm512_set1_epi32(c);
    // Four lots of sixteen values packed into 64 bytes: the packs interleave the 128-bit
    // lanes, the permute puts them back in order.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m512i r[4];
        for (int q = 0; q < 4; ++q)
            r[q] = mix_lanes512(widen_sixteen(a + i + 16 * q), widen_sixteen(b + i + 16 * q), wide,
                                round);
        const __m512i packed = _mm512_packus_epi16(_mm512_packus_epi32(r[0], r[1]),
                                                   _mm512_packus_epi32(r[2], r[3]));
        _mm512_storeu_si512(out + i, _mm512_permutexvar_epi32(order, packed));
    }
    if (i < count) {
        // The last bytes in one masked step.
        __m512i r[4];
        for (int q = 0; q < 4; ++q) {
            const std::size_t at = i + 16 * std::size_t(q);
            // The test keeps count - at from wrapping below zero. With 40 bytes left the four
            // masks cover 16, 16, 8 and 0 bytes; the cast drops the bits above the sixteenth.
            const auto mask = static_cast<__mmask16>(low_bits(count > at ? count - at : 0));
            r[q] = mix_lanes512(widen_sixteen(a + at, mask), widen_sixteen(b + at, mask), wide,
                                round);
        }
        const __m512i packed = _mm512_packus_epi16(_mm512_packus_epi32(r[0], r[1]),
                                                   _mm512_packus_epi32(r[2], r[3]));
        // Lanes masked out of the loads still go through the mix as zeros; the store mask keeps
        // their results from being written past the row.
        _mm512_mask_storeu_epi8(out + i, low_bits(count - i),
                                _mm512_permutexvar_epi32(order, packed));
    }
}

inline void mix_blocks_twice_avx512(const BYTE* before, const BYTE* own, const BYTE* next,
                                    BYTE* out, BYTE* nextOut, std::size_t count,
                                    const MixWeight* weights)
{
    static_assert(sizeof(MixWeight) == 8 && kMixCell == 4 && kMixBlock == 32);
    // Sixteen lanes hold four cells: each cell's w and c spread over its four lanes.
    const __m512i pickW = _mm512_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6);
    const __m512i pickC = _mm512_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7);
    for (std::size_t i = 0; i < count; i += kMixBlock) {
        __m128i first[2], second[2];
        for (int q = 0; q < 2; ++q) {
            const std::size_t at = i + 16 * std::size_t(q);
            // Only the low 256 bits are loaded, four w and c pairs, and the picks stay within
            // dwords 0 to 7, so the undefined upper half is never used.
            const __m512i four = _mm512_castsi256_si512(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + at / kMixCell)));
            const __m512i weight = _mm512_permutexvar_epi32(pickW, four);
            const __m512i round = _mm512_permutexvar_epi32(pickC, four);
            const __m512i middle = widen_sixteen(own + at);
            first[q] = narrow_sixteen(mix_lanes512(middle, widen_sixteen(before + at), weight, round));
            second[q] = narrow_sixteen(mix_lanes512(widen_sixteen(next + at), middle, weight, round));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_inserti128_si256(_mm256_castsi128_si256(first[0]), first[1], 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(nextOut + i),
                            _mm256_inserti128_si256(_mm256_castsi128_si256(second[0]), second[1], 1));
    }
}

// Each row is read once for the two target rows it takes part in.
inline void mix_blocks_rows_avx512(const BYTE* const* row, BYTE* const* out, std::size_t count,
                                   const MixWeight* weights)
{
    const __m512i pickW = _mm512_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6);
    const __m512i pickC = _mm512_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7);
    for (std::size_t i = 0; i < count; i += kMixBlock) {
        // The results of one 32-byte block wait here, two halves for each target row, until the
        // whole block is mixed.
        __m128i mixed[kColumnRows][2];
        for (int q = 0; q < 2; ++q) {
            const std::size_t at = i + 16 * std::size_t(q);
            const __m512i four = _mm512_castsi256_si512(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + at / kMixCell)));
            const __m512i weight = _mm512_permutexvar_epi32(pickW, four);
            const __m512i round = _mm512_permutexvar_epi32(pickC, four);
            __m512i before = widen_sixteen(row[0] + at);
            for (int n = 0; n < kColumnRows; ++n) {
                const __m512i own = widen_sixteen(row[n + 1] + at);
                mixed[n][q] = narrow_sixteen(mix_lanes512(own, before, weight, round));
                // The row just used as own is the one before for the next target row, so
                // kColumnRows + 1 loads make kColumnRows results. It may be replaced only after
                // the mix above has used the old one.
                before = own;
            }
        }
        for (int n = 0; n < kColumnRows; ++n)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out[n] + i),
                _mm256_inserti128_si256(_mm256_castsi128_si256(mixed[n][0]), mixed[n][1], 1));
    }
}

void mix_column_runs_avx512(const ColumnRun* runs, std::size_t count, const BYTE* base,
                            const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                            BYTE* const* out)
{
    mix_runs<mix_blocks_rows_avx512>(runs, count, base, rows, top, weights, out);
}

// Byte i of sixteen cells: colour i % 4 of pixel i / 4 from the first 48 bytes, its alpha
// from the second vector.
constexpr auto kCellsFromPixels = [] {
    // Indices 0 to 63 pick from the colour vector and those from 64 on from the alpha vector: cell
    // byte 6 takes colour byte 5, and cell byte 7 takes index 65, the alpha of pixel 1.
    std::array<std::int8_t, 64> order{};
    for (int i = 0; i < 64; ++i)
        order[i] = std::int8_t(i % 4 < 3 ? 3 * (i / 4) + i % 4 : 64 + i / 4);
    return order;
}();

// Byte i of sixteen pixels: byte i % 3 of cell i / 3.
constexpr auto kPixelsFromCells = [] {
    // The alpha places 3, 7, 11 and so on are passed over: pixel byte 5 comes from cell byte 6.
    // Entries 48 to 63 stay 0 and so copy cell byte 0; those 16 bytes are rewritten by the next
    // step or masked off.
    std::array<std::int8_t, 64> order{};
    for (int i = 0; i < 48; ++i)
        order[i] = std::int8_t(4 * (i / 3) + i % 3);
    return order;
}();

// Sixteen pixels a step. Whole vectors are read and written while the line goes on for
// more than 64 bytes (a pixel line's last 16 written bytes are rewritten by the next step);
// masks, which cost more, only at the end.
void cells_from_pixels_avx512(const BYTE* pixels, const BYTE* alpha, BYTE* cells,
                              std::size_t count)
{
    const __m512i order = _mm512_loadu_si512(kCellsFromPixels.data());
    std::size_t x = 0;
    // A step reads 64 colour bytes to use 48, so 22 pixels, 66 bytes, must remain; 21 would give
    // only 63.
    for (; x + 22 <= count; x += 16) {
        const __m512i colours = _mm512_loadu_si512(pixels + 3 * x);
        const __m512i alphas = _mm512_castsi128_si512(_mm_loadu_si128(
            reinterpret_cast<const __m128i*>(alpha + x)));
        _mm512_storeu_si512(cells + 4 * x, _mm512_permutex2var_epi8(colours, order, alphas));
    }
    // Up to 21 pixels are left, so this loop can run twice, for 16 and then 5. With n = 16 the
    // cell mask needs all 64 bits, which is the separate case in low_bits. Bytes outside a load
    // mask are not touched, so nothing past the line is read.
    for (; x < count; x += 16) {
        const std::size_t n = std::min<std::size_t>(count - x, 16);
        const __m512i colours = _mm512_maskz_loadu_epi8(low_bits(3 * n), pixels + 3 * x);
        const __m512i alphas = _mm512_maskz_loadu_epi8(low_bits(n), alpha + x);
        _mm512_mask_storeu_epi8(cells + 4 * x, low_bits(4 * n),
                                _mm512_permutex2var_epi8(colours, order, alphas));
    }
}

void pixels_from_cells_avx512(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count)
{
    const __m512i order = _mm512_loadu_si512(kPixelsFromCells.data());
    std::size_t x = 0;
    // Here it is the store that overruns, writing 64 bytes of which 48 are pixels. At least 6
    // pixels, 18 bytes, remain after each step, so the following one covers the 16 surplus bytes
    // and they stay inside the line.
    for (; x + 22 <= count; x += 16) {
        const __m512i sixteen = _mm512_loadu_si512(cells + 4 * x);
        _mm512_storeu_si512(pixels + 3 * x, _mm512_permutexvar_epi8(order, sixteen));
        // The shift leaves only the fourth byte of each cell, its alpha, which the narrowing then
        // keeps.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + x),
                         _mm512_cvtepi32_epi8(_mm512_srli_epi32(sixteen, 24)));
    }
    for (; x < count; x += 16) {
        const std::size_t n = std::min<std::size_t>(count - x, 16);
        const __m512i sixteen = _mm512_maskz_loadu_epi8(low_bits(4 * n), cells + 4 * x);
        _mm512_mask_storeu_epi8(pixels + 3 * x, low_bits(3 * n),
                                _mm512_permutexvar_epi8(order, sixteen));
        _mm_mask_storeu_epi8(alpha + x, __mmask16(low_bits(n)),
                             _mm512_cvtepi32_epi8(_mm512_srli_epi32(sixteen, 24)));
    }
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

bool processor_has(MixVectors vectors)
{
    switch (vectors) {
    case MixVectors::Bits512:
        // Both tests must pass, as this form uses the byte permutes of VBMI as well as the masked
        // 128-bit loads of VL. A yes for a form whose instructions the processor lacks would end
        // in an illegal instruction.
        return ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl();
    case MixVectors::Bits256:
        return ProcessorHasAvx2();
    case MixVectors::Portable:
        break;
    }
    return true;
}

#else

// Without x86-64 and its intrinsics the vector names fall back on the plain loops, so that the
// switches further down compile unchanged.
void mix_bytes_avx512(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count, std::int32_t w,
                      std::int32_t c)
{
    mix_bytes_plain(a, b, out, count, w, c);
}

void mix_blocks_twice_avx512(const BYTE* before, const BYTE* own, const BYTE* next, BYTE* out,
                             BYTE* nextOut, std::size_t count, const MixWeight* weights)
{
    mix_blocks_twice_plain(before, own, next, out, nextOut, count, weights);
}

// Refusing the wider forms makes widest_mix_vectors return Portable, so the switches go to the
// plain functions directly.
bool processor_has(MixVectors vectors)
{
    return vectors == MixVectors::Portable;
}

void mix_column_runs_avx2(const ColumnRun* runs, std::size_t count, const BYTE* base,
                          const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                          BYTE* const* out)
{
    mix_column_runs_plain(runs, count, base, rows, top, weights, out);
}

void mix_column_runs_avx512(const ColumnRun* runs, std::size_t count, const BYTE* base,
                            const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                            BYTE* const* out)
{
    mix_column_runs_plain(runs, count, base, rows, top, weights, out);
}

void cells_from_pixels_avx512(const BYTE* pixels, const BYTE* alpha, BYTE* cells,
                              std::size_t count)
{
    cells_from_pixels_plain(pixels, alpha, cells, count);
}

void pixels_from_cells_avx512(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count)
{
    pixels_from_cells_plain(cells, pixels, alpha, count);
}

void cells_from_pixels_avx2(const BYTE* pixels, const BYTE* alpha, BYTE* cells, std::size_t count)
{
    cells_from_pixels_plain(pixels, alpha, cells, count);
}

void pixels_from_cells_avx2(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count)
{
    pixels_from_cells_plain(cells, pixels, alpha, count);
}

void mix_bytes_avx2(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count, std::int32_t w,
                    std::int32_t c)
{
    mix_bytes_plain(a, b, out, count, w, c);
}

void mix_blocks_twice_avx2(const BYTE* before, const BYTE* own, const BYTE* next, BYTE* out,
                           BYTE* nextOut, std::size_t count, const MixWeight* weights)
{
    mix_blocks_twice_plain(before, own, next, out, nextOut, count, weights);
}

#endif

// Lines longer than this go through a buffer in the cache and out with streaming stores: a
// result is written once and not read back soon.
constexpr std::size_t kStreamFrom = 2048;

using CellsToPixels = void (*)(const BYTE*, BYTE*, BYTE*, std::size_t);

template <CellsToPixels direct>
void pixels_from_cells_streamed(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count)
{
    // count is in pixels, not bytes, and a line of exactly kStreamFrom already takes the buffer.
    if (count < kStreamFrom)
        return direct(cells, pixels, alpha, count);
    // One buffer per thread, so concurrent calls do not share it, and a later line that is no
    // longer needs no new allocation.
    thread_local std::vector<BYTE> buffer;
    // For 2048 pixels the colours fill 6144 bytes, and the alpha runs from 6208 to 8256, the
    // buffer's size. The pointers are taken only after the resize, which may move the storage.
    buffer.resize(4 * count + 64);
    BYTE* const pixelBuffer = buffer.data();
    BYTE* const alphaBuffer = pixelBuffer + 3 * count + 64;
    direct(cells, pixelBuffer, alphaBuffer, count);
    CopyAroundCache(pixels, pixelBuffer, 3 * count);
    CopyAroundCache(alpha, alphaBuffer, count);
}

// The list runs from widest to narrowest and the first form the processor has is taken, so its
// order decides the choice.
MixVectors widest_mix_vectors()
{
    for (const MixVectors vectors : {MixVectors::Bits512, MixVectors::Bits256})
        if (processor_has(vectors))
            return vectors;
    return MixVectors::Portable;
}

} // namespace

// Takes any count, 0 included, as each form deals with the bytes left over from its whole steps.
// One weight pair serves the whole row.
void mix_bytes(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count, MixWeight m)
{
    switch (widest_mix_vectors()) {
    case MixVectors::Bits512:
        return mix_bytes_avx512(a, b, out, count, m.w, m.c);
    case MixVectors::Bits256:
        return mix_bytes_avx2(a, b, out, count, m.w, m.c);
    case MixVectors::Portable:
        break;
    }
    mix_bytes_plain(a, b, out, count, m.w, m.c);
}

// count must be a multiple of kMixBlock, since none of the forms has a tail for a part block, and
// weights needs count / kMixCell entries. Neither target row may overlap a source row.
void mix_blocks_twice(const BYTE* before, const BYTE* own, const BYTE* next, BYTE* out,
                      BYTE* nextOut, std::size_t count, const MixWeight* weights)
{
    switch (widest_mix_vectors()) {
    case MixVectors::Bits512:
        return mix_blocks_twice_avx512(before, own, next, out, nextOut, count, weights);
    case MixVectors::Bits256:
        return mix_blocks_twice_avx2(before, own, next, out, nextOut, count, weights);
    case MixVectors::Portable:
        break;
    }
    mix_blocks_twice_plain(before, own, next, out, nextOut, count, weights);
}

// Fills kColumnRows target rows, top being the first, for each run; an empty list of runs writes
// nothing. For each run, rows must be readable from one entry before top - start up to kColumnRows
// - 1 entries after it.
void mix_column_runs(const ColumnRun* runs, std::size_t count, const BYTE* base,
                     const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                     BYTE* const* out)
{
    switch (widest_mix_vectors()) {
    case MixVectors::Bits512:
        return mix_column_runs_avx512(runs, count, base, rows, top, weights, out);
    case MixVectors::Bits256:
        return mix_column_runs_avx2(runs, count, base, rows, top, weights, out);
    case MixVectors::Portable:
        break;
    }
    mix_column_runs_plain(runs, count, base, rows, top, weights, out);
}

// Takes any count: the AVX2 form leaves its last pixels to the plain loop and the AVX-512 form
// finishes with masks. cells must not overlap the inputs.
void cells_from_pixels(const BYTE* pixels, const BYTE* alpha, BYTE* cells, std::size_t count)
{
    switch (widest_mix_vectors()) {
    case MixVectors::Bits512:
        return cells_from_pixels_avx512(pixels, alpha, cells, count);
    case MixVectors::Bits256:
        return cells_from_pixels_avx2(pixels, alpha, cells, count);
    case MixVectors::Portable:
        break;
    }
    cells_from_pixels_plain(pixels, alpha, cells, count);
}

// The vector forms are handed to the streaming template as an argument, so the buffer logic is
// written once for both. The plain form writes straight to pixels and alpha whatever the length of
// the line.
void pixels_from_cells(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count)
{
    switch (widest_mix_vectors()) {
    case MixVectors::Bits512:
        return pixels_from_cells_streamed<pixels_from_cells_avx512>(cells, pixels, alpha, count);
    case MixVectors::Bits256:
        return pixels_from_cells_streamed<pixels_from_cells_avx2>(cells, pixels, alpha, count);
    case MixVectors::Portable:
        break;
    }
    pixels_from_cells_plain(cells, pixels, alpha, count);
}
