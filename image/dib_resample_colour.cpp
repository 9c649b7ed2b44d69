// dib_resample's two passes for 24- and 32-bit pixels, in float with a check.
//
// Pass one makes a block of source rows at once (eight, or sixteen with 512-bit vectors): a
// strip of them is laid out with the block's values of one column and channel side by side,
// so each weight multiplies a whole vector of rows in one step, and the sums are laid back
// into rows of the intermediate image. Pass two sums whole intermediate rows, several
// destination rows together over each piece of columns.
//
// Each sum is made in float, and a float sum may differ from the double sum of the general
// path by at most a bound known from the weights (a few ten-thousandths of a level). A byte
// comes straight from the float sum when the whole interval around it truncates to the same
// value; where the interval holds a whole number (about one sum in two thousand), that one
// sum is made again in double, exactly as the general path makes it. So the bytes are the
// general path's, on every processor and for every build of the inner loops: portable code
// and 256-bit vectors here, 512-bit vectors in dib_resample_wide.cpp.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "image/dib_resample_kernels.h"
#include "image/dib_resample_lists.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kLanes = 8; // source rows the portable and 256-bit loops make together
constexpr int kMaxLanes = 16;
// Destination columns pass one sums per strip, times the rows it makes at once: the strip's
// source values then fill about half of the core's first-level cache.
constexpr int kStripColumnRows = 128 * 8;
// Destination columns both passes work through before moving on, so that the rows of pass
// one that pass two reads stay in the core's cache: a multiple of every strip width.
constexpr int kPanelColumns = 1024;
constexpr int kBandRows = 128; // destination rows per piece of work

