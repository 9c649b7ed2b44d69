#include "image/dib_shear.h"

#include <algorithm>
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
#include "platform/vector_clones.h"

// The shears work on cells: a pixel's colour bytes (or its index) followed by its alpha
// value, so a line's colours and alpha move in one pass. The first shear's result is kept
// whole; each row of the second is made where the third needs it and sheared at once.
namespace {

// Lines handed to a thread at a time.
constexpr int kLineGrain = 16;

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

struct ReleaseLargeBlock {
    void operator()(BYTE* p) const { ReleaseLarge(p); }
};

// Rows of cells, with room for a vector loop to read past the last one.
struct CellPlane {
    int width = 0;
    int height = 0;
    int cell = 0;
    std::unique_ptr<BYTE[], ReleaseLargeBlock> bytes;

    bool make(int w, int h, int c)
    {
        width = w;
        height = h;
        cell = c;
        bytes.reset(static_cast<BYTE*>(AllocateLarge(std::size_t(w) * h * c + kMixBlock)));
        return bytes != nullptr;
    }
    BYTE* row(int y) const { return bytes.get() + std::size_t(y) * width * cell; }
};

VELMORA_VECTOR_CLONES void interleave_colours(const BYTE* __restrict pixels,
                                              const BYTE* __restrict alpha, BYTE* __restrict cells,
                                              int count)
{
    for (int x = 0; x < count; ++x) {
        cells[4 * x] = pixels[3 * x];
        cells[4 * x + 1] = pixels[3 * x + 1];
        cells[4 * x + 2] = pixels[3 * x + 2];
        cells[4 * x + 3] = alpha[x];
    }
}

VELMORA_VECTOR_CLONES void split_colours(const BYTE* __restrict cells, BYTE* __restrict pixels,
                                         BYTE* __restrict alpha, int count)
{
    for (int x = 0; x < count; ++x) {
        pixels[3 * x] = cells[4 * x];
        pixels[3 * x + 1] = cells[4 * x + 1];
        pixels[3 * x + 2] = cells[4 * x + 2];
        alpha[x] = cells[4 * x + 3];
    }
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

    void read(int y, BYTE* cells) const
    {
        const int w = m_image.GetWidth(), bits = m_image.GetBitCount();
        const BYTE* row = row_bytes(y);
        const BYTE* alpha = m_image.HasAlpha() ? m_image.GetAlphaPtr(0, y) : m_opaque.data();
        if (bits == 24)
            return interleave_colours(row, alpha, cells, w);
        for (int x = 0; x < w; ++x, cells += cell()) {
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

    // Asks for row y ahead of its use: rows lie apart, so the processor cannot guess them.
    void fetch(int y, bool forWriting) const
    {
        if (y < 0 || y >= m_image.GetHeight())
            return;
        const BYTE* row = row_bytes(y);
        const std::size_t bytes = std::size_t(m_image.GetWidth()) * m_bpp;
        for (std::size_t at = 0; at < bytes; at += 64)
            forWriting ? __builtin_prefetch(row + at, 1) : __builtin_prefetch(row + at, 0);
        if (m_image.HasAlpha()) {
            const BYTE* alpha = m_image.GetAlphaPtr(0, y);
            for (int at = 0; at < m_image.GetWidth(); at += 64)
                forWriting ? __builtin_prefetch(alpha + at, 1) : __builtin_prefetch(alpha + at, 0);
        }
    }

    void write(int y, const BYTE* cells) const
    {
        const int w = m_image.GetWidth(), bits = m_image.GetBitCount();
        BYTE* row = row_bytes(y);
        BYTE* alpha = m_image.GetAlphaPtr(0, y);
        if (bits == 24)
            return split_colours(cells, row, alpha, w);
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

// A line of `length` cells, with a black transparent cell before and after it, sheared into
// `width` cells; every target cell is written.
void shear_line(const BYTE* src, int length, const ShearShift& s, BYTE* dst, int width, int cell,
                bool seeThrough)
{
    const int x0 = std::max(s.start, 0), x1 = std::min(s.start + length, width - 1);
    if (x1 < x0) {
        std::memset(dst, 0, std::size_t(width) * cell);
        return;
    }
    const BYTE* from = src + std::size_t(x0 - s.start) * cell;
    BYTE* to = dst + std::size_t(x0) * cell;
    const int count = x1 - x0 + 1;
    std::memset(dst, 0, std::size_t(x0) * cell);
    mix_bytes(from, from - cell, to, std::size_t(count) * cell, s.weight);
    std::memset(dst + std::size_t(x1 + 1) * cell, 0, std::size_t(width - 1 - x1) * cell);
    if (seeThrough && s.weight.w != 0)
        mix_after_transparent(from, from - cell, to, count, cell, s.weight);
}

// Columns that move by the same whole number of rows.
struct ColumnRun {
    int begin;
    int end;
    int start;
};

// The second shear, one target row at a time. Columns that mix (24-bit cells) keep one weight
// each, small enough to stay in the cache beside the rows; the others move whole.
struct ColumnShear {
    ColumnShear(const CellPlane& plane, const std::vector<double>& offsets, bool smooth)
        : src(plane), mixes(smooth && std::size_t(plane.cell) == kMixCell), shifts(plane.width),
          weights(plane.width + kMixBlock / kMixCell),
          zeros(std::size_t(plane.width) * plane.cell + kMixBlock)
    {
        ParallelFor(src.width, 256, [&](int begin, int end, int) {
            for (int j = begin; j < end; ++j) {
                shifts[j] = shear_shift(offsets[j], smooth);
                weights[j] = shifts[j].weight;
            }
        });
        for (int j = 0; j < src.width; ++j) {
            if (runs.empty() || runs.back().start != shifts[j].start)
                runs.push_back({j, j + 1, shifts[j].start});
            else
                runs.back().end = j + 1;
        }
    }

    const CellPlane& src;
    bool mixes;
    std::vector<ShearShift> shifts;
    std::vector<MixWeight> weights;
    std::vector<BYTE> zeros;
    std::vector<ColumnRun> runs;
};

// Rows t and t + 1 of the sheared columns into `cells` and `nextCells`, which have room for a
// vector loop past their ends. Run by run the second row mixes the first one's own row with
// the row after it.
void shear_column_rows(const ColumnShear& shear, int t, BYTE* cells, BYTE* nextCells,
                       bool seeThrough)
{
    const CellPlane& src = shear.src;
    const int cell = src.cell;
    const auto line = [&](int k) {
        return k >= 0 && k < src.height ? src.row(k) : shear.zeros.data();
    };
    for (const ColumnRun& run : shear.runs) {
        const int k = t - run.start;
        const BYTE *before = line(k - 1), *own = line(k), *next = line(k + 1);
        const std::size_t at = std::size_t(run.begin) * cell;
        const std::size_t bytes = std::size_t(run.end - run.begin) * cell;
        if (before == own && own == next) { // all three outside the plane
            std::memset(cells + at, 0, bytes);
            std::memset(nextCells + at, 0, bytes);
            continue;
        }
        // The run meets the row after those two target rows on: asked for now, it is in the
        // cache by then.
        if (k + 3 < src.height && k + 3 >= 0) {
            __builtin_prefetch(src.row(k + 3) + at);
            __builtin_prefetch(src.row(k + 3) + at + bytes - 1);
        }
        if (!shear.mixes) {
            std::memcpy(cells + at, own + at, bytes);
            std::memcpy(nextCells + at, next + at, bytes);
            continue;
        }
        mix_blocks_twice(before + at, own + at, next + at, cells + at, nextCells + at, bytes,
                         &shear.weights[run.begin]);
        if (seeThrough)
            for (int j = run.begin; j < run.end; ++j) {
                const std::size_t p = std::size_t(j) * cell;
                const MixWeight weight = shear.shifts[j].weight;
                mix_after_transparent(own + p, before + p, cells + p, 1, cell, weight);
                mix_after_transparent(next + p, own + p, nextCells + p, 1, cell, weight);
            }
    }
}

} // namespace

bool shear_three_times(CDibImage& image, const ShearOffsets& offsets, bool halfTurn, bool smooth)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    // Mixing neighbours is meaningful for colours only, not for palette indices.
    const bool mix = smooth && image.Is24Bit();
    const bool seeThrough = mix && image.HasAlpha();
    // The result comes first and the working plane goes before the image's own pixels: big
    // blocks given back are reused newest first, so a repeated rotation finds a block of
    // each size ready. Every cell of the result is written, so whole-byte pixels and the alpha
    // plane start unset.
    CDibImage result;
    const CDibImage::NewPixels pixels =
        image.GetBitCount() >= 8 ? CDibImage::NewPixels::Unset : CDibImage::NewPixels::Zeroed;
    if (!create_image_like(image, result, offsets.width3, offsets.height2, pixels) ||
        !result.CreateAlphaUnset())
        return false;
    {
        CellPlane first;
        DibBitsScope bits(image);
        if (!bits.get())
            return false;
        const CellRows rows(image, bits.get());
        const int cell = rows.cell();
        if (!first.make(offsets.width1, h, cell))
            return false;
        ParallelFor(h, kLineGrain, [&](int begin, int end, int) {
            CellLine line(w, cell);
            for (int y = begin; y < end; ++y) {
                if (y + 1 < end)
                    rows.fetch(halfTurn ? h - 2 - y : y + 1, false);
                rows.read(halfTurn ? h - 1 - y : y, line.cells());
                if (halfTurn)
                    reverse_cells(line.cells(), w, cell);
                shear_line(line.cells(), w, shear_shift(offsets.rows[y], mix), first.row(y),
                           first.width, cell, seeThrough);
            }
        });
        DibBitsScope resultBits(result);
        if (!resultBits.get())
            return false;
        const CellRows resultRows(result, resultBits.get());
        const ColumnShear columns(first, offsets.columns, mix);
        const int w1 = first.width, w3 = offsets.width3;
        // Target rows go in pairs.
        const int h2 = offsets.height2;
        ParallelFor((h2 + 1) / 2, kLineGrain / 2, [&](int begin, int end, int) {
            CellLine lines[2] = {CellLine(w1, cell), CellLine(w1, cell)};
            std::vector<BYTE> out(std::size_t(w3) * cell);
            for (int pair = begin; pair < end; ++pair) {
                const int t = 2 * pair;
                if (pair + 1 < end) {
                    resultRows.fetch(t + 2, true);
                    resultRows.fetch(t + 3, true);
                }
                shear_column_rows(columns, t, lines[0].cells(), lines[1].cells(), seeThrough);
                for (int n = 0; n < 2 && t + n < h2; ++n) {
                    lines[n].clear_end();
                    shear_line(lines[n].cells(), w1, shear_shift(offsets.lastRows[t + n], mix),
                               out.data(), w3, cell, seeThrough);
                    resultRows.write(t + n, out.data());
                }
            }
        });
    }
    image.TakeFrom(&result);
    return true;
}
