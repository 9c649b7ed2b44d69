#include "image/ops/symmetric_taps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "image/ops/unsharp_mask.h"
#include "platform/processor_features.h"
#include "platform/target_region.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_WIDE_TAPS 1
#endif

SymmetricTaps::SymmetricTaps(const double* kernel, int n) : m_kernel(kernel, kernel + n)
{
    const int m = n / 2;
    m_pairs.resize(m + 1);
    for (int k = 0; k <= m; ++k)
        m_pairs[k] = float(kernel[m + k]);
    // Every float operation rounds by at most 2^-24 of its result. Per output the results are
    // m + 1 products adding up to at most `top`, m partial sums and the final sum plus a
    // half, each at most `top`; the weights stand apart from the kernel's by `weights` x 255.
    double total = 0, weights = 0;
    bool negative = false;
    for (int t = 0; t < n; ++t) {
        const float pair = m_pairs[std::abs(t - m)];
        total += pair;
        weights += std::fabs(kernel[t] - pair);
        negative = negative || kernel[t] < 0;
    }
    const double top = 255 * total + 1;
    const double bound = (m + 2) * top * std::ldexp(1.0, -24) + 255 * weights;
    // Twice the bound, and room for the double sums' own rounding. A negative weight breaks
    // the bound (and the rounding assumes sums of at least 0): every sample is doubtful then.
    m_margin = negative ? 1.0f : float(2 * bound + std::ldexp(1.0, -30));
    m_wholeWeights = !negative && TakeWholeWeights();
}

bool SymmetricTaps::TakeWholeWeights()
{
    const int n = Length();
    // The finest scale whose weights fit three digits and whose largest sum plus a half stays
    // below 256 x 2^shift (so every byte fits, and every sum fits 32 bits unsigned).
    for (int shift = 24; shift >= 8; --shift) {
        std::vector<std::int64_t> whole(n);
        std::int64_t top = std::int64_t(1) << (shift - 1);
        double error = 0;
        for (int t = 0; t < n; ++t) {
            whole[t] = std::llround(std::ldexp(m_kernel[t], shift));
            top += 255 * whole[t];
            error += std::fabs(m_kernel[t] - std::ldexp(double(whole[t]), -shift));
        }
        if (top >= (std::int64_t(256) << shift))
            continue;
        std::vector<std::array<int, 3>> digits(n);
        bool fits = true;
        for (int t = 0; t < n; ++t) {
            std::int64_t rest = whole[t];
            for (int d = 0; d < 2; ++d) {
                digits[t][d] = int(((rest + 64) & 127) - 64);
                rest = (rest - digits[t][d]) >> 7;
            }
            digits[t][2] = int(rest);
            fits = fits && rest <= 127;
        }
        if (!fits)
            continue;
        // The whole sum over 2^shift stands within 255 x `error` of the exact sum; the slack
        // covers the double sums' own rounding, as for the float bound.
        const double margin = std::ldexp(255 * error + std::ldexp(1.0, -30), shift);
        int bits = 0;
        while (std::ldexp(1.0, bits) <= margin)
            ++bits;
        if (bits > shift - 3)
            return false;
        m_shift = shift;
        m_wholeMarginBits = bits;
        m_digits.assign(3 * std::size_t((n + 3) / 4), 0);
        for (int t = 0; t < n; ++t)
            for (int d = 0; d < 3; ++d)
                m_digits[3 * (t / 4) + d] |= std::uint32_t(BYTE(digits[t][d])) << (8 * (t % 4));
        return true;
    }
    return false;
}

namespace {

// block(q) for q = 0, blockSize, ...; the last part block ends at count, recomputing a few
// samples of the block before, and a line shorter than a block is summed one sample at a time.
template <class Block, class One>
void run_blocks(std::size_t count, std::size_t blockSize, const Block& block, const One& one)
{
    std::size_t q = 0;
    for (; q + blockSize <= count; q += blockSize)
        block(q);
    if (q < count && count >= blockSize)
        block(count - blockSize);
    else
        for (; q < count; ++q)
            one(q);
}

// Blocks whose samples need the double sum, noted while the vector loop runs and mended
// after it: a branch per block on so rare a condition is mispredicted often enough to cost
// more than the noting. A block is noted by its first sample and a bit per doubtful lane.
class Doubtful {
public:
    // Entries are written before they are read, so they start unset.
    explicit Doubtful(std::size_t blocks) : m_blocks(new Block[blocks]) {}

