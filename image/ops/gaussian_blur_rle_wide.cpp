// The run-length convolution in 512-bit vectors with byte dot products (AVX-512 VNNI), 64
// outputs a step. The sums are the same exact integers as in the other forms.

#include "image/ops/gaussian_blur_rle_wide.h"

#include <atomic>
#include <cstdint>

#include "platform/processor_features.h"
#include "platform/target_region.h"

namespace {

std::atomic<bool> g_wideEnabled{true};

} // namespace

bool rle_wide_enabled()
{
    return g_wideEnabled.load(std::memory_order_relaxed) && rle_wide_available();
}

void set_rle_wide_enabled(bool on)
{
    g_wideEnabled.store(on, std::memory_order_relaxed);
}

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

VELMORA_TARGET_BEGIN(avx512f,avx512bw,avx512vnni)
// The compiler's own AVX-512 header trips these warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

// Samples go in as signed bytes, x - 128 (the dot product takes one side signed); the
// 128 x weight that this takes off each tap is added back in the starting sum.
constexpr char kSign = char(0x80);

// The widest curve with a form of its own, the distance unrolled with its weights and line
// addresses in registers: distances 0 .. 16. Wider ones, up to kWidestTop, loop over the
// distance.
constexpr int kWidestFixedTop = 16;
constexpr int kWidestTop = 64;

// The weights of one distance as two dot-product patterns: the taps of the two lines
// interleaved byte by byte give, per 32-bit lane, two samples of an even output and two of
// the odd one after it.
struct RleWidePair {
    std::int32_t even;
    std::int32_t odd;
};

struct RleWideSetup {
    __m512i start;
    __m512 reciprocal;
    __m512 divisor;
    bool byReciprocal;
};

inline __m512i load_signed(const BYTE* p, __mmask64 lanes)
{
    return _mm512_xor_si512(_mm512_maskz_loadu_epi8(lanes, p), _mm512_set1_epi8(kSign));
}

// The outer line's samples where `full` takes the last tap, elsewhere a sample that adds
// nothing once the starting sum is added: (x & full) - 128.
inline __m512i load_signed_masked(const BYTE* p, const BYTE* full, int j, __mmask64 lanes)
{
    if (!full)
        return _mm512_set1_epi8(kSign);
    return _mm512_ternarylogic_epi32(_mm512_maskz_loadu_epi8(lanes, p),
                                     _mm512_maskz_loadu_epi8(lanes, full + j),
                                     _mm512_set1_epi8(kSign), 0x6A); // (a & b) ^ c
}

inline __m512i rle_wide_quotient(const RleWideSetup& s, __m512i sum)
{
    const __m512 value = _mm512_cvtepi32_ps(sum);
    return _mm512_cvttps_epi32(s.byReciprocal ? _mm512_mul_ps(value, s.reciprocal)
                                              : _mm512_div_ps(value, s.divisor));
}

// The four running sums of 64 outputs: even and odd outputs of the low and high halves of
// each 128-bit lane.
struct RleWideSums {
    __m512i lowEven, lowOdd, highEven, highOdd;
};

// Adds the taps of one distance: samples `a` before and `b` after the outputs.
[[gnu::always_inline]] inline void rle_wide_add(RleWideSums& sums, __m512i a, __m512i b,
                                                __m512i even, __m512i odd)
{
    const __m512i low = _mm512_unpacklo_epi8(a, b);
    const __m512i high = _mm512_unpackhi_epi8(a, b);
    sums.lowEven = _mm512_dpbusd_epi32(sums.lowEven, even, low);
    sums.lowOdd = _mm512_dpbusd_epi32(sums.lowOdd, odd, low);
    sums.highEven = _mm512_dpbusd_epi32(sums.highEven, even, high);
    sums.highOdd = _mm512_dpbusd_epi32(sums.highOdd, odd, high);
}

