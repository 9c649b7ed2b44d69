// The two passes of the shrinking resampler, in the order that takes fewer multiply-adds.
// Across first: each source row a band needs is filtered across into the destination's width,
// then each destination row is summed down from those rows. Down first: each destination row
// is summed down over the whole source width from a ring of the source rows it reads, then
// filtered across once; when the image shrinks in height this filters a reduction's share of
// the rows across instead of all of them. Bands of destination rows are independent (a band
// reads the source rows it needs itself), so they run on several cores and give the same
// bytes on any number of them.

#include "pixel/pixel_region_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pixel/pixel_region_scale.h"
#include "pixel/resample_support.h"
#include "pixel/resample_working_values.h"
#include "pixel/weighted_rows.h"
#include "platform/large_blocks.h"
#include "platform/parallel_for.h"

namespace {

// A pixel's working values: its colour bytes (premultiplied by alpha when there is alpha),
// then alpha or nothing, padded to four.
typedef float Pixel4 __attribute__((vector_size(16), aligned(4)));
// A weight repeated over the four values, kept in arrays of its own.
typedef float Weight4 __attribute__((vector_size(16)));

// The Catmull-Rom kernel, the cubic that cubic_interpolate draws through four points.
double catmull_rom(double x)
{
    x = std::fabs(x);
    if (x < 1)
        return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2)
        return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// For every destination index along one axis: the run of source indices it sums and their
// weights (normalised to 1, indices past the edges folded onto the edge pixel).
struct AxisTaps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // `most` per destination index
    int most = 0;

    // The weights each repeated over a pixel's four values, for the sums across.
    std::vector<Weight4> spread() const
    {
        std::vector<Weight4> out(weights.size());
        for (std::size_t i = 0; i < weights.size(); ++i)
            out[i] = Weight4{weights[i], weights[i], weights[i], weights[i]};
        return out;
    }

    bool build(int sourceSize, int destSize, ShrinkKernel kernel, const float* table)
    {
        const double scale = static_cast<double>(destSize) / sourceSize;
        // The kernel is read at x * squeeze: stretched by the reduction when shrinking.
        const double squeeze = std::min(scale, 1.0);
        const double reach = (kernel == ShrinkKernel::Cubic ? 2 : 3) / squeeze;
        most = static_cast<int>(std::ceil(2 * reach)) + 1;
        try {
            first.assign(destSize, 0);
            count.assign(destSize, 0);
            weights.assign(static_cast<std::size_t>(destSize) * most, 0.0f);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::vector<double> w(most);
        for (int d = 0; d < destSize; ++d) {
            const double centre = (d + 0.5) / scale - 0.5;
            const int lo = static_cast<int>(std::ceil(centre - reach));
            const int hi = static_cast<int>(std::floor(centre + reach));
            const int from = std::clamp(lo, 0, sourceSize - 1);
            const int to = std::clamp(hi, 0, sourceSize - 1);
            std::fill(w.begin(), w.end(), 0.0);
            double sum = 0;
            for (int j = lo; j <= hi; ++j) {
                const double x = (j - centre) * squeeze;
                double k;
                if (kernel == ShrinkKernel::Cubic) {
                    k = catmull_rom(x);
                } else {
                    const int entry = static_cast<int>(std::fabs(x) * kLanczosStepsPerUnit + 0.5);
                    k = entry < kLanczosTableSize ? table[entry] : 0;
                }
                w[std::clamp(j, 0, sourceSize - 1) - from] += k;
                sum += k;
            }
            first[d] = from;
            count[d] = to - from + 1;
            float* out = &weights[static_cast<std::size_t>(d) * most];
            for (int t = 0; t < count[d]; ++t)
                out[t] = static_cast<float>(sum != 0 ? w[t] / sum : 0);
        }
        return true;
    }
};

// Packed source and destination rows, straight from locked rows when both regions allow it
// (any thread may then use them), else through the regions' row transfers.
class RowAccess {
public:
    RowAccess(const PixelRegion* src, const PixelRegion* dst)
        : m_src(src), m_dst(dst), m_srcAccess(src), m_dstAccess(dst)
    {
        m_direct = m_srcAccess.ok() && m_dstAccess.ok() && inside(src) && inside(dst);
        if (m_direct) {
            m_srcRows = m_srcAccess.rows();
            m_dstRows = m_dstAccess.rows();
        }
    }

