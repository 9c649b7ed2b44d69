// One core loop over 16-bit lanes serves both forms (`Avx512Lanes`, 32 pixels at a time, and
// `Avx2Lanes`, 16); each form gives the core its few instructions.
//
// The distance test is symmetric and so is the weight table, so every pair of pixels is tested
// once: each pixel tests the twelve neighbours after it in reading order, and a pixel's twelve
// neighbours before it read the test their partner made (kept as one bit or one lane per pixel
// for the two rows below). The test is exact in 16-bit lanes: the squares fit in 16 bits, and
// the red and blue terms, their factors scaled by 64, split into high and low 16 bits, so that
//   (512 + m) dr^2 + (767 - m) db^2 + 1024 dg^2 < 640000
// holds exactly when high(red) + high(blue) + carry(low(red) + low(blue)) + dg^2 < 625, the
// sum taken with saturation (a saturated sum is over the bound, as the true one is).
// The weighted sums stay whole numbers below 2^15 when the weights are grouped: those that are
// 5 times a power of two sum by doubling (5 (16 c + 8 s40 + 4 s20 + 2 s10 + s5)), the
// weight-8 neighbours on their own. The rounded mean is the floor of the numerator times a
// reciprocal of the weight sum set a little above it: exact for every numerator and weight sum
// that can occur (below 2^17 and at most 444), as the error stays under 1 / 444 of a step.

#include "image/ops/reduce_noise_vectors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// The compiler's own 512-bit header trips these on its undefined-start vectors; the band
// loop is only ever inlined into the band function built for each form.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kWindow = 5;
constexpr int kBandRows = 128;

// The neighbours after a pixel, as (rows down, columns across), grouped by weight: 40, 20, 10
// and 5 (summed by doubling, in this order), then 8. The neighbour at (-dy, -dx) has the
// same weight.
struct Offset {
    int dy, dx, weight;
};
constexpr int kOffsets = 12;
constexpr int kDoubledOffsets = 8;
constexpr Offset kAfter[kOffsets] = {
    {0, 1, 40}, {1, 0, 40}, {1, -1, 20}, {1, 1, 20}, {0, 2, 10}, {2, 0, 10},
    {2, -2, 5}, {2, 2, 5},  {1, -2, 8},  {1, 2, 8},  {2, -1, 8}, {2, 1, 8},
};
constexpr int kCentreWeight = 80;

enum Plane { kBlue, kGreen, kRed, kRed32, kPlanes };

template <class T, int N, class F> constexpr std::array<T, N> make_table(F f)
{
    std::array<T, N> table{};
    for (int i = 0; i < N; ++i)
        table[i] = T(f(i));
    return table;
}

// Not forced inline: the band function of each form is flattened, which inlines these into
// it.
#define AVX512 gnu::target("avx512f,avx512bw")
#define AVX2 gnu::target("avx2")

struct Avx512Lanes {
    static constexpr int kLanes = 32;
    using Vec = __m512i;
    using Mask = __mmask32;
    using Floats = __m512;
    // The tests of a block of pixels as the bits of one word.
    using MaskCell = std::uint32_t;
    static constexpr int kCellsPerBlock = 1;