// Within each 128-bit lane the low sums hold outputs 0 .. 7 and the high ones 8 .. 15, so
// packing them keeps the order; the odd outputs go into the second byte of each word.
[[gnu::always_inline]] inline void rle_wide_store(const RleWideSums& sums, const RleWideSetup& s,
                                                  bool outer, BYTE* out, __mmask64 lanes)
{
    __m512i evenBytes = _mm512_packus_epi32(rle_wide_quotient(s, sums.lowEven),
                                            rle_wide_quotient(s, sums.highEven));
    __m512i oddBytes =
        _mm512_packus_epi32(rle_wide_quotient(s, sums.lowOdd), rle_wide_quotient(s, sums.highOdd));
    if (outer) { // only the outer tap can lift a quotient above 255
        evenBytes = _mm512_min_epu16(evenBytes, _mm512_set1_epi16(255));
        oddBytes = _mm512_min_epu16(oddBytes, _mm512_set1_epi16(255));
    }
    _mm512_mask_storeu_epi8(out, lanes, _mm512_or_si512(evenBytes, _mm512_slli_epi16(oddBytes, 8)));
}

// Outputs j .. j + 63 (those in `lanes`) from the lines at distances 0 .. Top, the line at
// +Top taking its tap where `full` says so when Outer; bytes j .. j + 63 of `ahead` are asked
// for meanwhile. The weights and line addresses are held in registers across the line.
template <int Top, bool Outer>
inline void rle_wide_step(const BYTE* const* before, const BYTE* const* after, const BYTE* full,
                          const __m512i* even, const __m512i* odd, const RleWideSetup& s, BYTE* out,
                          int j, __mmask64 lanes, const BYTE* ahead)
{
    if (ahead)
        _mm_prefetch(reinterpret_cast<const char*>(ahead + j), _MM_HINT_T1);
    RleWideSums sums{s.start, s.start, s.start, s.start};
#pragma GCC unroll 64
    for (int k = 0; k <= Top; ++k) {
        const __m512i a = load_signed(before[k] + j, lanes);
        const __m512i b = k == 0              ? a
                          : Outer && k == Top ? load_signed_masked(after[k] + j, full, j, lanes)
                                              : load_signed(after[k] + j, lanes);
        rle_wide_add(sums, a, b, even[k], odd[k]);
    }
    rle_wide_store(sums, s, Outer, out + j, lanes);
}

template <int Top, bool Outer>
void rle_wide_fixed(const BYTE* const* at, const BYTE* full, const RleWidePair* pairs,
                    const RleWideSetup& s, BYTE* out, int count, const BYTE* ahead)
{
    const BYTE* before[Top + 1];
    const BYTE* after[Top + 1];
    __m512i even[Top + 1], odd[Top + 1];
    for (int k = 0; k <= Top; ++k) {
        before[k] = at[-k];
        after[k] = at[k];
        even[k] = _mm512_set1_epi32(pairs[k].even);
        odd[k] = _mm512_set1_epi32(pairs[k].odd);
    }
    int j = 0;
    for (; j + 64 <= count; j += 64)
        rle_wide_step<Top, Outer>(before, after, full, even, odd, s, out, j, ~__mmask64(0), ahead);
    if (j < count)
        rle_wide_step<Top, Outer>(before, after, full, even, odd, s, out, j,
                                  (__mmask64(1) << (count - j)) - 1, nullptr);
}