    // Every block takes the next entry, lanes or not: where the entry lies then does not
    // wait on the sums, and the loads of the next block need not wait on the entry.
    void Note(std::size_t first, std::uint64_t lanes) { m_blocks[m_count++] = {first, lanes}; }

    // mend(first, lane) for each noted lane.
    template <class Lane> void Mend(const Lane& mend) const
    {
        for (std::size_t i = 0; i < m_count; ++i)
            for (std::uint64_t lanes = m_blocks[i].lanes; lanes; lanes &= lanes - 1)
                mend(m_blocks[i].first, unsigned(__builtin_ctzll(lanes)));
    }

private:
    struct Block {
        std::size_t first;
        std::uint64_t lanes;
    };
    std::unique_ptr<Block[]> m_blocks;
    std::size_t m_count = 0;
};

} // namespace

BYTE SymmetricTaps::Exact(const BYTE* const* in, std::size_t q) const
{
    double sum = 0;
    for (std::size_t t = 0; t < m_kernel.size(); ++t)
        sum += m_kernel[t] * in[t][q];
    return static_cast<BYTE>(round_half_away(sum));
}

void SymmetricTaps::SumPortable(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    constexpr int kBlock = 64;
    const int m = int(m_pairs.size()) - 1;
    const float* w = m_pairs.data();
    const float low = m_margin, high = 1 - m_margin;
    const auto block = [&](std::size_t q) {
        float acc[kBlock];
        const BYTE* centre = in[m] + q;
        const float centreWeight = w[0];
        for (int j = 0; j < kBlock; ++j)
            acc[j] = centreWeight * float(centre[j]);
        for (int k = 1; k <= m; ++k) {
            const BYTE* a = in[m - k] + q;
            const BYTE* b = in[m + k] + q;
            const float weight = w[k];
            for (int j = 0; j < kBlock; ++j)
                acc[j] += weight * float(int(a[j]) + int(b[j]));
        }
        // Rounded in one vector loop; the rare doubtful block is then gone over again.
        int doubtful = 0;
        for (int j = 0; j < kBlock; ++j) {
            const float rounded = acc[j] + 0.5f;
            const int whole = int(rounded);
            const float fraction = rounded - float(whole);
            out[q + j] = BYTE(whole);
            doubtful |= int(fraction <= low) | int(fraction >= high);
        }
        if (doubtful)
            for (int j = 0; j < kBlock; ++j) {
                const float rounded = acc[j] + 0.5f;
                const float fraction = rounded - float(int(rounded));
                if (fraction <= low || fraction >= high)
                    out[q + j] = Exact(in, q + j);
            }
    };
    run_blocks(count, kBlock, block, [&](std::size_t q) { out[q] = Exact(in, q); });
}

#ifdef VELMORA_WIDE_TAPS

VELMORA_TARGET_BEGIN(avx2,fma)

namespace {

// As split_planes below, in 256-bit vectors: a block of 32 samples in four planes of 8.
inline void split_planes256(__m256i even, __m256i odd, __m256 planes[4])
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    planes[0] = _mm256_cvtepi32_ps(_mm256_and_si256(even, low));
    planes[1] = _mm256_cvtepi32_ps(_mm256_and_si256(odd, low));
    planes[2] = _mm256_cvtepi32_ps(_mm256_srli_epi32(even, 16));
    planes[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(odd, 16));
}

inline __m256i load32(const BYTE* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

} // namespace