    [[AVX512]] static Vec load(const std::uint16_t* p) { return _mm512_loadu_si512(p); }
    [[AVX512]] static void store(std::uint16_t* p, Vec v) { _mm512_storeu_si512(p, v); }
    [[AVX512]] static Vec set(int v) { return _mm512_set1_epi16(short(v)); }
    [[AVX512]] static Vec set_pair(int low, int high)
    {
        return _mm512_set1_epi32(low | high << 16);
    }
    [[AVX512]] static Vec add(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
    [[AVX512]] static Vec sub(Vec a, Vec b) { return _mm512_sub_epi16(a, b); }
    [[AVX512]] static Vec mul_low(Vec a, Vec b) { return _mm512_mullo_epi16(a, b); }
    [[AVX512]] static Vec mul_high(Vec a, Vec b) { return _mm512_mulhi_epu16(a, b); }
    [[AVX512]] static Vec add_saturated(Vec a, Vec b) { return _mm512_adds_epu16(a, b); }
    [[AVX512]] static Vec average(Vec a, Vec b) { return _mm512_avg_epu16(a, b); }
    template <int N> [[AVX512]] static Vec shift_right(Vec a) { return _mm512_srli_epi16(a, N); }
    template <int N> [[AVX512]] static Vec shift_left(Vec a) { return _mm512_slli_epi16(a, N); }
    // (a & mask) | bits
    [[AVX512]] static Vec and_or(Vec a, Vec mask, Vec bits)
    {
        return _mm512_ternarylogic_epi32(a, mask, bits, 0xEA);
    }
    [[AVX512]] static Mask at_most(Vec a, Vec b) { return _mm512_cmple_epu16_mask(a, b); }
    [[AVX512]] static Vec add_where(Vec sum, Mask m, Vec v)
    {
        return _mm512_mask_add_epi16(sum, m, sum, v);
    }

    [[AVX512]] static void put_mask(MaskCell* cells, Mask m) { *cells = _cvtmask32_u32(m); }
    // The tests of the block's lanes moved `shift` (-2 .. 2) lanes on.
    [[AVX512]] static Mask mask_at(const MaskCell* cells, int shift)
    {
        std::uint64_t bits;
        if (shift < 0) {
            std::memcpy(&bits, cells - 1, sizeof bits);
            bits >>= 32 + shift;
        } else {
            std::memcpy(&bits, cells, sizeof bits);
            bits >>= shift;
        }
        return _cvtu32_mask32(std::uint32_t(bits));
    }

    // 32-bit lanes from the words of each 128-bit lane's lower and upper half, paired.
    [[AVX512]] static Vec pair_low(Vec a, Vec b) { return _mm512_unpacklo_epi16(a, b); }
    [[AVX512]] static Vec pair_high(Vec a, Vec b) { return _mm512_unpackhi_epi16(a, b); }
    [[AVX512]] static Vec multiply_pairs(Vec a, Vec b) { return _mm512_madd_epi16(a, b); }
    [[AVX512]] static Floats to_floats(Vec a) { return _mm512_cvtepi32_ps(a); }
    [[AVX512]] static Vec truncate(Floats a) { return _mm512_cvttps_epi32(a); }
    [[AVX512]] static Floats mul(Floats a, Floats b) { return _mm512_mul_ps(a, b); }
    // Back to words in the order pair_low and pair_high took them.
    [[AVX512]] static Vec unpair(Vec low, Vec high) { return _mm512_packus_epi32(low, high); }
    // Above 1 / w by 2^-21 of it, give or take 2^-22: one Newton step from the estimate.
    [[AVX512]] static Floats reciprocal_above(Floats w)
    {
        const __m512 guess = _mm512_rcp14_ps(w);
        const __m512 error = _mm512_fnmadd_ps(w, guess, _mm512_set1_ps(1));
        return _mm512_mul_ps(_mm512_fmadd_ps(guess, error, guess), _mm512_set1_ps(1 + 0x1p-21f));
    }

    // kLanes pixels of B, G, R bytes into the planes at x.
    [[AVX512]] static void split(const BYTE* in, std::uint16_t* const* planes, int x)
    {
        static constexpr std::array<std::array<std::uint16_t, 32>, 3> kIndex = {
            make_table<std::uint16_t, 32>([](int i) { return (3 * i) & 63; }),
            make_table<std::uint16_t, 32>([](int i) { return (3 * i + 1) & 63; }),
            make_table<std::uint16_t, 32>([](int i) { return (3 * i + 2) & 63; })};
        const __m512i words[3] = {
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in))),
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32))),
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64)))};
        for (int c = 0; c < 3; ++c) {
            // Lanes whose byte lies in the third vector: 3 i + c >= 64.
            const __mmask32 third = ~0u << ((64 - c + 2) / 3);
            const __m512i index = _mm512_loadu_si512(kIndex[c].data());
            const __m512i v = _mm512_mask_permutexvar_epi16(
                _mm512_permutex2var_epi16(words[0], index, words[1]), third, index, words[2]);
            _mm512_storeu_si512(planes[c] + x, v);
            if (c == kRed)
                _mm512_storeu_si512(planes[kRed32] + x, _mm512_slli_epi16(v, 5));
        }
    }

    // kLanes pixels from blue, green and red words (each below 256) as B, G, R bytes.
    [[AVX512]] static void join(const Vec* channels, BYTE* out)
    {
        // Word p of the result is channel p % 3 of pixel p / 3: blue and green through the
        // two-vector permute (green's lanes numbered from 32), red put in after.
        static constexpr std::array<std::uint16_t, 96> kIndex =
            make_table<std::uint16_t, 96>([](int p) { return p / 3 + (p % 3 == 1 ? 32 : 0); });
        for (int j = 0; j < 3; ++j) {
            __mmask32 red = 0;
            for (int t = 0; t < 32; ++t)
                red |= __mmask32((32 * j + t) % 3 == 2) << t;
            const __m512i index = _mm512_loadu_si512(kIndex.data() + 32 * j);
            const __m512i words = _mm512_mask_permutexvar_epi16(
                _mm512_permutex2var_epi16(channels[0], index, channels[1]), red, index,
                channels[2]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * j),
                                _mm512_cvtepi16_epi8(words));
        }
    }
};