// Curves wider than the fixed forms: the same taps, the distance in a loop and the weights
// read from memory as they are needed.
void rle_wide_any(const BYTE* const* at, int top, bool outer, const BYTE* full,
                  const RleWidePair* pairs, const RleWideSetup& s, BYTE* out, int count,
                  const BYTE* ahead)
{
    const int inner = outer ? top - 1 : top;
    for (int j = 0; j < count; j += 64) {
        const __mmask64 lanes = count - j >= 64 ? ~__mmask64(0) : (__mmask64(1) << (count - j)) - 1;
        if (ahead && lanes == ~__mmask64(0))
            _mm_prefetch(reinterpret_cast<const char*>(ahead + j), _MM_HINT_T1);
        RleWideSums sums{s.start, s.start, s.start, s.start};
        const __m512i middle = load_signed(at[0] + j, lanes);
        rle_wide_add(sums, middle, middle, _mm512_set1_epi32(pairs[0].even),
                     _mm512_set1_epi32(pairs[0].odd));
        for (int k = 1; k <= inner; ++k)
            rle_wide_add(sums, load_signed(at[-k] + j, lanes), load_signed(at[k] + j, lanes),
                         _mm512_set1_epi32(pairs[k].even), _mm512_set1_epi32(pairs[k].odd));
        if (outer)
            rle_wide_add(sums, load_signed(at[-top] + j, lanes),
                         load_signed_masked(at[top] + j, full, j, lanes),
                         _mm512_set1_epi32(pairs[top].even), _mm512_set1_epi32(pairs[top].odd));
        rle_wide_store(sums, s, outer, out + j, lanes);
    }
}

} // namespace

bool rle_wide_available()
{
    return ProcessorHasAvx512Vnni();
}

bool rle_wide_suits(const RleTaps& taps)
{
    return taps.top <= kWidestTop && taps.curve[0] <= 255;
}

void rle_convolve_wide(const RleTaps& taps, const BYTE* const* lines, const BYTE* full, BYTE* out,
                       int count, const BYTE* ahead)
{
    const int top = taps.top;
    // The middle line goes in as a pair with itself, its weight on the first of the two.
    RleWidePair pairs[kWidestTop + 1];
    int weights = 0;
    for (int k = 0; k <= top; ++k) {
        const unsigned w = unsigned(taps.curve[k]);
        const unsigned both = k == 0 ? w : w | w << 8;
        pairs[k] = {std::int32_t(both), std::int32_t(both << 16)};
        weights += k == 0 ? int(w) : 2 * int(w);
    }
    const RleWideSetup s{_mm512_set1_epi32(taps.divisor / 2 + 128 * weights),
                         _mm512_set1_ps(taps.reciprocal), _mm512_set1_ps(float(taps.divisor)),
                         taps.byReciprocal};
    const BYTE* const* at = lines + taps.half;
    const bool outer = top == taps.half;
    if (top > kWidestFixedTop)
        return rle_wide_any(at, top, outer, full, pairs, s, out, count, ahead);
    switch (top * 2 + outer) {
#define VELMORA_RLE_WIDE_TOP(n)                                                                    \
    case 2 * n:                                                                                    \
        return rle_wide_fixed<n, false>(at, full, pairs, s, out, count, ahead);                    \
    case 2 * n + 1:                                                                                \
        return rle_wide_fixed<n, true>(at, full, pairs, s, out, count, ahead);
        VELMORA_RLE_WIDE_TOP(0)
        VELMORA_RLE_WIDE_TOP(1)
        VELMORA_RLE_WIDE_TOP(2)
        VELMORA_RLE_WIDE_TOP(3)
        VELMORA_RLE_WIDE_TOP(4)
        VELMORA_RLE_WIDE_TOP(5)
        VELMORA_RLE_WIDE_TOP(6)
        VELMORA_RLE_WIDE_TOP(7)
        VELMORA_RLE_WIDE_TOP(8)
        VELMORA_RLE_WIDE_TOP(9)
        VELMORA_RLE_WIDE_TOP(10)
        VELMORA_RLE_WIDE_TOP(11)
        VELMORA_RLE_WIDE_TOP(12)
        VELMORA_RLE_WIDE_TOP(13)
        VELMORA_RLE_WIDE_TOP(14)
        VELMORA_RLE_WIDE_TOP(15)
        VELMORA_RLE_WIDE_TOP(16)
#undef VELMORA_RLE_WIDE_TOP
    }
}

#pragma GCC diagnostic pop
VELMORA_TARGET_END

#else

bool rle_wide_available()
{
    return false;
}

bool rle_wide_suits(const RleTaps&)
{
    return false;
}

void rle_convolve_wide(const RleTaps&, const BYTE* const*, const BYTE*, BYTE*, int, const BYTE*) {}

#endif