void SymmetricTaps::Sum256(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    constexpr std::size_t kBlock = 32;
    const int m = int(m_pairs.size()) - 1;
    const float* w = m_pairs.data();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 low = _mm256_set1_ps(m_margin);
    const __m256 high = _mm256_set1_ps(1 - m_margin);
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    Doubtful doubtful(count / kBlock + 2);
    const auto block = [&](std::size_t q) {
        __m256 acc[4];
        const __m256i centre = load32(in[m] + q);
        split_planes256(_mm256_and_si256(centre, evenBytes), _mm256_srli_epi16(centre, 8), acc);
        const __m256 centreWeight = _mm256_set1_ps(w[0]);
        for (int j = 0; j < 4; ++j)
            acc[j] = _mm256_mul_ps(centreWeight, acc[j]);
        for (int k = 1; k <= m; ++k) {
            const __m256i a = load32(in[m - k] + q);
            const __m256i b = load32(in[m + k] + q);
            // Mirrored taps add in 16 bits (at most 510) before they become floats.
            __m256 pairs[4];
            split_planes256(
                _mm256_add_epi16(_mm256_and_si256(a, evenBytes), _mm256_and_si256(b, evenBytes)),
                _mm256_add_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), pairs);
            const __m256 weight = _mm256_set1_ps(w[k]);
            for (int j = 0; j < 4; ++j)
                acc[j] = _mm256_fmadd_ps(weight, pairs[j], acc[j]);
        }
        __m256i bytes = _mm256_setzero_si256();
        // Lane 8j + i is sample 4i + j.
        std::uint64_t lanes = 0;
        for (int j = 0; j < 4; ++j) {
            const __m256 rounded = _mm256_add_ps(acc[j], half);
            const __m256i whole = _mm256_cvttps_epi32(rounded);
            const __m256 fraction = _mm256_sub_ps(rounded, _mm256_cvtepi32_ps(whole));
            lanes |= std::uint64_t(unsigned(_mm256_movemask_ps(
                         _mm256_or_ps(_mm256_cmp_ps(fraction, low, _CMP_LE_OQ),
                                      _mm256_cmp_ps(fraction, high, _CMP_GE_OQ)))))
                     << (8 * j);
            bytes = _mm256_or_si256(bytes, _mm256_slli_epi32(whole, 8 * j));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + q), bytes);
        doubtful.Note(q, lanes);
    };
    run_blocks(count, kBlock, block, [&](std::size_t q) { out[q] = Exact(in, q); });
    doubtful.Mend([&](std::size_t first, unsigned lane) {
        const std::size_t sample = first + 4 * (lane % 8) + lane / 8;
        out[sample] = Exact(in, sample);
    });
}

VELMORA_TARGET_END

VELMORA_TARGET_BEGIN(avx512f,avx512bw)
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

// A block of 64 samples is four planes of 16: lane i of plane k is sample 4i + k. Bytes are
// taken apart and put together again with masks and shifts, which keeps the work off the
// shuffle units. `even` holds samples 4i and 4i + 2 in 16-bit halves, `odd` 4i + 1 and 4i + 3.
inline void split_planes(__m512i even, __m512i odd, __m512 planes[4])
{
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    planes[0] = _mm512_cvtepi32_ps(_mm512_and_si512(even, low));
    planes[1] = _mm512_cvtepi32_ps(_mm512_and_si512(odd, low));
    planes[2] = _mm512_cvtepi32_ps(_mm512_srli_epi32(even, 16));
    planes[3] = _mm512_cvtepi32_ps(_mm512_srli_epi32(odd, 16));
}

inline __m512i load64(const BYTE* p)
{
    return _mm512_loadu_si512(p);
}

} // namespace

