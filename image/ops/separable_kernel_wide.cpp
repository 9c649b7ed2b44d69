#include "image/ops/separable_kernel_wide.h"
#include "platform/target_region.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <algorithm>
#include <cstring>

VELMORA_TARGET_BEGIN(avx512f,avx512bw,avx512dq)
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

constexpr int kLanes = 16;

// The first `count` lanes of a vector of floats, none when count <= 0.
inline __mmask16 first_lanes(int count)
{
    return count >= kLanes ? __mmask16(0xFFFF) : count > 0 ? __mmask16((1u << count) - 1) : 0;
}

inline __m512 load(__mmask16 lanes, const float* p)
{
    return _mm512_maskz_loadu_ps(lanes, p);
}

// The fraction of each lane, truncated toward zero: negative results give no positive fraction.
inline __m512 fraction(__m512 v)
{
    return _mm512_reduce_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// The weights in vectors: across, and the row's own term of the column sum.
struct RowWeights {
    __m512 left, middle, right;
    __m512 down, centre, low;

    __m512 sum(__m512 l, __m512 m, __m512 r) const
    {
        return _mm512_fmadd_ps(right, r, _mm512_fmadd_ps(left, l, _mm512_mul_ps(middle, m)));
    }
    // down[1] x sums + centre x values + lowRounding.
    __m512 own(__m512 sums, __m512 values) const
    {
        return _mm512_fmadd_ps(down, sums, _mm512_fmadd_ps(centre, values, low));
    }
};

inline __m512i widened(const BYTE* bytes)
{
    return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Own terms and sums across for the 16 bytes at `bytes`, whose neighbours `channels` away are
// read from the bytes, and the bytes copied to `copy` when given; lanes outside `lanes` are
// not stored. Mirrored weights add the two neighbours first, exactly, as integers.
template <bool Mirrored>
inline void own_and_sums(const RowWeights& w, const BYTE* bytes, int channels, __mmask16 lanes,
                         float* own, float* sums, BYTE* copy = nullptr)
{
    const __m128i these = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (copy)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy), these);
    const __m512 middle = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(these));
    const __m512i left = widened(bytes - channels), right = widened(bytes + channels);
    const __m512 s =
        Mirrored ? _mm512_fmadd_ps(w.left, _mm512_cvtepi32_ps(_mm512_add_epi32(left, right)),
                                   _mm512_mul_ps(w.middle, middle))
                 : w.sum(_mm512_cvtepi32_ps(left), middle, _mm512_cvtepi32_ps(right));
    _mm512_mask_storeu_ps(sums, lanes, s);
    _mm512_mask_storeu_ps(own, lanes, w.own(s, middle));
}

// The inside of a row, from the second vector on, for as long as the neighbours of a vector's
// bytes lie inside the row; returns where it stopped. A line of `ahead`, the next row to be
// read, is asked for every 64 bytes.
template <bool Mirrored>
int inside_of_row(const RowWeights& w, const BYTE* row, const BYTE* ahead, int count,
                  int channels, float* own, float* sums, BYTE* copy)
{
    int j = kLanes;
    for (; j + kLanes + channels <= count; j += kLanes) {
        if (j % 64 == 0)
            __builtin_prefetch(ahead + j, 0, 2);
        own_and_sums<Mirrored>(w, row + j, channels, __mmask16(0xFFFF), own + j, sums + j,
                               copy ? copy + j : nullptr);
    }
    return j;
}

// Bytes [from, to) of the row, whose neighbours may wrap to the opposite end: from a copy of
// the bytes they reach.
void ends_of_row(const RowWeights& w, const BYTE* row, int count, int channels, int from, int to,
                 float* own, float* sums)
{
    for (int start = from; start < to; start += kLanes) {
        const int lanes = std::min(kLanes, to - start);
        BYTE reach[2 * kLanes] = {};
        for (int t = 0, at = start - channels; t < lanes + 2 * channels; ++t, ++at)
            reach[t] = row[at < 0 ? at + count : at < count ? at : at - count];
        own_and_sums<false>(w, reach + channels, channels, first_lanes(lanes), own + start,
                            sums + start);
    }
}

} // namespace

void sum_row_across_wide(const SeparableKernel& k, const BYTE* row, const BYTE* next, int count,
                         int channels, float* own, float* sums, BYTE* copy)
{
    const RowWeights w = {_mm512_set1_ps(k.across[0]), _mm512_set1_ps(k.across[1]),
                          _mm512_set1_ps(k.across[2]), _mm512_set1_ps(k.down[1]),
                          _mm512_set1_ps(k.centre),    _mm512_set1_ps(k.lowRounding)};
    const BYTE* ahead = next ? next : row;
    __builtin_prefetch(ahead, 0, 2);
    const int end = k.across[0] == k.across[2]
                        ? inside_of_row<true>(w, row, ahead, count, channels, own, sums, copy)
                        : inside_of_row<false>(w, row, ahead, count, channels, own, sums, copy);
    for (int line = (end + 63) / 64 * 64; line < count; line += 64)
        __builtin_prefetch(ahead + line, 0, 2);
    const int head = std::min(kLanes, count), tail = std::max(end, kLanes);
    ends_of_row(w, row, count, channels, 0, head, own, sums);
    ends_of_row(w, row, count, channels, tail, count, own, sums);
    if (copy) {
        std::memcpy(copy, row, std::size_t(head));
        if (tail < count)
            std::memcpy(copy + tail, row + tail, std::size_t(count - tail));
    }
}