struct Avx2Lanes {
    static constexpr int kLanes = 16;
    using Vec = __m256i;
    using Mask = __m256i;
    using Floats = __m256;
    // The tests of a block of pixels as one all-ones or zero lane per pixel.
    using MaskCell = std::int16_t;
    static constexpr int kCellsPerBlock = 16;

    [[AVX2]] static Vec load(const std::uint16_t* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[AVX2]] static void store(std::uint16_t* p, Vec v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    [[AVX2]] static Vec set(int v) { return _mm256_set1_epi16(short(v)); }
    [[AVX2]] static Vec set_pair(int low, int high) { return _mm256_set1_epi32(low | high << 16); }
    [[AVX2]] static Vec add(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    [[AVX2]] static Vec sub(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    [[AVX2]] static Vec mul_low(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    [[AVX2]] static Vec mul_high(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    [[AVX2]] static Vec add_saturated(Vec a, Vec b) { return _mm256_adds_epu16(a, b); }
    [[AVX2]] static Vec average(Vec a, Vec b) { return _mm256_avg_epu16(a, b); }
    template <int N> [[AVX2]] static Vec shift_right(Vec a) { return _mm256_srli_epi16(a, N); }
    template <int N> [[AVX2]] static Vec shift_left(Vec a) { return _mm256_slli_epi16(a, N); }
    [[AVX2]] static Vec and_or(Vec a, Vec mask, Vec bits)
    {
        return _mm256_or_si256(_mm256_and_si256(a, mask), bits);
    }
    [[AVX2]] static Mask at_most(Vec a, Vec b)
    {
        return _mm256_cmpeq_epi16(_mm256_max_epu16(a, b), b);
    }
    [[AVX2]] static Vec add_where(Vec sum, Mask m, Vec v)
    {
        return _mm256_add_epi16(sum, _mm256_and_si256(m, v));
    }

    [[AVX2]] static void put_mask(MaskCell* cells, Mask m)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells), m);
    }
    [[AVX2]] static Mask mask_at(const MaskCell* cells, int shift)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + shift));
    }

    [[AVX2]] static Vec pair_low(Vec a, Vec b) { return _mm256_unpacklo_epi16(a, b); }
    [[AVX2]] static Vec pair_high(Vec a, Vec b) { return _mm256_unpackhi_epi16(a, b); }
    [[AVX2]] static Vec multiply_pairs(Vec a, Vec b) { return _mm256_madd_epi16(a, b); }
    [[AVX2]] static Floats to_floats(Vec a) { return _mm256_cvtepi32_ps(a); }
    [[AVX2]] static Vec truncate(Floats a) { return _mm256_cvttps_epi32(a); }
    [[AVX2]] static Floats mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    [[AVX2]] static Vec unpair(Vec low, Vec high) { return _mm256_packus_epi32(low, high); }
    // Above 1 / w by 2^-21 of it, give or take 2^-23.
    [[AVX2]] static Floats reciprocal_above(Floats w)
    {
        return _mm256_mul_ps(_mm256_div_ps(_mm256_set1_ps(1), w), _mm256_set1_ps(1 + 0x1p-21f));
    }

    // Byte picks for _mm_shuffle_epi8: byte `offset + k` of 16 into place k, 0x80 where
    // it lies outside.
    static constexpr std::uint8_t pick(int from, int offset)
    {
        return from - offset >= 0 && from - offset < 16 ? std::uint8_t(from - offset) : 0x80;
    }

    [[AVX2]] static void split(const BYTE* in, std::uint16_t* const* planes, int x)
    {
        static constexpr auto kPick = [] {
            std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> table{}; // [channel][part]
            for (int c = 0; c < 3; ++c)
                for (int part = 0; part < 3; ++part)
                    for (int i = 0; i < 16; ++i)
                        table[c][part][i] = pick(3 * i + c, 16 * part);
            return table;
        }();
        __m128i parts[3];
        for (int part = 0; part < 3; ++part)
            parts[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * part));
        for (int c = 0; c < 3; ++c) {
            __m128i bytes = _mm_setzero_si128();
            for (int part = 0; part < 3; ++part)
                bytes = _mm_or_si128(
                    bytes,
                    _mm_shuffle_epi8(parts[part], _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                      kPick[c][part].data()))));
            const __m256i v = _mm256_cvtepu8_epi16(bytes);
            store(planes[c] + x, v);
            if (c == kRed)
                store(planes[kRed32] + x, _mm256_slli_epi16(v, 5));
        }
    }

    [[AVX2]] static void join(const Vec* channels, BYTE* out)
    {
        static constexpr auto kPick = [] {
            std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> table{}; // [part][channel]
            for (int part = 0; part < 3; ++part)
                for (int k = 0; k < 16; ++k)
                    for (int c = 0; c < 3; ++c) {
                        const int p = 16 * part + k;
                        table[part][c][k] = p % 3 == c ? std::uint8_t(p / 3) : 0x80;
                    }
            return table;
        }();
        __m128i bytes[3];
        for (int c = 0; c < 3; ++c)
            bytes[c] = _mm_packus_epi16(_mm256_castsi256_si128(channels[c]),
                                        _mm256_extracti128_si256(channels[c], 1));
        for (int part = 0; part < 3; ++part) {
            __m128i v = _mm_setzero_si128();
            for (int c = 0; c < 3; ++c)
                v = _mm_or_si128(
                    v, _mm_shuffle_epi8(bytes[c], _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                      kPick[part][c].data()))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), v);
        }
    }
};