void SymmetricTaps::Sum512(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    // Two blocks of planes at a time keep eight sums in flight.
    constexpr int kHalves = 2;
    constexpr std::size_t kBlock = 64 * kHalves;
    const int m = int(m_pairs.size()) - 1;
    const float* w = m_pairs.data();
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512 low = _mm512_set1_ps(m_margin);
    const __m512 high = _mm512_set1_ps(1 - m_margin);
    const __m512i evenBytes = _mm512_set1_epi32(0x00FF00FF);
    Doubtful doubtful(kHalves * (count / kBlock + 2));
    const auto block = [&](std::size_t q) {
        __m512 acc[4 * kHalves];
        const __m512 centreWeight = _mm512_set1_ps(w[0]);
        for (int h = 0; h < kHalves; ++h) {
            const __m512i centre = load64(in[m] + q + 64 * h);
            split_planes(_mm512_and_si512(centre, evenBytes), _mm512_srli_epi16(centre, 8),
                         acc + 4 * h);
        }
        for (int j = 0; j < 4 * kHalves; ++j)
            acc[j] = _mm512_mul_ps(centreWeight, acc[j]);
        for (int k = 1; k <= m; ++k) {
            const __m512 weight = _mm512_set1_ps(w[k]);
            for (int h = 0; h < kHalves; ++h) {
                const __m512i a = load64(in[m - k] + q + 64 * h);
                const __m512i b = load64(in[m + k] + q + 64 * h);
                // Mirrored taps add in 16 bits (at most 510) before they become floats.
                __m512 pairs[4];
                split_planes(_mm512_add_epi16(_mm512_and_si512(a, evenBytes),
                                              _mm512_and_si512(b, evenBytes)),
                             _mm512_add_epi16(_mm512_srli_epi16(a, 8), _mm512_srli_epi16(b, 8)),
                             pairs);
                for (int j = 0; j < 4; ++j)
                    acc[4 * h + j] = _mm512_fmadd_ps(weight, pairs[j], acc[4 * h + j]);
            }
        }
        for (int h = 0; h < kHalves; ++h) {
            __m512i bytes = _mm512_setzero_si512();
            // Lane 16j + i is sample 4i + j.
            std::uint64_t lanes = 0;
            for (int j = 0; j < 4; ++j) {
                const __m512 rounded = _mm512_add_ps(acc[4 * h + j], half);
                const __m512i whole = _mm512_cvttps_epi32(rounded);
                const __m512 fraction = _mm512_sub_ps(rounded, _mm512_cvtepi32_ps(whole));
                lanes |= std::uint64_t(_mm512_cmp_ps_mask(fraction, low, _CMP_LE_OQ) |
                                       _mm512_cmp_ps_mask(fraction, high, _CMP_GE_OQ))
                         << (16 * j);
                bytes = _mm512_or_si512(bytes, _mm512_slli_epi32(whole, 8 * j));
            }
            _mm512_storeu_si512(out + q + 64 * h, bytes);
            doubtful.Note(q + 64 * h, lanes);
        }
    };
    run_blocks(count, kBlock, block, [&](std::size_t q) { out[q] = Exact(in, q); });
    doubtful.Mend([&](std::size_t first, unsigned lane) {
        const std::size_t sample = first + 4 * (lane % 16) + lane / 16;
        out[sample] = Exact(in, sample);
    });
}

VELMORA_TARGET_END
#pragma GCC diagnostic pop

VELMORA_TARGET_BEGIN(avx512f,avx512bw,avx512vnni)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// Each 32-bit lane takes four taps of one sample as bytes, times their weights' digits as
// signed bytes, in one dot product: no conversions, and four taps per multiply. Three digits
// give weights of 21 bits and more, so that fewer samples are doubtful than in float.
struct SymmetricTaps::DotSums {
    const std::uint32_t* digits;
    int quads;
    // The sums start from a half and the margin: a sum r past a multiple of the period is
    // doubtful if r < margin or r >= period - margin, that is if the sum plus the margin lies
    // less than twice the margin past a multiple, its bits from the margin's next one up to
    // the period's all 0. The byte of the sum plus the margin can be one too high only in
    // the doubtful case.
    __m512i start;
    __m512i certainBits;
    __m128i shift;

    // A block of four planes of 16 samples: tapsOf(g, taps) sets quad g's taps of each
    // plane, four bytes a lane. Leaves each plane's bytes, one a lane, and returns a bit per
    // doubtful lane (lane i of plane p is bit 16p + i). Quads::value quads, or `quads` when 0:
    // a fixed count lets the loop unroll, which keeps the twelve sums in their registers.
    template <class Quads, class TapsOf>
    [[gnu::always_inline]] std::uint64_t Block(Quads, const TapsOf& tapsOf, __m512i bytes[4]) const
    {
        const int fixedQuads = Quads::value ? Quads::value : quads;
        // sums[d][p]: digit d's sums of plane p.
        __m512i sums[3][4];
#pragma GCC unroll 12
        for (int j = 0; j < 12; ++j)
            sums[j / 4][j % 4] = j < 4 ? start : _mm512_setzero_si512();
#pragma GCC unroll 16
        for (int g = 0; g < fixedQuads; ++g) {
            __m512i taps[4];
            tapsOf(g, taps);
#pragma GCC unroll 3
            for (int d = 0; d < 3; ++d) {
                const __m512i weights = _mm512_set1_epi32(int(digits[3 * g + d]));
#pragma GCC unroll 4
                for (int p = 0; p < 4; ++p)
                    sums[d][p] = _mm512_dpbusd_epi32(sums[d][p], taps[p], weights);
            }
        }
        std::uint64_t lanes = 0;
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p) {
            // Shifts and adds wrap, but the whole sum itself fits 32 bits unsigned.
            const __m512i whole =
                _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(sums[2][p], 14),
                                                  _mm512_slli_epi32(sums[1][p], 7)),
                                 sums[0][p]);
            bytes[p] = _mm512_srl_epi32(whole, shift);
            lanes |= std::uint64_t(_mm512_testn_epi32_mask(whole, certainBits)) << (16 * p);
        }
        return lanes;
    }
};

