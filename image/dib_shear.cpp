#include "image/dib_shear.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/dib.h"
#include "image/dib_bits_scope.h"
#include "image/shear_mix.h"
#include "platform/large_blocks.h"
#include "platform/parallel_for.h"

// The shears work on cells: a pixel's colour bytes (or its index) followed by its alpha
// value, so a line's colours and alpha move in one pass. The result is made in bands of rows.
// A band first makes the pieces of the first shear's rows that its columns read, straight
// from the image; each of its rows of the second shear is then made and sheared at once. So
// neither of the first two shears' results exists whole, and what a band reads stays in the
// cache.
namespace {

// Result rows a band makes, a multiple of the rows the column shear makes at once. Pieces of
// the first shear's rows are remade by the next band for two rows in this many; more rows
// would take more than the cache holds.
constexpr int kBandRows = 24;
static_assert(kBandRows % kColumnRows == 0);

// Where a shear by `offset` puts a line: target = start + source position, and the weight of
// the pixel before (none for a plain copy).
struct ShearShift {
    int start = 0;
    MixWeight weight;
};

ShearShift shear_shift(double offset, bool smooth)
{
    int start = static_cast<int>(offset);
    double f = offset - start;
    if (!smooth || f == 0)
        return {start, {}};
    if (f < 0) {
        start -= 1;
        f += 1;
    }
    return {start, mix_weight(f)};
}

// A line of cells with a black transparent cell before and after it, and room for a vector
// loop to run past its end.
class CellLine {
public:
    CellLine(int length, int cell)
        : m_bytes(std::size_t(length + 2) * cell + kMixBlock), m_cell(cell), m_length(length)
    {
    }
    BYTE* cells() { return m_bytes.data() + m_cell; }
    // Makes the cell after the line black and transparent again.
    void clear_end() { std::memset(cells() + std::size_t(m_length) * m_cell, 0, m_cell); }

private:
    std::vector<BYTE> m_bytes;
    int m_cell;
    int m_length;
};

// Asks for the cache lines of `bytes` bytes from `from` on, to be read a while later: into
// the second-level cache, which holds what a band reads, not into the first.
void fetch_bytes(const BYTE* from, std::size_t bytes)
{
    const auto end = reinterpret_cast<std::uintptr_t>(from) + bytes;
    for (auto line = reinterpret_cast<std::uintptr_t>(from) & ~std::uintptr_t{63}; line < end;
         line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

// The image's rows as cells and back; below 8 bits a cell holds the index.
class CellRows {
public:
    CellRows(const CDibImage& image, BYTE* bits)
        : m_image(image), m_bits(bits),
          m_bpp(image.GetBitCount() >= 8 ? image.GetBytesPerPixel() : 1),
          m_opaque(image.HasAlpha() ? 0 : image.GetWidth(), 255)
    {
    }
    int cell() const { return m_bpp + 1; }
    int width() const { return m_image.GetWidth(); }
    int height() const { return m_image.GetHeight(); }

    // Pixels [x, x + count) of row y.
    void read(int y, int x, int count, BYTE* cells) const
    {
        const int bits = m_image.GetBitCount();
        const BYTE* row = row_bytes(y);
        const BYTE* alpha = m_image.HasAlpha() ? m_image.GetAlphaPtr(0, y) : m_opaque.data();
        if (bits == 24)
            return cells_from_pixels(row + 3 * std::size_t(x), alpha + x, cells, count);
        for (const int end = x + count; x < end; ++x, cells += cell()) {
            if (bits >= 8) {
                std::memcpy(cells, row + std::size_t(x) * m_bpp, m_bpp);
            } else {
                DWORD index = 0;
                dib_row_get_pixel(x, &index, row, bits);
                cells[0] = static_cast<BYTE>(index);
            }
            cells[m_bpp] = alpha[x];
        }
    }

    // Asks for pixels [x, x + count) of row y ahead of their use.
    void fetch(int y, int x, int count) const
    {
        const int bits = m_image.GetBitCount();
        const std::size_t begin = std::size_t(x) * bits / 8, end = std::size_t(x + count) * bits / 8;
        fetch_bytes(row_bytes(y) + begin, end - begin);
        if (m_image.HasAlpha())
            fetch_bytes(m_image.GetAlphaPtr(x, y), count);
    }

    void write(int y, const BYTE* cells) const
    {
        const int w = m_image.GetWidth(), bits = m_image.GetBitCount();
        BYTE* row = row_bytes(y);
        BYTE* alpha = m_image.GetAlphaPtr(0, y);
        if (bits == 24)
            return pixels_from_cells(cells, row, alpha, w);
        for (int x = 0; x < w; ++x, cells += cell()) {
            if (bits >= 8)
                std::memcpy(row + std::size_t(x) * m_bpp, cells, m_bpp);
            else
                dib_row_set_pixel(x, cells[0], row, bits);
            alpha[x] = cells[m_bpp];
        }
    }

private:
    BYTE* row_bytes(int y) const
    {
        return m_bits + std::size_t(m_image.GetHeight() - 1 - y) * m_image.GetStride();
    }

    const CDibImage& m_image;
    BYTE* m_bits;
    int m_bpp;
    std::vector<BYTE> m_opaque;
};

void reverse_cells(BYTE* cells, int count, int cell)
{
    for (BYTE *a = cells, *b = cells + std::size_t(count - 1) * cell; a < b; a += cell, b -= cell)
        std::swap_ranges(a, a + cell, b);
}

// Cells whose cell before is transparent mix their colours with black instead.
void mix_after_transparent(const BYTE* own, const BYTE* before, BYTE* out, int count, int cell,
                           MixWeight weight)
{
    const int bpp = cell - 1;
    for (int k = 0; k < count; ++k, own += cell, before += cell, out += cell)
        if (before[bpp] == 0)
            for (int i = 0; i < bpp; ++i)
                out[i] = mix_byte(own[i], 0, weight);
}

// Target cells [from, to) of a line of `length` cells moved by `s`, written to `out` from cell
// `from` on. `src` holds the line's cells from index `first` on, as far as the targets read
// them; those at -1 and `length` are black and transparent.
void shear_window(const BYTE* src, int first, int length, const ShearShift& s, BYTE* out,
                  int from, int to, int cell, bool seeThrough)
{
    const int x0 = std::max(s.start, from), x1 = std::min(s.start + length, to - 1);
    if (x1 < x0) {
        std::memset(out, 0, std::size_t(to - from) * cell);
        return;
    }
    const BYTE* own = src + std::size_t(x0 - s.start - first) * cell;
    BYTE* target = out + std::size_t(x0 - from) * cell;
    const int count = x1 - x0 + 1;
    // Short pieces of rows mostly have no margin: no call for nothing.
    if (x0 > from)
        std::memset(out, 0, std::size_t(x0 - from) * cell);
    mix_bytes(own, own - cell, target, std::size_t(count) * cell, s.weight);
    if (to - 1 > x1)
        std::memset(target + std::size_t(count) * cell, 0, std::size_t(to - 1 - x1) * cell);
    if (seeThrough && s.weight.w != 0)
        mix_after_transparent(own, own - cell, target, count, cell, s.weight);
}

// The first shear: row k of the image, turned by half when asked, moves right by its offset.
// Its rows are made piece by piece, where the column shear reads them.
class FirstShear {
public:
    FirstShear(const CellRows& rows, const std::vector<double>& offsets, int width, bool halfTurn,
               bool smooth, bool seeThrough)
        : m_rows(rows), m_shifts(offsets.size()), m_width(width), m_halfTurn(halfTurn),
          m_seeThrough(seeThrough)
    {
        ParallelFor(int(offsets.size()), 256, [&](int begin, int end, int) {
            for (int k = begin; k < end; ++k)
                m_shifts[k] = shear_shift(offsets[k], smooth);
        });
    }
    int width() const { return m_width; }
    int height() const { return m_rows.height(); }

    // Cells [from, to) of row k into `out`; `line` has room for to - from + 1 cells.
    void make(int k, int from, int to, BYTE* out, BYTE* line) const
    {
        const ShearShift& s = m_shifts[k];
        const int length = m_rows.width(), cell = m_rows.cell();
        // The line's cells the targets read, from the one before the first target's own.
        const int first = std::max(s.start, from) - s.start - 1;
        const int last = std::min(s.start + length, to - 1) - s.start;
        if (first < last) {
            if (first < 0)
                std::memset(line, 0, cell);
            if (last == length)
                std::memset(line + std::size_t(last - first) * cell, 0, cell);
            const int a = std::max(first, 0), b = std::min(last, length - 1);
            BYTE* cells = line + std::size_t(a - first) * cell;
            if (m_halfTurn) {
                m_rows.read(height() - 1 - k, length - 1 - b, b - a + 1, cells);
                reverse_cells(cells, b - a + 1, cell);
            } else {
                m_rows.read(k, a, b - a + 1, cells);
            }
        }
        shear_window(line, first, length, s, out, from, to, cell, m_seeThrough);
    }

    // Asks for the image pixels cells [from, to) of row k are made of.
    void fetch(int k, int from, int to) const
    {
        const ShearShift& s = m_shifts[k];
        const int length = m_rows.width();
        const int a = std::max(std::max(s.start, from) - s.start - 1, 0);
        const int b = std::min(std::min(s.start + length, to - 1) - s.start, length - 1);
        if (a > b)
            return;
        if (m_halfTurn)
            m_rows.fetch(height() - 1 - k, length - 1 - b, b - a + 1);
        else
            m_rows.fetch(k, a, b - a + 1);
    }

private:
    const CellRows& m_rows;
    std::vector<ShearShift> m_shifts;
    int m_width;
    bool m_halfTurn;
    bool m_seeThrough;
};

struct ColumnSpan {
    int from = 0;
    int to = 0;
    int size() const { return std::max(to - from, 0); }
};

// The second shear, made a few target rows at a time. Columns that mix (24-bit cells)
// keep one weight each, small enough to stay in the cache beside the rows; the others move
// whole.
struct ColumnShear {
    ColumnShear(const FirstShear& first, int cell, const std::vector<double>& offsets, bool smooth)
        : height(first.height()), cell(cell), mixes(smooth && std::size_t(cell) == kMixCell),
          shifts(first.width()), weights(first.width() + kMixBlock / kMixCell)
    {
        const int width = first.width();
        ParallelFor(width, 256, [&](int begin, int end, int) {
            for (int j = begin; j < end; ++j) {
                shifts[j] = shear_shift(offsets[j], smooth);
                weights[j] = shifts[j].weight;
            }
        });
        for (int j = 0; j < width; ++j) {
            if (runs.empty() || runs.back().start != shifts[j].start)
                runs.push_back({j, j + 1, shifts[j].start});
            else
                runs.back().end = j + 1;
        }
        find_band_reach();
    }

    // Row k of the first shear is read by a band from target row t on at the columns
    // reach[t - k - nearest]: the runs whose start lies within the band's reach of k.
    void find_band_reach()
    {
        int lowest = runs.front().start, highest = lowest;
        for (const ColumnRun& run : runs) {
            lowest = std::min(lowest, run.start);
            highest = std::max(highest, run.start);
        }
        std::vector<ColumnSpan> byStart(std::size_t(highest - lowest) + 1,
                                        ColumnSpan{first_width(), 0});
        for (const ColumnRun& run : runs) {
            ColumnSpan& span = byStart[std::size_t(run.start - lowest)];
            span = {std::min(span.from, run.begin), std::max(span.to, run.end)};
        }
        // A band from t reads rows t - start - 1 to t + kBandRows - 1 - start.
        nearest = lowest - kBandRows + 1;
        reach.assign(std::size_t(highest + 1 - nearest) + 1, ColumnSpan{first_width(), 0});
        for (std::size_t d = 0; d < reach.size(); ++d) {
            const int offset = nearest + int(d);
            ColumnSpan& span = reach[d];
            for (int start = std::max(offset - 1, lowest);
                 start <= std::min(offset + kBandRows - 1, highest); ++start) {
                const ColumnSpan& run = byStart[std::size_t(start - lowest)];
                span = {std::min(span.from, run.from), std::max(span.to, run.to)};
            }
            widest = std::max(widest, span.size());
            bandCells += std::size_t(span.size());
        }
    }
    int first_width() const { return int(shifts.size()); }

    int height;
    int cell;
    bool mixes;
    std::vector<ShearShift> shifts;
    std::vector<MixWeight> weights;
    // Runs of columns that move by the same whole number of rows.
    std::vector<ColumnRun> runs;
    int nearest = 0;
    std::vector<ColumnSpan> reach;
    int widest = 0;
    std::size_t bandCells = 0;
};

// The smallest block given 2 MB pages; scratch of a large image is asked for in one.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

std::size_t at_least_large(std::size_t bytes)
{
    return bytes >= kLargeBlock / 16 ? std::max(bytes, kLargeBlock) : bytes;
}

struct ReleaseLargeBlock {
    void operator()(BYTE* p) const { ReleaseLarge(p); }
};

// The pieces of the first shear's rows one band reads, one after the other, behind a row of
// black transparent cells that stands for the rows outside the image. Rows are offsets from
// the first byte: cell j of row k lies at rows()[k - top()] + j cells.
class BandPieces {
public:
    explicit BandPieces(const ColumnShear& shear)
        : m_shear(shear), m_rows(shear.reach.size()),
          // Asked for as a large block, which lies in 2 MB pages: the column shear reads
          // the rows all over, and in small pages nearly every run would miss the processor's
          // address cache.
          m_cells(static_cast<BYTE*>(AllocateLarge(at_least_large(
              (std::size_t(shear.first_width()) + shear.bandCells) * shear.cell + kMixBlock)))),
          m_line(std::size_t(shear.widest + 1) * shear.cell)
    {
        if (m_cells)
            std::memset(m_cells.get(), 0, std::size_t(shear.first_width()) * shear.cell);
    }
    bool made() const { return m_cells != nullptr; }

    // Makes the pieces the band from target row t reads.
    void make(const FirstShear& first, int t)
    {
        const ColumnShear& shear = m_shear;
        const int count = int(m_rows.size());
        m_top = t - shear.nearest - count + 1;
        std::size_t at = std::size_t(shear.first_width()) * shear.cell;
        for (int r = 0; r < count; ++r) {
            const int k = m_top + r;
            if (k < 0 || k >= shear.height) {
                m_rows[std::size_t(r)] = 0;
                continue;
            }
            const ColumnSpan span = shear.reach[std::size_t(count - 1 - r)];
            m_rows[std::size_t(r)] = std::ptrdiff_t(at) - std::ptrdiff_t(span.from) * shear.cell;
            // What was asked for a band ago may have left the cache again: asked for once
            // more a few rows ahead.
            constexpr int kAhead = 6;
            if (r + kAhead < count && k + kAhead < shear.height) {
                const ColumnSpan ahead = shear.reach[std::size_t(count - 1 - r - kAhead)];
                if (ahead.size() > 0)
                    first.fetch(k + kAhead, ahead.from, ahead.to);
            }
            if (span.size() > 0)
                first.make(k, span.from, span.to, m_cells.get() + at, m_line.data());
            at += std::size_t(span.size()) * shear.cell;
        }
    }

    // Asks for part `part` of `parts` of the image pixels the band from target row t makes
    // its pieces of: the image rows lie far apart, so the processor cannot guess them, and
    // asked for while the band before works in the cache they are there when needed.
    void fetch(const FirstShear& first, int t, int part, int parts) const
    {
        const ColumnShear& shear = m_shear;
        const int low = std::max(t - shear.nearest - int(shear.reach.size()) + 1, 0);
        const int high = std::min(t - shear.nearest, shear.height - 1);
        const int rows = high - low + 1;
        for (int k = low + rows * part / parts; k < low + rows * (part + 1) / parts; ++k) {
            const ColumnSpan span = shear.reach[std::size_t(t - k - shear.nearest)];
            if (span.size() > 0)
                first.fetch(k, span.from, span.to);
        }
    }

    const BYTE* base() const { return m_cells.get(); }
    const std::ptrdiff_t* rows() const { return m_rows.data(); }
    int top() const { return m_top; }
    // Cell j of row k; j must lie within what the band reads of row k.
    const BYTE* cells(int k, int j) const
    {
        return base() + (m_rows[std::size_t(k - m_top)] + std::ptrdiff_t(j) * m_shear.cell);
    }

private:
    const ColumnShear& m_shear;
    std::vector<std::ptrdiff_t> m_rows;
    std::unique_ptr<BYTE[], ReleaseLargeBlock> m_cells;
    std::vector<BYTE> m_line;
    int m_top = 0;
};

// Rows t to t + kColumnRows - 1 of the sheared columns into `lines`, which have room for a
// vector loop past their ends.
void shear_column_rows(const ColumnShear& shear, const BandPieces& band, int t,
                       BYTE* const* lines, bool seeThrough)
{
    const int cell = shear.cell;
    if (!shear.mixes) {
        for (const ColumnRun& run : shear.runs)
            for (int n = 0; n < kColumnRows; ++n)
                std::memcpy(lines[n] + std::size_t(run.begin) * cell,
                            band.cells(t + n - run.start, run.begin),
                            std::size_t(run.end - run.begin) * cell);
        return;
    }
    mix_column_runs(shear.runs.data(), shear.runs.size(), band.base(), band.rows(),
                    t - band.top(), shear.weights.data(), lines);
    if (!seeThrough)
        return;
    for (const ColumnRun& run : shear.runs)
        for (int j = run.begin; j < run.end; ++j)
            for (int n = 0; n < kColumnRows; ++n) {
                const int k = t + n - run.start;
                mix_after_transparent(band.cells(k, j), band.cells(k - 1, j),
                                      lines[n] + std::size_t(j) * cell, 1, cell,
                                      shear.shifts[j].weight);
            }
}

// What a thread keeps from band to band.
struct BandScratch {
    BandScratch(const ColumnShear& shear, int resultWidth)
        : pieces(shear), lines(kColumnRows, CellLine(shear.first_width(), shear.cell)),
          out(std::size_t(resultWidth) * shear.cell)
    {
        for (int n = 0; n < kColumnRows; ++n)
            cells[n] = lines[std::size_t(n)].cells();
    }
    BandPieces pieces;
    std::vector<CellLine> lines;
    BYTE* cells[kColumnRows];
    std::vector<BYTE> out;
};

} // namespace

bool shear_three_times(CDibImage& image, const ShearOffsets& offsets, bool halfTurn, bool smooth)
{
    // Mixing neighbours is meaningful for colours only, not for palette indices.
    const bool mix = smooth && image.Is24Bit();
    const bool seeThrough = mix && image.HasAlpha();
    // Every cell of the result is written, so whole-byte pixels and the alpha plane start
    // unset.
    CDibImage result;
    const CDibImage::NewPixels pixels =
        image.GetBitCount() >= 8 ? CDibImage::NewPixels::Unset : CDibImage::NewPixels::Zeroed;
    if (!create_image_like(image, result, offsets.width3, offsets.height2, pixels) ||
        !result.CreateAlphaUnset())
        return false;
    {
        DibBitsScope bits(image);
        DibBitsScope resultBits(result);
        if (!bits.get() || !resultBits.get())
            return false;
        const CellRows rows(image, bits.get());
        const CellRows resultRows(result, resultBits.get());
        const FirstShear first(rows, offsets.rows, offsets.width1, halfTurn, mix, seeThrough);
        const ColumnShear columns(first, rows.cell(), offsets.columns, mix);
        const int w1 = first.width(), w3 = offsets.width3, h2 = offsets.height2;
        std::vector<std::unique_ptr<BandScratch>> scratch(ParallelWorkerCount());
        std::atomic<bool> shortOfMemory = false;
        ParallelFor((h2 + kBandRows - 1) / kBandRows, 1, [&](int begin, int end, int slot) {
            if (!scratch[slot])
                scratch[slot] = std::make_unique<BandScratch>(columns, w3);
            BandScratch& s = *scratch[slot];
            if (!s.pieces.made()) {
                shortOfMemory = true;
                return;
            }
            for (int band = begin; band < end; ++band) {
                const int t0 = band * kBandRows;
                s.pieces.make(first, t0);
                for (int t = t0; t < std::min(t0 + kBandRows, h2); t += kColumnRows) {
                    if (t0 + kBandRows < h2)
                        s.pieces.fetch(first, t0 + kBandRows, (t - t0) / kColumnRows,
                                       kBandRows / kColumnRows);
                    shear_column_rows(columns, s.pieces, t, s.cells, seeThrough);
                    for (int n = 0; n < kColumnRows && t + n < h2; ++n) {
                        s.lines[std::size_t(n)].clear_end();
                        shear_window(s.cells[n] - rows.cell(), -1, w1,
                                     shear_shift(offsets.lastRows[t + n], mix), s.out.data(), 0,
                                     w3, rows.cell(), seeThrough);
                        resultRows.write(t + n, s.out.data());
                    }
                }
            }
        });
        if (shortOfMemory)
            return false;
    }
    image.TakeFrom(&result);
    return true;
}