// What one slot needs for a band: five rows of planes (rows kept by row % 5), each plane with
// room before pixel 0 and after the last block, and the tests of three rows (by row % 3).
template <class L> struct BandScratch {
    int width = 0, blocks = 0, stride = 0;
    std::vector<std::uint16_t> planes;
    std::vector<typename L::MaskCell> tests;

    static constexpr int kBefore = 2 * L::kLanes;
    int cells() const { return (blocks + 3) * L::kCellsPerBlock; }

    bool reserve(int w)
    {
        width = w;
        blocks = (w - 4 + L::kLanes - 1) / L::kLanes;
        stride = kBefore + (blocks + 3) * L::kLanes;
        return try_resize(planes, std::size_t(kWindow) * kPlanes * stride) &&
               try_resize(tests, std::size_t(3) * kOffsets * cells());
    }
    // Plane p of image row `row`, from its pixel 0.
    std::uint16_t* plane(int row, int p)
    {
        return planes.data() + (std::size_t(row % kWindow) * kPlanes + p) * stride + kBefore;
    }
    // The tests of offset k made from row `row`, from the cell of block 0.
    typename L::MaskCell* test_row(int row, int k)
    {
        return tests.data() + (std::size_t(row % 3) * kOffsets + k) * cells() + L::kCellsPerBlock;
    }
};

// The centre rows whose windows output rows [top, bottom) take: row y takes the window of
// centre row min(max(y, 2), height - 3). The band reads rows first - 2 .. last + 2.
struct CentreRows {
    int first, last;
};
CentreRows centre_rows(int top, int bottom, int height)
{
    const auto centre_of = [&](int y) { return std::min(std::max(y, 2), height - 3); };
    return {centre_of(top), centre_of(bottom - 1)};
}

