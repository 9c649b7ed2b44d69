// All scales of a pass run together down a band of rows: a scale computes a row as soon as
// the scale before it has the rows its taps reach, and keeps only the rows the next scale
// still reaches, in a ring. So the image is read once, each result row is written once, and
// the work between stays in cache. A scale's taps reach further than the one before, so its
// ring is longer; where the rings of a wide image would outgrow the cache, the scales are
// split into passes, each leaving its last smoothing as a whole image for the next.
//
// A band starts and ends the earlier scales of a pass as far outside its rows as the later
// scales reach, computing those rows again instead of sharing them with its neighbours; it
// writes only its own rows.

#include "image/ops/wavelet_scales.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/large_blocks.h"
#include "platform/parallel_for.h"
#include "platform/vector_clones.h"

namespace {

// Ring bytes a pass keeps for each band, within a core's share of the cache.
constexpr std::size_t kRingBytes = std::size_t{4} << 20;
// A band is at least this many times as tall as the rows it computes again on each side.
constexpr int kBandPerMargin = 4;
// Bands of fewer rows cost more in starting up than they share.
constexpr int kBandRowsAtLeast = 16;

int scale_step(int scale)
{
    return 1 << std::min(scale - 1, 30);
}

// Rows of the smoothing before `scale` that its taps reach from one row.
int reach_rows(int scale, int height)
{
    return int(std::min<std::int64_t>(2 * std::int64_t(scale_step(scale)) + 1, height));
}

// A column whose taps reach past a side, and the columns they are mirrored to.
struct MirroredColumn {
    int x, left, right;
};

struct Geometry {
    int width, height, pixelBytes;
    int RowBytes() const { return width * pixelBytes; }
};

// The scales first .. last, reading the smoothing before `first` from `input` and leaving
// the smoothing of `last` in `output`.
struct Pass {
    int first, last;
    PlaneRows input, output;
    // Rows kept per band, and the rows a band computes beyond its own on each side.
    std::size_t ringRows;
    int margin;
};

// Each thread's memory: the rings, one row of column sums, and a row for the details of
// rows outside its band.
struct Scratch {
    std::unique_ptr<BYTE[]> rings;
    std::unique_ptr<std::uint16_t[]> sums;
    std::unique_ptr<BYTE[]> spareDetail;
};

struct ReleaseBlock {
    void operator()(BYTE* block) const { ReleaseLarge(block); }
};

// The row loops do whole-number arithmetic alone, so a form with 512-bit vectors gives the
// same bytes as the others.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WAVELET_ROW_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define WAVELET_ROW_CLONES VELMORA_VECTOR_CLONES
#endif

WAVELET_ROW_CLONES void column_sums(const BYTE* above, const BYTE* here, const BYTE* below,
                                    std::uint16_t* __restrict sums, int begin, int end)
{
    for (int i = begin; i < end; ++i)
        sums[i] = std::uint16_t(above[i] + 2 * here[i] + below[i]);
}

// Smoothing and detail of the elements [begin, end), whose row taps lie `offset` elements
// to either side. Every value fits 16 bits (the sums of 16 bytes at most 4080), and saying
// so lets the compiler fill its vectors with twice as many.
WAVELET_ROW_CLONES void finish_middle(const std::uint16_t* sums, const BYTE* here,
                                      BYTE* __restrict smooth, BYTE* __restrict detail,
                                      int begin, int end, int offset)
{
    for (int i = begin; i < end; ++i) {
        const auto total = std::uint16_t(sums[i - offset] + 2 * sums[i] + sums[i + offset] + 8);
        const auto value = std::uint16_t(total >> 4);
        smooth[i] = BYTE(value);
        detail[i] = BYTE(std::clamp<std::int16_t>(std::int16_t(here[i] + 128 - value), 0, 255));
    }
}

// Elements of a row whose column sums are made before the row pass reads them, so that
// they are read back from the nearest cache.
constexpr int kChunk = 1024;

// One row of one scale from the rows of the smoothing before it that its taps reach.
void scale_row(const Geometry& g, int step, const std::vector<MirroredColumn>& mirrored,
               const BYTE* above, const BYTE* here, const BYTE* below, std::uint16_t* sums,
               BYTE* smooth, BYTE* detail)
{
    const int n = g.pixelBytes;
    const int count = g.RowBytes();
    // The columns whose taps stay inside: each once the sums its taps reach are made.
    const bool middle = std::int64_t(2) * step < g.width;
    const int offset = middle ? step * n : 0;
    const int end = middle ? (g.width - step) * n : 0;
    int finished = offset;
    for (int chunk = 0; chunk < count; chunk += kChunk) {
        const int made = std::min(count, chunk + kChunk);
        column_sums(above, here, below, sums, chunk, made);
        const int ready = std::min(end, made - offset);
        if (ready > finished) {
            finish_middle(sums, here, smooth, detail, finished, ready, offset);
            finished = ready;
        }
    }
    for (const MirroredColumn& column : mirrored)
        for (int c = 0; c < n; ++c) {
            const int i = column.x * n + c;
            const int value =
                (sums[column.left * n + c] + 2 * sums[i] + sums[column.right * n + c] + 8) >> 4;
            smooth[i] = BYTE(value);
            detail[i] = BYTE(std::clamp(here[i] - value + 128, 0, 255));
        }
}

// One pass over the band of rows [top, bottom).
class BandPass {
public:
    BandPass(const Geometry& g, const Pass& pass, const PlaneRows* details,
             const std::vector<std::vector<MirroredColumn>>& mirrored, Scratch& scratch, int top,
             int bottom)
        : m_g(g), m_pass(pass), m_details(details), m_mirrored(mirrored), m_scratch(scratch),
          m_top(top), m_bottom(bottom)
    {
        // Each scale's rows: the band for the last, and beyond it as far as the later scales'
        // taps reach for the earlier ones.
        Rows(pass.last) = {top, bottom, top};
        for (int d = pass.last; d > pass.first; --d)
            Rows(d - 1) = {std::max(0, Rows(d).begin - scale_step(d)),
                           int(std::min<std::int64_t>(g.height,
                                                      std::int64_t(Rows(d).end) + scale_step(d))),
                           0};
        BYTE* ring = scratch.rings.get();
        for (int d = pass.first; d < pass.last; ++d) {
            Rows(d).next = Rows(d).begin;
            Ring(d) = {ring, reach_rows(d + 1, g.height)};
            ring += std::size_t(Ring(d).rows) * g.RowBytes();
        }
    }