namespace {

// f(Quads) with Quads an integral constant: `quads` itself for the kernels of radii below 10
// (2 to 12 quads), else 0.
template <class F> void with_fixed_quads(int quads, const F& f)
{
    [&]<int... Q>(std::integer_sequence<int, Q...>) {
        if (!((quads == Q + 2 && (f(std::integral_constant<int, Q + 2>{}), true)) || ...))
            f(std::integral_constant<int, 0>{});
    }(std::make_integer_sequence<int, 11>{});
}

// The bytes of four planes packed back into 64 bytes: packs take them apart within each 128
// bits.
inline __m512i pack_planes(const __m512i bytes[4])
{
    return _mm512_packus_epi16(_mm512_packus_epi32(bytes[0], bytes[1]),
                               _mm512_packus_epi32(bytes[2], bytes[3]));
}

} // namespace

SymmetricTaps::DotSums SymmetricTaps::WholeSums() const
{
    return {m_digits.data(), (Length() + 3) / 4,
            _mm512_set1_epi32((1 << (m_shift - 1)) + (1 << m_wholeMarginBits)),
            _mm512_set1_epi32((1 << m_shift) - (1 << (m_wholeMarginBits + 1))),
            _mm_cvtsi32_si128(m_shift)};
}

template <class TapsAt>
void SymmetricTaps::SumDotBlocks(const DotSums& sums, const BYTE* const* in, BYTE* out,
                                 std::size_t count, const TapsAt& tapsAt) const
{
    constexpr std::size_t kBlock = 64;
    Doubtful doubtful(count / kBlock + 2);
    with_fixed_quads(sums.quads, [&](auto quads) {
        // Lane 4j + i of plane p is sample 16j + 4p + i.
        const auto block = [&](std::size_t q) {
            const auto tapsOf = [&](int g, __m512i taps[4]) { tapsAt(q, g, taps); };
            __m512i bytes[4];
            const std::uint64_t lanes = sums.Block(quads, tapsOf, bytes);
            _mm512_storeu_si512(out + q, pack_planes(bytes));
            doubtful.Note(q, lanes);
        };
        run_blocks(count, kBlock, block, [&](std::size_t q) { out[q] = Exact(in, q); });
    });
    doubtful.Mend([&](std::size_t first, unsigned lane) {
        const unsigned p = lane / 16, i = lane % 16;
        const std::size_t sample = first + 16 * (i / 4) + 4 * p + i % 4;
        out[sample] = Exact(in, sample);
    });
}

void SymmetricTaps::SumDot512(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    if (!m_wholeWeights)
        return Sum512(in, out, count);
    const DotSums sums = WholeSums();
    // The last quad's missing taps read the last tap again, with weights of 0.
    std::vector<const BYTE*> padded(in, in + Length());
    padded.resize(4 * std::size_t(sums.quads), in[Length() - 1]);
    SumDotBlocks(sums, in, out, count, [&](std::size_t q, int g, __m512i taps[4]) {
        const BYTE* const* rows = padded.data() + 4 * g;
        const __m512i r0 = _mm512_loadu_si512(rows[0] + q);
        const __m512i r1 = _mm512_loadu_si512(rows[1] + q);
        const __m512i r2 = _mm512_loadu_si512(rows[2] + q);
        const __m512i r3 = _mm512_loadu_si512(rows[3] + q);
        // The four taps of each sample side by side: a 4 x 4 byte transposition within every
        // 128 bits, which the packs undo.
        const __m512i low01 = _mm512_unpacklo_epi8(r0, r1);
        const __m512i high01 = _mm512_unpackhi_epi8(r0, r1);
        const __m512i low23 = _mm512_unpacklo_epi8(r2, r3);
        const __m512i high23 = _mm512_unpackhi_epi8(r2, r3);
        taps[0] = _mm512_unpacklo_epi16(low01, low23);
        taps[1] = _mm512_unpackhi_epi16(low01, low23);
        taps[2] = _mm512_unpacklo_epi16(high01, high23);
        taps[3] = _mm512_unpackhi_epi16(high01, high23);
    });
}