typedef float Lanes __attribute__((vector_size(32)));
typedef int IntLanes __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Lanes Load(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store(float* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline Lanes Splat(float value)
{
    const Lanes v = {value};
    return __builtin_shufflevector(v, v, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Eight vectors of eight, transposed in place: v[i][j] becomes v[j][i].
[[gnu::always_inline]] inline void Transpose(Lanes v[8])
{
    Lanes t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(v[i], v[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(v[i], v[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    Lanes s[8];
    for (int i = 0; i < 8; i += 4) {
        s[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        s[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        s[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        s[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = __builtin_shufflevector(s[i], s[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        v[i + 4] = __builtin_shufflevector(s[i], s[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The byte each float sum stands for (truncated after clamping to 0..255), or -1 where the
// sums within `margin` of it do not all give the same byte; those lanes are set in `unsure`.
// When sum - margin and sum + margin truncate alike, no whole number lies between them, so
// every sum in between clamps and truncates to the same byte (the check is stricter than it
// must be below 0 and above 255, which costs only a few double sums).
[[gnu::always_inline]] inline Lanes Settle(Lanes sum, Lanes margin, IntLanes& unsure)
{
    const IntLanes zero = {};
    const IntLanes top = zero + 255;
    IntLanes low = __builtin_convertvector(sum - margin, IntLanes);
    const IntLanes open = low != __builtin_convertvector(sum + margin, IntLanes);
    unsure |= open;
    low = low > zero ? low : zero;
    low = low < top ? low : top;
    return open ? Splat(-1.0f) : __builtin_convertvector(low, Lanes);
}

[[gnu::always_inline]] inline bool Any(IntLanes mask)
{
    std::uint64_t q[4];
    std::memcpy(q, &mask, sizeof q);
    return (q[0] | q[1] | q[2] | q[3]) != 0;
}

BYTE ClampTruncate(double sum)
{
    return static_cast<BYTE>(std::clamp(sum, 0.0, 255.0));
}

// Entries this light are left out of the float sums (Lanczos weights at whole multiples of
// the kernel's pi are a few ten-millionths, not zero); what they could add joins the margin.
constexpr double kNegligibleWeight = 0x1p-22;

bool Summed(const ResampleContribution& entry)
{
    return std::fabs(entry.weight) > kNegligibleWeight;
}

// How far a float sum of a list's summed entries over values 0..255 can be from the double
// sum of all its entries: each weight rounded to float, each product and partial sum rounded
// (n + 2 roundings of at most 2^-24 of 255 x the absolute weights; a fused multiply-add
// rounds once for both), the entries left out and the double sum's own error. On top comes
// room for the float rounding of the checks themselves: sum +- margin, 1 - margin and the
// like each round by at most 2^-24 of a sum, so by less than 2^-23 of 255 x the absolute
// weights, or 2^-20 for the smallest. Negative when the weights are not finite or so large
// that the check would leave too little decided.
float SumMargin(const ResampleLists& lists)
{
    double worst = 0;
    for (std::size_t i = 0; i + 1 < lists.first.size(); ++i) {
        double summed = 0, left = 0;
        for (int k = lists.first[i]; k < lists.first[i + 1]; ++k) {
            const double weight = std::fabs(lists.entries[k].weight);
            (Summed(lists.entries[k]) ? summed : left) += weight;
        }
        const int n = lists.first[i + 1] - lists.first[i];
        const double bound = 255.0 * (summed * (n + 2) * 0x1p-24 * 1.001 + left * 1.001 +
                                      (summed + left) * (n + 2) * 0x1p-50);
        if (!(bound <= 1.0 / 32))
            return -1;
        worst = std::max(worst, bound + 255.0 * (summed + left) * 0x1p-23);
    }
    return static_cast<float>((worst + 0x1p-20) * 1.01);
}

// The summed entries of each list: list i is entries[first[i] .. first[i + 1]) as indices
// into the full lists.
struct SummedLists {
    std::vector<int> first;
    std::vector<int> entries;
};

void FindSummedEntries(const ResampleLists& lists, SummedLists& summed)
{
    summed.first.clear();
    summed.entries.clear();
    summed.first.reserve(lists.first.size());
    for (std::size_t i = 0; i + 1 < lists.first.size(); ++i) {
        summed.first.push_back(int(summed.entries.size()));
        for (int k = lists.first[i]; k < lists.first[i + 1]; ++k)
            if (Summed(lists.entries[k]))
                summed.entries.push_back(k);
    }
    summed.first.push_back(int(summed.entries.size()));
}

// Pass one's lists arranged for the float sums of `lanes` rows at once: destination columns
// in strips, each summed entry's source column as an offset into its strip's transposed
// source values. Every column has as many entries as the longest, the rest weighing 0 (the
// sums do not change: their products and additions are exact), so that the loops over them
// always end alike and the processor predicts them.
struct AcrossPlan {
    struct Strip {
        int first, last;              // destination columns
        int sourceFirst, sourceCount; // source columns the strip's lists reach
    };
    std::vector<Strip> strips;
    std::vector<int> first;    // per destination column, its first summed entry
    std::vector<int> offset;   // per summed entry: floats from the strip's first value
    std::vector<float> weight; // per summed entry
    int widestSource = 1;
    int stripColumns = 1;
};

void PlanAcross(const ResampleLists& columns, int width, int lanes, SummedLists& summed,
                AcrossPlan& plan)
{
    FindSummedEntries(columns, summed);
    plan.stripColumns = kStripColumnRows / lanes;
    const int stripColumns = plan.stripColumns;
    plan.strips.clear();
    plan.widestSource = 1;
    int taps = 1;
    for (int x = 0; x < width; ++x)
        taps = std::max(taps, summed.first[x + 1] - summed.first[x]);
    plan.first.resize(std::size_t(width) + 1);
    for (int x = 0; x <= width; ++x)
        plan.first[std::size_t(x)] = x * taps;
    plan.offset.assign(std::size_t(width) * taps, 0);
    plan.weight.assign(std::size_t(width) * taps, 0.0f);
    for (int first = 0; first < width; first += stripColumns) {
        const int last = std::min(width, first + stripColumns);
        int low = columns.entries[columns.first[first]].index;
        int high = low;
        for (int k = columns.first[first]; k < columns.first[last]; ++k) {
            low = std::min(low, columns.entries[k].index);
            high = std::max(high, columns.entries[k].index);
        }
        for (int x = first; x < last; ++x)
            for (int k = summed.first[x]; k < summed.first[x + 1]; ++k) {
                const ResampleContribution& entry = columns.entries[summed.entries[k]];
                const std::size_t to = std::size_t(plan.first[x] + k - summed.first[x]);
                plan.offset[to] = (entry.index - low) * 3 * lanes;
                plan.weight[to] = static_cast<float>(entry.weight);
            }
        plan.strips.push_back({first, last, low, high - low + 1});
        plan.widestSource = std::max(plan.widestSource, high - low + 1);
    }
}

// The inner loops for eight rows at once in vectors of eight floats, built for the baseline
// processor and for one with 256-bit vectors. See ResamplePassKernels for what each does.

// The rows are first converted one by one into `rows8` (8 x the values, rounded up to 8).
[[gnu::always_inline]] inline void TransposeSource8(const BYTE* const* rows, int step, int first,
                                                    int count, const BYTE* const* ahead,
                                                    int aheadBytes, float* rows8, float* out)
{
    const int values = 3 * count;
    const int stride = (values + 7) / 8 * 8;
    for (int l = 0; l < kLanes; ++l) {
        for (int m = 0; m < aheadBytes + 63; m += 64)
            __builtin_prefetch(ahead[l] + m);
        float* to = rows8 + l * stride;
        if (step == 3) {
            const BYTE* from = rows[l] + 3 * first;
            for (int i = 0; i < values; ++i)
                to[i] = from[i];
        } else {
            const BYTE* from = rows[l] + 4 * first;
            for (int j = 0; j < count; ++j) {
                to[3 * j] = from[4 * j];
                to[3 * j + 1] = from[4 * j + 1];
                to[3 * j + 2] = from[4 * j + 2];
            }
        }
    }
    for (int m = 0; m < values; m += 8) {
        Lanes v[8];
        for (int l = 0; l < kLanes; ++l)
            v[l] = Load(rows8 + l * stride + m);
        Transpose(v);
        for (int j = 0; j < 8; ++j)
            Store(out + (m + j) * kLanes, v[j]);
    }
}

[[gnu::always_inline]] inline int SumAcross8(const float* source, const int* first,
                                             const int* offset, const float* weight, int count,
                                             float margin, float* sums,
                                             ResampleUnsureColumn* unsure)
{
    const Lanes spread = Splat(margin);
    int listed = 0;
    for (int x = 0; x < count; ++x) {
        // Even and odd entries in separate sums, so that consecutive additions do not wait
        // for each other.
        Lanes b = {}, g = {}, r = {}, b2 = {}, g2 = {}, r2 = {};
        int k = first[x];
        for (; k + 1 < first[x + 1]; k += 2) {
            const float* p = source + offset[k];
            const float* q = source + offset[k + 1];
            const Lanes w = Splat(weight[k]);
            const Lanes v = Splat(weight[k + 1]);
            b += w * Load(p);
            g += w * Load(p + kLanes);
            r += w * Load(p + 2 * kLanes);
            b2 += v * Load(q);
            g2 += v * Load(q + kLanes);
            r2 += v * Load(q + 2 * kLanes);
        }
        if (k < first[x + 1]) {
            const float* p = source + offset[k];
            const Lanes w = Splat(weight[k]);
            b += w * Load(p);
            g += w * Load(p + kLanes);
            r += w * Load(p + 2 * kLanes);
        }
        b += b2;
        g += g2;
        r += r2;
        IntLanes open = {};
        Store(sums + 24 * x, Settle(b, spread, open));
        Store(sums + 24 * x + 8, Settle(g, spread, open));
        Store(sums + 24 * x + 16, Settle(r, spread, open));
        if (Any(open)) {
            std::uint64_t lanes = 0;
            for (int i = 0; i < 24; ++i)
                if (sums[24 * x + i] < 0)
                    lanes |= std::uint64_t(1) << i;
            unsure[listed++] = {x, lanes};
        }
    }
    return listed;
}

[[gnu::always_inline]] inline void TransposeSums8(const float* sums, int count,
                                                  float* const* rows)
{
    for (int m = 0; m < count; m += 8) {
        Lanes v[8];
        for (int j = 0; j < 8; ++j)
            v[j] = Load(sums + (m + j) * kLanes);
        Transpose(v);
        for (int l = 0; l < kLanes; ++l)
            Store(rows[l] + m, v[l]);
    }
}

using DownRow = ResampleDownRow;

// The unsure values (-1) among values[0 .. count), which stand for the row's values from
// `at` on, summed in double as the general path sums them.
void RecheckDown(const DownRow& row, int at, int count, float* values)
{
    for (int i = 0; i < count; ++i)
        if (values[i] < 0)
            values[i] = ResampleDownExact(row, at + i);
}

// Float sums 64 values a step (8 at the end), settled, the unsure ones made again in double.
[[gnu::always_inline]] inline void SumDown8(const DownRow& row, int values, float margin,
                                            BYTE* out)
{
    const Lanes spread = Splat(margin);
    float settled[64];
    int i = 0;
    for (; i + 64 <= values; i += 64) {
        Lanes sum[8] = {};
        for (int k = 0; k < row.summedCount; ++k) {
            const float* p = row.summed[k] + i;
            const Lanes w = Splat(row.weights[k]);
            for (int j = 0; j < 8; ++j)
                sum[j] += w * Load(p + 8 * j);
        }
        IntLanes open = {};
        for (int j = 0; j < 8; ++j)
            Store(settled + 8 * j, Settle(sum[j], spread, open));
        if (Any(open))
            RecheckDown(row, i, 64, settled);
        for (int j = 0; j < 64; ++j)
            out[i + j] = static_cast<BYTE>(static_cast<int>(settled[j]));
    }
    for (; i < values; i += 8) {
        Lanes sum = {};
        for (int k = 0; k < row.summedCount; ++k)
            sum += Splat(row.weights[k]) * Load(row.summed[k] + i);
        IntLanes open = {};
        Store(settled, Settle(sum, spread, open));
        if (Any(open))
            RecheckDown(row, i, 8, settled);
        for (int j = 0; j < std::min(8, values - i); ++j)
            out[i + j] = static_cast<BYTE>(static_cast<int>(settled[j]));
    }
}

void TransposeSourcePortable(const BYTE* const* rows, int step, int first, int count,
                             const BYTE* const* ahead, int aheadBytes, float* scratch, float* out)
{
    TransposeSource8(rows, step, first, count, ahead, aheadBytes, scratch, out);
}
int SumAcrossPortable(const float* source, const int* first, const int* offset,
                      const float* weight, int count, float margin, float* sums,
                      ResampleUnsureColumn* unsure)
{
    return SumAcross8(source, first, offset, weight, count, margin, sums, unsure);
}
void TransposeSumsPortable(const float* sums, int count, float* const* rows)
{
    TransposeSums8(sums, count, rows);
}
void SumDownPortable(const DownRow* rows, int count, int values, float margin,
                     BYTE* const* out)
{
    for (int r = 0; r < count; ++r)
        SumDown8(rows[r], values, margin, out[r]);
}

const ResamplePassKernels kKernelsPortable = {kLanes, TransposeSourcePortable, SumAcrossPortable,
                                              TransposeSumsPortable, SumDownPortable};

#if defined(__x86_64__) && defined(__GNUC__)

// The same loops for 256-bit vectors, without fused multiply-add like the portable ones.
[[gnu::target("avx2")]] void TransposeSource256(const BYTE* const* rows, int step, int first,
                                                int count, const BYTE* const* ahead,
                                                int aheadBytes, float* scratch, float* out)
{
    TransposeSource8(rows, step, first, count, ahead, aheadBytes, scratch, out);
}
[[gnu::target("avx2")]] int SumAcross256(const float* source, const int* first,
                                         const int* offset, const float* weight, int count,
                                         float margin, float* sums,
                                         ResampleUnsureColumn* unsure)
{
    return SumAcross8(source, first, offset, weight, count, margin, sums, unsure);
}
[[gnu::target("avx2")]] void TransposeSums256(const float* sums, int count, float* const* rows)
{
    TransposeSums8(sums, count, rows);
}
[[gnu::target("avx2")]] void SumDown256(const DownRow* rows, int count, int values,
                                        float margin, BYTE* const* out)
{
    for (int r = 0; r < count; ++r)
        SumDown8(rows[r], values, margin, out[r]);
}

const ResamplePassKernels kKernels256 = {kLanes, TransposeSource256, SumAcross256,
                                         TransposeSums256, SumDown256};

#endif

// The builds of the colour passes' inner loops: portable code, 256-bit vectors, and 512-bit
// vectors with fused multiply-add. Every build gives the same bytes; each pass takes the
// widest the vector level in force allows.
enum class ResampleVectors { Portable, Bits256, Bits512 };

bool ResampleVectorsSupported(ResampleVectors vectors)
{
    switch (vectors) {
    case ResampleVectors::Bits512:
        return ResampleKernels512() && ProcessorHasAvx512Bw();
    case ResampleVectors::Bits256:
        return ProcessorHasAvx2();
    case ResampleVectors::Portable:
        break;
    }
    return true;
}

ResampleVectors WidestResampleVectors()
{
    if (ResampleVectorsSupported(ResampleVectors::Bits512))
        return ResampleVectors::Bits512;
    if (ResampleVectorsSupported(ResampleVectors::Bits256))
        return ResampleVectors::Bits256;
    return ResampleVectors::Portable;
}

const ResamplePassKernels& ChosenKernels()
{
    switch (WidestResampleVectors()) {
#if defined(__x86_64__) && defined(__GNUC__)
    case ResampleVectors::Bits512:
        return *ResampleKernels512();
    case ResampleVectors::Bits256:
        return kKernels256;
#endif
    default:
        return kKernelsPortable;
    }
}

// Memory that starts on a cache line. The passes' rows and scratch are laid out in whole lines
// from there, so that no vector load or store straddles two lines, which would halve how
// many the processor makes per cycle.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};

    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, std::size_t n) { ::operator delete(p, n * sizeof(T), kLine); }
    bool operator==(const CacheLineAllocator&) const = default;
};

using LineFloats = std::vector<float, CacheLineAllocator<float>>;

std::size_t RoundUp(std::size_t n, std::size_t multiple)
{
    return (n + multiple - 1) / multiple * multiple;
}

// Floats that a thread keeps between calls for its rows of pass one: fresh memory would
// cost a page fault every few thousand floats on each resize, several milliseconds for a
// large image. Rings larger than this (destinations tens of thousands of pixels wide) are
// allocated per call instead, so that no thread holds on to more.
constexpr std::size_t kKeptRowFloats = std::size_t(2) << 20;

// At least `count` (at most kKeptRowFloats) floats kept by the calling thread.
float* KeptRows(std::size_t count)
{
    thread_local LineFloats rows;
    if (rows.size() < count)
        rows.resize(count);
    return rows.data();
}

// A thread's rows of pass one, made `lanes` at a time into a ring of slots, each panel of
// columns in a ring of its own: block b (rows lanes x b onwards) goes to group b % groups.
// The rows one destination row sums span at most `span` rows, so lie in at most
// span / lanes + 2 blocks, which the ring holds side by side.
class AcrossRows {
public:
    AcrossRows(const ResamplePassKernels& kernels, const BYTE* bits, LONG stride,
               int sourceHeight, int step, const ResampleLists& columns, const AcrossPlan& plan,
               float margin, int width, int span)
        : m_kernels(kernels), m_lanes(kernels.lanes), m_bits(bits), m_stride(stride),
          m_sourceHeight(sourceHeight), m_step(step), m_columns(columns), m_plan(plan),
          m_margin(margin),
          m_panelFloats(RoundUp(std::size_t(std::min(width, kPanelColumns)) * 3, kMaxLanes) +
                        kMaxLanes),
          m_laneShift(__builtin_ctz(unsigned(m_lanes))),
          m_groups(int(std::bit_ceil(unsigned((span + m_lanes - 1) / m_lanes + 1)))),
          m_sourceRows(RoundUp(std::size_t(plan.widestSource) * 3, 64) * m_lanes),
          m_source(m_sourceRows.size()),
          m_sums(RoundUp(std::size_t(plan.stripColumns) * 3, m_lanes) * m_lanes),
          m_unsure(plan.stripColumns),
          m_blockOf(std::size_t((width + kPanelColumns - 1) / kPanelColumns) * m_groups, -1)
    {
    }

    // Row `index` of pass one over the columns of `panel`, as floats (whole numbers), valid
    // until a later call makes a block that shares its group.
    const float* Row(int index, int panel)
    {
        // Lanes and groups are powers of two, so that this asked-for-every-entry step does
        // not divide.
        const int block = index >> m_laneShift;
        const int group = panel * m_groups + (block & (m_groups - 1));
        if (m_blockOf[std::size_t(group)] != block) {
            Make(block, group, panel);
            m_blockOf[std::size_t(group)] = block;
        }
        return Slot(group, index & (m_lanes - 1));
    }

private:
    float* Slot(int group, int lane)
    {
        if (!m_rows) {
            const std::size_t count = m_blockOf.size() * m_lanes * m_panelFloats;
            if (count <= kKeptRowFloats) {
                m_rows = KeptRows(count);
            } else {
                m_ownRows.resize(count);
                m_rows = m_ownRows.data();
            }
        }
        return m_rows + (std::size_t(group) * m_lanes + lane) * m_panelFloats;
    }

    void Make(int block, int group, int panel)
    {
        const BYTE* rows[kMaxLanes];
        const BYTE* nextRows[kMaxLanes];
        float* out[kMaxLanes];
        for (int l = 0; l < m_lanes; ++l) {
            rows[l] = SourceRow(block * m_lanes + l);
            nextRows[l] = SourceRow((block + 1) * m_lanes + l);
            out[l] = Slot(group, l);
        }
        const std::size_t stripsPerPanel = std::size_t(kPanelColumns / m_plan.stripColumns);
        const std::size_t firstStrip = std::size_t(panel) * stripsPerPanel;
        const std::size_t lastStrip = std::min(m_plan.strips.size(), firstStrip + stripsPerPanel);
        const int columnFloats = 3 * m_lanes;
        for (std::size_t i = firstStrip; i < lastStrip; ++i) {
            const AcrossPlan::Strip& strip = m_plan.strips[i];
            // What the next strip reads; after the panel's last, the next block's first,
            // which pass two most often asks for next.
            const bool last = i + 1 == lastStrip;
            const AcrossPlan::Strip& next = m_plan.strips[last ? firstStrip : i + 1];
            const BYTE* ahead[kMaxLanes];
            for (int l = 0; l < m_lanes; ++l)
                ahead[l] = (last ? nextRows[l] : rows[l]) + std::size_t(next.sourceFirst) * m_step;
            m_kernels.transposeSource(rows, m_step, strip.sourceFirst, strip.sourceCount, ahead,
                                      next.sourceCount * m_step, m_sourceRows.data(),
                                      m_source.data());
            const int count = strip.last - strip.first;
            const int listed = m_kernels.sumAcross(
                m_source.data(), m_plan.first.data() + strip.first, m_plan.offset.data(),
                m_plan.weight.data(), count, m_margin, m_sums.data(), m_unsure.data());
            for (int u = 0; u < listed; ++u) {
                const ResampleUnsureColumn& column = m_unsure[std::size_t(u)];
                Recheck(rows, strip.first + column.column, column.lanes,
                        m_sums.data() + columnFloats * column.column);
            }
            float* at[kMaxLanes];
            for (int l = 0; l < m_lanes; ++l)
                at[l] = out[l] + std::size_t(strip.first - panel * kPanelColumns) * 3;
            m_kernels.transposeSums(m_sums.data(), int(RoundUp(std::size_t(count) * 3, m_lanes)),
                                    at);
        }
    }

    const BYTE* SourceRow(int row) const
    {
        return m_bits + std::size_t(m_stride) * std::min(row, m_sourceHeight - 1);
    }

    // The sums of destination column x set in `lanes`, summed in double as the general path
    // sums.
    void Recheck(const BYTE* const* rows, int x, std::uint64_t lanes, float* sums) const
    {
        for (; lanes; lanes &= lanes - 1) {
            const int i = __builtin_ctzll(lanes);
            const int c = i >> m_laneShift;
            const BYTE* row = rows[i & (m_lanes - 1)];
            double sum = 0;
            for (int k = m_columns.first[x]; k < m_columns.first[x + 1]; ++k) {
                const ResampleContribution& e = m_columns.entries[k];
                sum += e.weight * double(row[std::size_t(e.index) * m_step + c]);
            }
            sums[i] = ClampTruncate(sum);
        }
    }

    const ResamplePassKernels& m_kernels;
    int m_lanes;
    const BYTE* m_bits;
    LONG m_stride;
    int m_sourceHeight;
    int m_step;
    const ResampleLists& m_columns;
    const AcrossPlan& m_plan;
    float m_margin;
    std::size_t m_panelFloats;
    int m_laneShift; // log2 of m_lanes
    int m_groups;
    LineFloats m_sourceRows;
    LineFloats m_source;
    LineFloats m_sums;
    std::vector<ResampleUnsureColumn> m_unsure;
    std::vector<int> m_blockOf;
    float* m_rows = nullptr; // taken on the thread that makes the rows
    LineFloats m_ownRows;
};

// The most source rows that the lists of `count` consecutive destination rows, from a
// multiple of `count` on, reach from the lowest to the highest.
int WidestSpan(const ResampleLists& lists, int count)
{
    int widest = 1;
    const int size = int(lists.first.size()) - 1;
    for (int i = 0; i < size; i += count) {
        const int begin = lists.first[i];
        const int end = lists.first[std::min(size, i + count)];
        if (begin == end)
            continue;
        int low = lists.entries[begin].index;
        int high = low;
        for (int k = begin; k < end; ++k) {
            low = std::min(low, lists.entries[k].index);
            high = std::max(high, lists.entries[k].index);
        }
        widest = std::max(widest, high - low + 1);
    }
    return widest;
}

// Destination rows pass two sums together, column piece by column piece, so that the rows of
// pass one they share are read from the first-level cache: divides kBandRows.
constexpr int kDownRows = 16;

// A thread's scratch for pass two, for kDownRows rows.
struct DownScratch {
    std::vector<const float*> rows;   // every entry's row, for the double sums
    std::vector<const float*> summed; // the summed entries' rows
    std::vector<float> weights;
    std::vector<BYTE> bytes;          // rows of three bytes a pixel, for 32-bit destinations
};

} // namespace

BYTE ResampleDownExact(const ResampleDownRow& row, int at)
{
    double sum = 0;
    for (int k = 0; k < row.taps; ++k)
        sum += row.entries[k].weight * double(row.rows[k][at]);
    return ClampTruncate(sum);
}

bool ResampleColourPasses(const BYTE* sourceBits, LONG sourceStride, int sourceHeight, int bitCount,
                          const ResampleLists& columns, const ResampleLists& rows, BYTE* destBits,
                          LONG destStride, int width, int height)
{
    if (bitCount != 24 && bitCount != 32)
        return false;
    const float acrossMargin = SumMargin(columns);
    const float downMargin = SumMargin(rows);
    if (acrossMargin < 0 || downMargin < 0)
        return false;
    for (std::size_t i = 0; i + 1 < columns.first.size(); ++i)
        if (columns.first[i] == columns.first[i + 1])
            return false;
    const int step = bitCount / 8;
    // Kept by the calling thread between calls, as the rows of pass one are; the workers
    // reach them through these references (in a lambda, a thread-local name would be the
    // worker's own).
    thread_local SummedLists keptColumns, keptRows;
    thread_local AcrossPlan keptPlan;
    const AcrossPlan& plan = keptPlan;
    const SummedLists& down = keptRows;
    const ResamplePassKernels& kernels = ChosenKernels();
    PlanAcross(columns, width, kernels.lanes, keptColumns, keptPlan);
    FindSummedEntries(rows, keptRows);
    const int span = WidestSpan(rows, kDownRows);
    int longest = 1;
    for (int y = 0; y < height; ++y)
        longest = std::max(longest, rows.first[y + 1] - rows.first[y]);

    const int workers = ParallelWorkerCount();
    std::vector<AcrossRows> across;
    std::vector<DownScratch> scratch;
    scratch.resize(std::size_t(workers));
    across.reserve(std::size_t(workers));
    const std::size_t panelValues = std::size_t(std::min(width, kPanelColumns)) * 3;
    for (int slot = 0; slot < workers; ++slot) {
        across.emplace_back(kernels, sourceBits, sourceStride, sourceHeight, step, columns, plan,
                            acrossMargin, width, span);
        DownScratch& s = scratch[std::size_t(slot)];
        s.rows.resize(std::size_t(longest) * kDownRows);
        s.summed.resize(std::size_t(longest) * kDownRows);
        s.weights.resize(std::size_t(longest) * kDownRows);
        s.bytes.resize(panelValues * kDownRows);
    }

    ParallelFor(height, kBandRows, [&](int begin, int end, int slot) {
        AcrossRows& made = across[std::size_t(slot)];
        DownScratch& s = scratch[std::size_t(slot)];
        for (int panel = 0; panel * kPanelColumns < width; ++panel) {
            const int firstColumn = panel * kPanelColumns;
            const int columnCount = std::min(width - firstColumn, kPanelColumns);
            const int values = 3 * columnCount;
            for (int y0 = begin; y0 < end; y0 += kDownRows) {
                // The ring holds every row of pass one that the group's lists reach, so the
                // rows asked for first stay while the later ones are made.
                const int count = std::min(kDownRows, end - y0);
                DownRow group[kDownRows];
                BYTE* out[kDownRows];
                for (int r = 0; r < count; ++r) {
                    const int y = y0 + r;
                    const int first = rows.first[y];
                    const int taps = rows.first[y + 1] - first;
                    const std::size_t at = std::size_t(r) * longest;
                    for (int k = 0; k < taps; ++k)
                        s.rows[at + k] = made.Row(rows.entries[first + k].index, panel);
                    const int summed = down.first[y + 1] - down.first[y];
                    for (int k = 0; k < summed; ++k) {
                        const int entry = down.entries[down.first[y] + k];
                        s.summed[at + k] = s.rows[at + entry - first];
                        s.weights[at + k] = static_cast<float>(rows.entries[entry].weight);
                    }
                    group[r] = {&s.summed[at], &s.weights[at],         summed,
                                rows.entries.data() + first, &s.rows[at], taps};
                    out[r] = step == 3 ? destBits + std::size_t(destStride) * y +
                                             std::size_t(firstColumn) * step
                                       : &s.bytes[std::size_t(r) * panelValues];
                }
                kernels.sumDown(group, count, values, downMargin, out);
                if (step == 4)
                    for (int r = 0; r < count; ++r) {
                        BYTE* dest = destBits + std::size_t(destStride) * (y0 + r) +
                                     std::size_t(firstColumn) * step;
                        for (int x = 0; x < columnCount; ++x)
                            std::memcpy(dest + 4 * x, out[r] + 3 * std::size_t(x), 3);
                    }
            }
        }
    });
    return true;
}