    bool direct() const { return m_direct; }

    // Source row k as colour bytes and alpha bytes (null without alpha) with their steps from
    // pixel to pixel; `packed` holds the row when it cannot be read in place.
    struct SourceRow {
        const BYTE* colour;
        const BYTE* alpha;
        int colourStep, alphaStep;
    };
    SourceRow read(int k, BYTE* packed) const
    {
        const int bytes = m_src->bytes;
        if (!m_direct) {
            pixel_region_read_row(m_src, m_src->x, m_src->y + k, m_src->w, packed, 1);
            const bool alpha = pixel_region_has_alpha(m_src);
            return {packed, alpha ? packed + bytes : nullptr, bytes + (alpha ? 1 : 0),
                    bytes + 1};
        }
        return {m_srcRows.colour + k * m_srcRows.colour_step,
                m_srcRows.alpha ? m_srcRows.alpha + k * m_srcRows.alpha_step : nullptr, bytes,
                1};
    }

    void write(int y, BYTE* packed) const
    {
        if (!m_direct) {
            pixel_region_write_row(m_dst, m_dst->x, m_dst->y + y, m_dst->w, packed);
            return;
        }
        BYTE* colour = m_dstRows.colour + y * m_dstRows.colour_step;
        BYTE* alpha = m_dstRows.alpha ? m_dstRows.alpha + y * m_dstRows.alpha_step : nullptr;
        const int bytes = m_dst->bytes, step = bytes + (alpha ? 1 : 0);
        for (int i = 0; i < m_dst->w; ++i, packed += step, colour += bytes) {
            if (bytes == 3) {
                colour[0] = packed[0];
                colour[1] = packed[1];
                colour[2] = packed[2];
            } else {
                std::memcpy(colour, packed, bytes);
            }
            if (alpha)
                alpha[i] = packed[bytes];
        }
    }

private:
    static bool inside(const PixelRegion* pr)
    {
        return pr->x >= 0 && pr->y >= 0 && pr->x + pr->w <= pr->source_width &&
               pr->y + pr->h <= pr->source_height;
    }

    const PixelRegion* m_src;
    const PixelRegion* m_dst;
    PixelRegionAccess m_srcAccess, m_dstAccess;
    PixelRegionRows m_srcRows{}, m_dstRows{};
    bool m_direct = false;
};

struct LargeBlockRelease {
    void operator()(float* block) const { ReleaseLarge(block); }
};
using LargeFloats = std::unique_ptr<float, LargeBlockRelease>;

enum class PassOrder { AcrossFirst, DownFirst };

// What one band works in. The blocks are large blocks, kept for the next scale when given
// back, so that they are not cleared by the system every time.
struct BandScratch {
    std::vector<BYTE> bytes; // a packed row, source or destination width
    // Source rows as working values, four a pixel: across first, one row padded with zero
    // pixels; down first, a ring of the rows one destination row reads, a strip wide.
    LargeFloats values;
    // Across first, the band's source rows filtered across; down first, the band's
    // destination rows summed down over the source width, each padded like a source row.
    LargeFloats filtered;
    std::vector<float> down; // one destination row's sums, four a pixel
    std::vector<const float*> rows; // the rows one destination row sums down
};

class ShrinkPasses {
public:
    ShrinkPasses(const PixelRegion* src, const PixelRegion* dst, int packed,
                 const AxisTaps& columns, const std::vector<Weight4>& columnWeights,
                 const AxisTaps& rows, const RowAccess& access, PassOrder order)
        : m_src(src), m_dst(dst), m_packed(packed), m_alpha(pixel_region_has_alpha(src)),
          m_columns(columns), m_columnWeights(columnWeights), m_rows(rows), m_access(access),
          m_order(order), m_stripWidth(strip_width())
    {
    }