    void Run() { Compute(m_pass.last, m_bottom - 1); }

private:
    struct ScaleRows {
        int begin, end, next;
    };
    struct RingRows {
        BYTE* first;
        int rows;
    };

    ScaleRows& Rows(int scale) { return m_rows[scale - 1]; }
    RingRows& Ring(int scale) { return m_rings[scale - 1]; }

    // Row y of the smoothing of `scale`, which a later scale of the pass reads.
    BYTE* Smoothing(int scale, int y)
    {
        if (scale == m_pass.first - 1)
            return m_pass.input.row(y);
        if (scale == m_pass.last)
            return m_pass.output.row(y);
        const RingRows& ring = Ring(scale);
        return ring.first + std::size_t(y % ring.rows) * m_g.RowBytes();
    }

    // The rows of `scale` up to `through`, each once the rows before its scale reaches are
    // there. The ring of the scale before then holds every row the taps reach: those from
    // y - step on, as later rows are made only when a row needs them.
    void Compute(int scale, int through)
    {
        ScaleRows& rows = Rows(scale);
        const int step = scale_step(scale);
        for (; rows.next <= through; ++rows.next) {
            const int y = rows.next;
            if (scale > m_pass.first)
                Compute(scale - 1, std::min(Rows(scale - 1).end - 1, y + step));
            const bool own = y >= m_top && y < m_bottom;
            scale_row(m_g, step, m_mirrored[scale - 1],
                      Smoothing(scale - 1, wavelet_mirror(y - step, m_g.height)),
                      Smoothing(scale - 1, y),
                      Smoothing(scale - 1, wavelet_mirror(y + step, m_g.height)),
                      m_scratch.sums.get(), Smoothing(scale, y),
                      own ? m_details[scale - 1].row(y) : m_scratch.spareDetail.get());
        }
    }