template <class L> struct Band {
    // Source row y is rows[y - rowsFrom].
    const BYTE* const* rows;
    int rowsFrom;
    BYTE* const* target;
    int height, top, bottom;
    BandScratch<L>* scratch;
};

// The band loop of each form, from one source compiled under each form's target.
namespace avx512_band {
using L = Avx512Lanes;
#define REDUCE_NOISE_FORM AVX512
#include "image/ops/reduce_noise_band.inc"
#undef REDUCE_NOISE_FORM
} // namespace avx512_band

namespace avx2_band {
using L = Avx2Lanes;
#define REDUCE_NOISE_FORM AVX2
#include "image/ops/reduce_noise_band.inc"
#undef REDUCE_NOISE_FORM
} // namespace avx2_band

template <class L>
bool reduce_noise(void (*reduce)(const Band<L>&), const BYTE* const* source, BYTE* const* target,
                  int width, int height, const std::function<void(int rows)>& rowsDone)
{
    const int slots = ParallelWorkerCount();
    std::vector<BandScratch<L>> scratch(static_cast<std::size_t>(slots));
    for (BandScratch<L>& s : scratch)
        if (!s.reserve(width))
            return false;
    const int bands = (height + kBandRows - 1) / kBandRows;
    const auto top = [](int band) { return band * kBandRows; };
    const auto bottom = [&](int band) { return std::min(height, (band + 1) * kBandRows); };
    // The rows a band reads outside its own are copied aside first: when the work is done in
    // place, the band they belong to may write them before they are read.
    const auto first_read = [&](int band) {
        return centre_rows(top(band), bottom(band), height).first - 2;
    };
    const auto last_read = [&](int band) {
        return centre_rows(top(band), bottom(band), height).last + 2;
    };
    std::size_t count = 0, outside = 0;
    for (int band = 0; band < bands; ++band) {
        count += std::size_t(last_read(band) - first_read(band) + 1);
        outside += std::size_t(std::max(0, top(band) - first_read(band)) +
                               std::max(0, last_read(band) + 1 - bottom(band)));
    }
    const std::size_t rowBytes = std::size_t(3) * width;
    std::vector<const BYTE*> rows;
    std::vector<std::size_t> rowsAt(static_cast<std::size_t>(bands));
    std::vector<BYTE> kept;
    if (!try_resize(rows, count) || !try_resize(kept, outside * rowBytes))
        return false;
    std::size_t next = 0;
    BYTE* keep = kept.data();
    for (int band = 0; band < bands; ++band) {
        rowsAt[band] = next;
        for (int y = first_read(band); y <= last_read(band); ++y, ++next) {
            rows[next] = source[y];
            if (y < top(band) || y >= bottom(band)) {
                rows[next] = static_cast<const BYTE*>(std::memcpy(keep, source[y], rowBytes));
                keep += rowBytes;
            }
        }
    }
    ParallelFor(
        bands, 1,
        [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band)
                reduce({rows.data() + rowsAt[band], first_read(band), target, height, top(band),
                        bottom(band), &scratch[slot]});
        },
        [&](int done) {
            if (rowsDone)
                rowsDone(std::min(height, done * kBandRows));
        });
    return true;
}

} // namespace

bool ReduceNoiseVectors(const BYTE* const* source, BYTE* const* target, int width, int height,
                        const std::function<void(int rows)>& rowsDone, bool widest)
{
    if (!ProcessorHasAvx2() || width < kWindow || height < kWindow)
        return false;
    if (widest && ProcessorHasAvx512Bw())
        return reduce_noise(avx512_band::reduce_band, source, target, width, height, rowsDone);
    return reduce_noise(avx2_band::reduce_band, source, target, width, height, rowsDone);
}

#pragma GCC diagnostic pop

#else

bool ReduceNoiseVectors(const BYTE* const*, BYTE* const*, int, int, const std::function<void(int)>&,
                        bool)
{
    return false;
}

#endif