    // Source rows a band of destination rows reads, first and end.
    void band_rows(int y0, int y1, int* first, int* end) const
    {
        *first = m_rows.first[y0];
        *end = *first;
        for (int y = y0; y < y1; ++y)
            *end = std::max(*end, m_rows.first[y] + m_rows.count[y]);
    }

    // Scratch for bands of at most `bandRows` destination rows reading at most
    // `bandSourceRows` source rows.
    bool allocate(BandScratch& scratch, int bandRows, int bandSourceRows) const
    {
        const std::size_t across = static_cast<std::size_t>(m_dst->w) * 4;
        try {
            scratch.bytes.resize(static_cast<std::size_t>(std::max(m_src->w, m_dst->w)) *
                                 m_packed);
            scratch.down.resize(across);
            scratch.rows.resize(m_rows.most);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const bool down = m_order == PassOrder::DownFirst;
        const std::size_t values =
            down ? static_cast<std::size_t>(m_rows.most) * m_stripWidth * 4 : padded_width();
        const std::size_t filtered = down ? padded_width() * bandRows : across * bandSourceRows;
        scratch.values.reset(static_cast<float*>(AllocateLarge(values * sizeof(float))));
        scratch.filtered.reset(static_cast<float*>(AllocateLarge(filtered * sizeof(float))));
        return scratch.values && scratch.filtered;
    }

    void run_band(int y0, int y1, BandScratch& scratch) const
    {
        if (m_order == PassOrder::DownFirst)
            run_band_down_first(y0, y1, scratch);
        else
            run_band_across_first(y0, y1, scratch);
    }

private:
    // Source columns summed down at a time when filtering down first: about half a megabyte
    // of ring, which stays in the second-level cache. Rows that cannot be read in place are
    // read whole, so then the strip is the whole width.
    int strip_width() const
    {
        if (m_order != PassOrder::DownFirst || !m_access.direct())
            return m_src->w;
        return std::min(m_src->w, std::max(64, 32768 / m_rows.most));
    }

    // Floats of a source row as working values, with zero pixels past its end for the
    // columns summed four at a time.
    std::size_t padded_width() const
    {
        return (static_cast<std::size_t>(m_src->w) + m_columns.most) * 4;
    }

    void run_band_across_first(int y0, int y1, BandScratch& scratch) const
    {
        int first, end;
        band_rows(y0, y1, &first, &end);
        const std::size_t width = static_cast<std::size_t>(m_dst->w) * 4;
        float* filtered = scratch.filtered.get();
        float* values = scratch.values.get();
        pad(values);
        for (int k = first; k < end; ++k) {
            to_values(k, 0, m_src->w, scratch, values);
            filter_across(values, filtered + (k - first) * width);
        }
        for (int y = y0; y < y1; ++y) {
            float* sums = scratch.down.data();
            std::fill(sums, sums + width, 0.0f);
            for (int t = 0; t < m_rows.count[y]; ++t)
                scratch.rows[t] = filtered + (m_rows.first[y] + t - first) * width;
            add_weighted_rows(sums, scratch.rows.data(), row_weights(y), m_rows.count[y], width);
            write_row(y, scratch);
        }
    }

    void run_band_down_first(int y0, int y1, BandScratch& scratch) const
    {
        // A strip of columns at a time, so that the ring of converted source rows stays in
        // the cache while each destination row of the band sums it down. Source row k lives
        // in slot k % most of the ring: the rows of one destination row are at most `most`
        // consecutive ones, and later rows start no higher.
        const std::size_t rowFloats = padded_width();
        const std::size_t slotFloats = static_cast<std::size_t>(m_stripWidth) * 4;
        float* ring = scratch.values.get();
        auto slot = [&](int k) {
            return ring + static_cast<std::size_t>(k % m_rows.most) * slotFloats;
        };
        float* sums = scratch.filtered.get(); // the band's rows summed down, padded_width() each
        for (int x0 = 0; x0 < m_src->w; x0 += m_stripWidth) {
            const int x1 = std::min(m_src->w, x0 + m_stripWidth);
            const std::size_t width = static_cast<std::size_t>(x1 - x0) * 4;
            int next = m_rows.first[y0]; // the first source row not yet in the ring
            for (int y = y0; y < y1; ++y) {
                const int first = m_rows.first[y], end = first + m_rows.count[y];
                for (next = std::max(next, first); next < end; ++next)
                    to_values(next, x0, x1, scratch, slot(next));
                float* out = sums + (y - y0) * rowFloats + static_cast<std::size_t>(x0) * 4;
                std::fill(out, out + width, 0.0f);
                for (int k = first; k < end; ++k)
                    scratch.rows[k - first] = slot(k);
                add_weighted_rows(out, scratch.rows.data(), row_weights(y), end - first, width);
            }
        }
        for (int y = y0; y < y1; ++y) {
            float* row = sums + (y - y0) * rowFloats;
            pad(row);
            filter_across(row, scratch.down.data());
            write_row(y, scratch);
        }
    }

    // The weights of destination row y's source rows.
    const float* row_weights(int y) const
    {
        return &m_rows.weights[static_cast<std::size_t>(y) * m_rows.most];
    }

    // Zero pixels past a source-width row of working values.
    void pad(float* row) const
    {
        std::fill(row + static_cast<std::size_t>(m_src->w) * 4, row + padded_width(), 0.0f);
    }

    // Columns x0 to x1 of source row k as working values, four a pixel.
    void to_values(int k, int x0, int x1, BandScratch& scratch, float* values) const
    {
        const RowAccess::SourceRow row = m_access.read(k, scratch.bytes.data());
        const int colours = m_alpha ? m_packed - 1 : m_packed;
        const BYTE* in = row.colour + static_cast<std::size_t>(x0) * row.colourStep;
        const BYTE* alpha = row.alpha ? row.alpha + static_cast<std::size_t>(x0) * row.alphaStep
                                      : nullptr;
        resample_working_values(in, row.colourStep, alpha, row.alphaStep, colours, x1 - x0,
                                values);
    }

    // A padded row of source-width working values summed across into the destination's
    // columns.
    void filter_across(const float* values, float* out) const
    {
        const auto* pixels = reinterpret_cast<const Pixel4*>(values);
        const int dw = m_dst->w;
        auto taps = [this, pixels](int x, const Weight4** w, const Pixel4** p) {
            *w = &m_columnWeights[static_cast<std::size_t>(x) * m_columns.most];
            *p = pixels + m_columns.first[x];
        };
        // Four columns at a time, so that their sums (each added in tap order) do not wait on
        // one another. A column's taps past its own count weigh 0 (the weights are padded with
        // zeros, the values with zero pixels), which leaves its sum as it was.
        int x = 0;
        for (; x + 4 <= dw; x += 4, out += 16) {
            const Weight4 *w0, *w1, *w2, *w3;
            const Pixel4 *p0, *p1, *p2, *p3;
            taps(x, &w0, &p0);
            taps(x + 1, &w1, &p1);
            taps(x + 2, &w2, &p2);
            taps(x + 3, &w3, &p3);
            const int most = std::max({m_columns.count[x], m_columns.count[x + 1],
                                       m_columns.count[x + 2], m_columns.count[x + 3]});
            Pixel4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
            for (int t = 0; t < most; ++t) {
                s0 += w0[t] * p0[t];
                s1 += w1[t] * p1[t];
                s2 += w2[t] * p2[t];
                s3 += w3[t] * p3[t];
            }
            std::memcpy(out, &s0, sizeof s0);
            std::memcpy(out + 4, &s1, sizeof s1);
            std::memcpy(out + 8, &s2, sizeof s2);
            std::memcpy(out + 12, &s3, sizeof s3);
        }
        for (; x < dw; ++x, out += 4) {
            const Weight4* w;
            const Pixel4* p;
            taps(x, &w, &p);
            Pixel4 sum = {};
            for (int t = 0; t < m_columns.count[x]; ++t)
                sum += w[t] * p[t];
            std::memcpy(out, &sum, sizeof sum);
        }
    }

    // A working value rounded to the nearest byte (floor(v + 0.5) clamped: above 0 the
    // truncation is the floor).
    static BYTE nearest_byte(float v)
    {
        v += 0.5f;
        return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<BYTE>(static_cast<int>(v));
    }

    // Destination row y from its sums in scratch.down.
    void write_row(int y, BandScratch& scratch) const
    {
        to_bytes(scratch.down.data(), scratch.bytes.data());
        m_access.write(y, scratch.bytes.data());
    }

    // Working sums back to bytes.
    void to_bytes(const float* sums, BYTE* out) const
    {
        const int b = m_packed;
        for (int x = 0; x < m_dst->w; ++x, sums += 4, out += b) {
            if (!m_alpha) {
                for (int c = 0; c < b; ++c)
                    out[c] = nearest_byte(sums[c]);
                continue;
            }
            const float a = sums[b - 1];
            if (a <= 0.001f) {
                std::memset(out, 0, b);
                continue;
            }
            const float unmultiply = 255 / a;
            for (int c = 0; c < b - 1; ++c)
                out[c] = nearest_byte(unmultiply * sums[c]);
            out[b - 1] = nearest_byte(a);
        }
    }

    const PixelRegion* m_src;
    const PixelRegion* m_dst;
    int m_packed;
    bool m_alpha;
    const AxisTaps& m_columns;
    const std::vector<Weight4>& m_columnWeights;
    const AxisTaps& m_rows;
    const RowAccess& m_access;
    PassOrder m_order;
    int m_stripWidth;
};

// The order with fewer multiply-adds. A pixel's tap across is one four-value vector step; the
// sums down run along whole rows, several pixels a vector step, counted as a quarter of one.
PassOrder cheaper_order(const PixelRegion* src, const PixelRegion* dst, const AxisTaps& columns,
                        const AxisTaps& rows)
{
    const double downTaps = static_cast<double>(dst->h) * rows.most / 4;
    const double acrossFirst =
        static_cast<double>(src->h) * dst->w * columns.most + downTaps * dst->w;
    const double downFirst =
        downTaps * src->w + static_cast<double>(dst->h) * dst->w * columns.most;
    return downFirst < acrossFirst ? PassOrder::DownFirst : PassOrder::AcrossFirst;
}

} // namespace

bool pixel_region_scale_shrinking(const PixelRegion* src, const PixelRegion* dst, int packed,
                                  ShrinkKernel kernel)
{
    std::unique_ptr<float[]> table;
    if (kernel == ShrinkKernel::Lanczos && !(table = lanczos_lookup_table()))
        return false;
    AxisTaps columns, rows;
    if (!columns.build(src->w, dst->w, kernel, table.get()) ||
        !rows.build(src->h, dst->h, kernel, table.get()))
        return false;
    std::vector<Weight4> columnWeights;
    try {
        columnWeights = columns.spread();
    } catch (const std::bad_alloc&) {
        return false;
    }
    const RowAccess access(src, dst);
    const ShrinkPasses passes(src, dst, packed, columns, columnWeights, rows, access,
                              cheaper_order(src, dst, columns, rows));

    // Bands long enough that the source rows two bands both filter stay a small share.
    const double scaleY = static_cast<double>(dst->h) / src->h;
    const int bandRows = std::max(16, static_cast<int>(std::ceil(8.0 * rows.most * std::min(scaleY, 1.0))));
    const int bands = (dst->h + bandRows - 1) / bandRows;
    int mostSourceRows = 0;
    for (int band = 0; band < bands; ++band) {
        int first, end;
        passes.band_rows(band * bandRows, std::min(dst->h, (band + 1) * bandRows), &first, &end);
        mostSourceRows = std::max(mostSourceRows, end - first);
    }
    const int workers = access.direct() ? ParallelWorkerCount() : 1;
    std::vector<BandScratch> scratches;
    try {
        scratches.resize(static_cast<std::size_t>(workers));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (BandScratch& scratch : scratches)
        if (!passes.allocate(scratch, bandRows, mostSourceRows))
            return false;
    auto run = [&](int begin, int end, int slot) {
        for (int band = begin; band < end; ++band)
            passes.run_band(band * bandRows, std::min(dst->h, (band + 1) * bandRows),
                            scratches[slot]);
    };
    if (access.direct())
        ParallelFor(bands, 1, run);
    else
        run(0, bands, 0);
    return true;
}