    const Geometry& m_g;
    const Pass& m_pass;
    const PlaneRows* m_details;
    const std::vector<std::vector<MirroredColumn>>& m_mirrored;
    Scratch& m_scratch;
    int m_top, m_bottom;
    ScaleRows m_rows[32] = {};
    RingRows m_rings[32] = {};
};

// The scales split into passes whose rings fit kRingBytes, at least one scale each.
std::vector<Pass> plan_passes(const Geometry& g, int scales)
{
    std::vector<Pass> passes;
    for (int first = 1; first <= scales;) {
        Pass pass{first, first, {}, {}, 0, 0};
        while (pass.last < scales) {
            const std::size_t rows =
                pass.ringRows + std::size_t(reach_rows(pass.last + 1, g.height));
            if (rows * std::size_t(g.RowBytes()) > kRingBytes)
                break;
            pass.ringRows = rows;
            ++pass.last;
            pass.margin += scale_step(pass.last);
        }
        passes.push_back(pass);
        first = pass.last + 1;
    }
    return passes;
}

// The first pass reads the source and the last writes the residual; counting back from it,
// the passes between leave their smoothing in `spare` and in the residual by turns.
void assign_planes(std::vector<Pass>& passes, const PlaneRows& source, const PlaneRows& residual,
                   const PlaneRows& spare)
{
    const std::size_t count = passes.size();
    for (std::size_t i = 0; i < count; ++i) {
        passes[i].input = i == 0 ? source : passes[i - 1].output;
        passes[i].output = (count - 1 - i) % 2 == 0 ? residual : spare;
    }
}

bool allocate_scratch(Scratch& scratch, const Geometry& g, std::size_t ringRows)
{
    const std::size_t rowBytes = std::size_t(g.RowBytes());
    scratch.rings.reset(new (std::nothrow) BYTE[std::max<std::size_t>(ringRows * rowBytes, 1)]);
    scratch.sums.reset(new (std::nothrow) std::uint16_t[rowBytes]);
    scratch.spareDetail.reset(new (std::nothrow) BYTE[rowBytes]);
    return scratch.rings && scratch.sums && scratch.spareDetail;
}

} // namespace

int wavelet_mirror(int k, int length)
{
    if (length == 1)
        return 0;
    const int period = 2 * (length - 1);
    k %= period;
    if (k < 0)
        k = -k;
    return k < length ? k : period - k;
}

bool wavelet_scales(const PlaneRows& source, int width, int height, int pixelBytes,
                    const PlaneRows* details, int scales, const PlaneRows& residual,
                    const std::function<void(int scalesDone)>& scalesDone)
{
    if (width < 1 || height < 1 || scales < 1 || scales > 30)
        return false;
    const Geometry g{width, height, pixelBytes};
    const std::size_t rowBytes = std::size_t(g.RowBytes());
    std::vector<Pass> passes = plan_passes(g, scales);
    std::unique_ptr<BYTE, ReleaseBlock> spare;
    if (passes.size() > 1) {
        spare.reset(static_cast<BYTE*>(AllocateLarge(rowBytes * std::size_t(height))));
        if (!spare)
            return false;
    }
    assign_planes(passes, source, residual, {spare.get(), std::ptrdiff_t(rowBytes)});

    std::size_t ringRows = 0;
    for (const Pass& pass : passes)
        ringRows = std::max(ringRows, pass.ringRows);
    std::vector<Scratch> scratch(static_cast<std::size_t>(ParallelWorkerCount()));
    for (Scratch& each : scratch)
        if (!allocate_scratch(each, g, ringRows))
            return false;
    std::vector<std::vector<MirroredColumn>> mirrored(static_cast<std::size_t>(scales));
    for (int d = 1; d <= scales; ++d) {
        const int step = scale_step(d);
        for (int x = 0; x < width; ++x)
            if (x < step || x >= width - step)
                mirrored[d - 1].push_back(
                    {x, wavelet_mirror(x - step, width), wavelet_mirror(x + step, width)});
    }

    for (const Pass& pass : passes) {
        int bands = std::min(ParallelWorkerCount(), std::max(1, height / kBandRowsAtLeast));
        if (pass.margin > 0)
            bands = std::min(bands, std::max(1, height / (kBandPerMargin * pass.margin)));
        ParallelFor(bands, 1, [&](int begin, int end, int slot) {
            for (int band = begin; band < end; ++band) {
                const int top = int(std::int64_t(height) * band / bands);
                const int bottom = int(std::int64_t(height) * (band + 1) / bands);
                BandPass(g, pass, details, mirrored, scratch[std::size_t(slot)], top, bottom).Run();
            }
        });
        if (scalesDone)
            scalesDone(pass.last);
    }
    return true;
}