namespace {

// The column pass's weights and constants in vectors.
struct DownWeights {
    __m512 top, bottom, sure;
    const float *topSums, *bottomSums, *own;
};

// s + lowRounding for the 16 results at j (those below `count` when Masked), from the
// middle row's own term.
template <bool Masked> inline __m512 rounded_at(const DownWeights& w, int j, int count = 0)
{
    const __mmask16 lanes = Masked ? first_lanes(count - j) : __mmask16(0xFFFF);
    const auto at = [lanes, j](const float* p) {
        return Masked ? load(lanes, p + j) : _mm512_loadu_ps(p + j);
    };
    return _mm512_fmadd_ps(w.top, at(w.topSums),
                           _mm512_fmadd_ps(w.bottom, at(w.bottomSums), at(w.own)));
}

// The bytes of four vectors of results in order: truncated, then clamped to 0..255 by the
// saturating packs, after which 32-bit lane 4i + q holds results 4i .. 4i + 3 of vector q.
inline __m512i bytes_of(const __m512 (&rounded)[4])
{
    const __m512i inOrder =
        _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_permutexvar_epi32(
        inOrder, _mm512_packus_epi16(_mm512_packs_epi32(_mm512_cvttps_epi32(rounded[0]),
                                                        _mm512_cvttps_epi32(rounded[1])),
                                     _mm512_packs_epi32(_mm512_cvttps_epi32(rounded[2]),
                                                        _mm512_cvttps_epi32(rounded[3]))));
}

// Notes the results from j on (16 at a time, below `count`) whose fraction leaves their byte
// in doubt; summed again here, the same way, as this is seldom needed.
__attribute__((noinline)) int note_doubts(const DownWeights& w, int j, int count, int* unsure)
{
    int doubtful = 0;
    for (int at = j; at < std::min(j + 4 * kLanes, count); at += kLanes)
        for (unsigned doubt = _mm512_mask_cmp_ps_mask(first_lanes(count - at),
                                                      fraction(rounded_at<true>(w, at, count)), w.sure,
                                                      _CMP_GE_OQ);
             doubt; doubt &= doubt - 1)
            unsure[doubtful++] = at + __builtin_ctz(doubt);
    return doubtful;
}

} // namespace

int sum_rows_down_wide(const SeparableKernel& k, const float* const* sums, const float* own,
                       int count, BYTE* out, int* unsure)
{
    const DownWeights w = {_mm512_set1_ps(k.down[0]), _mm512_set1_ps(k.down[2]),
                           _mm512_set1_ps(k.sureFraction), sums[0], sums[2], own};
    constexpr int kBlock = 4 * kLanes;
    // Blocks with a result in doubt are noted as a run of blocks goes, and looked at after
    // it: a branch on each block, taken at random, would cost more than the blocks.
    constexpr int kRun = 16;
    int doubtful = 0;
    int j = 0;
    while (j + kBlock <= count) {
        const int first = j;
        __mmask16 doubts[kRun];
        int blocks = 0;
        for (; blocks < kRun && j + kBlock <= count; ++blocks, j += kBlock) {
            const __m512 rounded[4] = {rounded_at<false>(w, j), rounded_at<false>(w, j + kLanes),
                                       rounded_at<false>(w, j + 2 * kLanes),
                                       rounded_at<false>(w, j + 3 * kLanes)};
            _mm512_storeu_si512(out + j, bytes_of(rounded));
            const __m512 largest =
                _mm512_max_ps(_mm512_max_ps(fraction(rounded[0]), fraction(rounded[1])),
                              _mm512_max_ps(fraction(rounded[2]), fraction(rounded[3])));
            doubts[blocks] = _mm512_cmp_ps_mask(largest, w.sure, _CMP_GE_OQ);
        }
        for (int b = 0; b < blocks; ++b)
            if (doubts[b])
                doubtful += note_doubts(w, first + b * kBlock, count, unsure + doubtful);
    }
    if (j < count) {
        const __m512 rounded[4] = {rounded_at<true>(w, j, count),
                                   rounded_at<true>(w, j + kLanes, count),
                                   rounded_at<true>(w, j + 2 * kLanes, count),
                                   rounded_at<true>(w, j + 3 * kLanes, count)};
        _mm512_mask_storeu_epi8(out + j, _cvtu64_mask64(~0ull >> (kBlock - (count - j))),
                                bytes_of(rounded));
        doubtful += note_doubts(w, j, count, unsure + doubtful);
    }
    return doubtful;
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#endif