void SymmetricTaps::SumAlongDot512(const BYTE* line, int step, const BYTE* const* in, BYTE* out,
                                   std::size_t count) const
{
    if (!m_wholeWeights || step > kLongestDotStep)
        return SumDot512(in, out, count);
    const DotSums sums = WholeSums();
    // In every 128 bits of a quad's window, lane i takes bytes i, i + step, i + 2 step and
    // i + 3 step: the quad's four taps of sample i there, from one load and one in-lane byte
    // shuffle. A window reads only the bytes its taps need, so no load passes the line's
    // last tap.
    alignas(64) BYTE spread[64];
    for (int i = 0; i < 64; ++i)
        spread[i] = BYTE((i % 16) / 4 + (i % 4) * step);
    const __m512i spreadIndex = _mm512_load_si512(spread);
    std::vector<__mmask64> needed(sums.quads);
    for (int g = 0; g < sums.quads; ++g) {
        const int taps = std::min(4, Length() - 4 * g);
        needed[g] = ~__mmask64(0) >> (64 - (52 + (taps - 1) * step));
    }
    SumDotBlocks(sums, in, out, count, [&](std::size_t q, int g, __m512i taps[4]) {
        const BYTE* window = line + q + std::size_t(4 * g) * step;
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p)
            taps[p] = _mm512_shuffle_epi8(_mm512_maskz_loadu_epi8(needed[g], window + 4 * p),
                                          spreadIndex);
    });
}

VELMORA_TARGET_END
#pragma GCC diagnostic pop

bool SymmetricTaps::Supports(Vectors vectors)
{
    const bool has256 = ProcessorHasAvx2Fma();
    switch (vectors) {
    case Vectors::Portable:
        return true;
    case Vectors::Bits256:
        return has256;
    case Vectors::Bits512:
        return has256 && ProcessorHasAvx512Bw();
    case Vectors::Dot512:
        return has256 && ProcessorHasAvx512Vnni();
    }
    return false;
}

#else

void SymmetricTaps::Sum256(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    SumPortable(in, out, count);
}

void SymmetricTaps::Sum512(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    SumPortable(in, out, count);
}

void SymmetricTaps::SumDot512(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    SumPortable(in, out, count);
}

void SymmetricTaps::SumAlongDot512(const BYTE*, int, const BYTE* const* in, BYTE* out,
                                   std::size_t count) const
{
    SumPortable(in, out, count);
}

bool SymmetricTaps::Supports(Vectors vectors)
{
    return vectors == Vectors::Portable;
}

#endif

void SymmetricTaps::SumWith(Vectors vectors, const BYTE* const* in, BYTE* out,
                            std::size_t count) const
{
    switch (vectors) {
    case Vectors::Dot512:
        return SumDot512(in, out, count);
    case Vectors::Bits512:
        return Sum512(in, out, count);
    case Vectors::Bits256:
        return Sum256(in, out, count);
    case Vectors::Portable:
        break;
    }
    SumPortable(in, out, count);
}

SymmetricTaps::Vectors SymmetricTaps::Widest()
{
    return Supports(Vectors::Dot512)    ? Vectors::Dot512
           : Supports(Vectors::Bits512) ? Vectors::Bits512
           : Supports(Vectors::Bits256) ? Vectors::Bits256
                                        : Vectors::Portable;
}

void SymmetricTaps::Sum(const BYTE* const* in, BYTE* out, std::size_t count) const
{
    SumWith(Widest(), in, out, count);
}

void SymmetricTaps::SumAlongWith(Vectors vectors, const BYTE* line, int step, BYTE* out,
                                 std::size_t count) const
{
    std::vector<const BYTE*> in(m_kernel.size());
    for (std::size_t t = 0; t < in.size(); ++t)
        in[t] = line + t * step;
    if (vectors == Vectors::Dot512)
        SumAlongDot512(line, step, in.data(), out, count);
    else
        SumWith(vectors, in.data(), out, count);
}

void SymmetricTaps::SumAlong(const BYTE* line, int step, BYTE* out, std::size_t count) const
{
    SumAlongWith(Widest(), line, step, out, count);
}
