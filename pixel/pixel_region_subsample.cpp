#include <algorithm>
#include <cstring>

#include "pixel/pixel_region_scale.h"
#include "pixel/resample_support.h"

namespace {

// A boundary of a source sample closer than this before a destination boundary is taken
// together with it.
constexpr double kMergeDistance = 0.0001;

// Splits the sample axis at every whole sample and every multiple of `ratio` (samples per
// destination pixel), in order: each step either finishes the current sample (the source
// advances) or the current destination pixel.
class AreaSteps {
public:
    explicit AreaSteps(double ratio) : m_ratio(ratio) {}

    // The length of the next piece; `sourceAdvances` tells which boundary ends it.
    double next(bool* sourceAdvances)
    {
        double fraction;
        if (m_sample + 1 + kMergeDistance < m_sum + m_ratio) {
            m_sample += 1;
            fraction = m_sample - m_boundary;
            *sourceAdvances = true;
        } else {
            m_sum += m_ratio;
            fraction = m_sum - m_boundary;
            *sourceAdvances = false;
        }
        m_boundary += fraction;
        return fraction;
    }

private:
    double m_ratio;
    double m_sum = 0;
    int m_sample = 0;
    double m_boundary = 0;
};

// The column pieces of one row, the same for every row.
struct ColumnStep {
    double fraction;
    bool sourceAdvances;
};

void write_area_row(const PixelRegion* dst, int y, const double* acc, BYTE* out, int packed,
                    bool weighted, double scale)
{
    const int w = dst->w;
    if (!weighted) {
        const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(w) * packed;
        for (std::ptrdiff_t i = 0; i < count; ++i)
            out[i] = static_cast<BYTE>(std::min(acc[i] * scale + 0.5, 255.0));
    } else {
        const double* a = acc;
        BYTE* o = out;
        for (int x = 0; x < w; ++x, a += packed, o += packed) {
            const double weight = a[packed - 1];
            if (weight > kMergeDistance) {
                for (int i = 0; i < packed - 1; ++i)
                    o[i] = static_cast<BYTE>(std::min(a[i] / weight + 0.5, 255.0));
                o[packed - 1] = static_cast<BYTE>(std::min(weight * scale * 255 + 0.5, 255.0));
            } else {
                std::memset(o, 0, packed);
            }
        }
    }
    pixel_region_write_row(dst, dst->x, dst->y + y, w, out);
}

// The area average of both forms; `weighted` weights colour by alpha, else the alpha byte is
// averaged like the colour bytes.
bool average_area(const PixelRegion* src, const PixelRegion* dst, int factor, bool weighted)
{
    const int packed = resample_packed_bytes(src, dst);
    if (!packed || factor < 1)
        return false;
    const int ow = src->w / factor, oh = src->h / factor;
    if (ow < 1 || oh < 1)
        return false;
    const int dw = dst->w, dh = dst->h;
    weighted = weighted && pixel_region_has_alpha(src);
    const double xRatio = static_cast<double>(ow) / dw;
    const double yRatio = static_cast<double>(oh) / dh;

    // A subsampled row holds every factor-th pixel of the window's row, up to its end.
    const std::size_t readWidth = (static_cast<std::size_t>(src->w) + factor - 1) / factor;
    const std::size_t columnSteps = static_cast<std::size_t>(dw) + ow;
    auto samples = resample_buffer<BYTE>(readWidth * packed);
    auto acc = resample_buffer<double>(static_cast<std::size_t>(dw) * packed);
    auto out = resample_buffer<BYTE>(static_cast<std::size_t>(dw) * packed);
    auto columns = resample_buffer<ColumnStep>(columnSteps);
    if (!samples || !acc || !out || !columns)
        return false;
    AreaSteps alongRow(xRatio);
    for (std::size_t i = 0; i < columnSteps; ++i)
        columns[i].fraction = alongRow.next(&columns[i].sourceAdvances);

    const double scale = 1 / (xRatio * yRatio);
    const std::size_t accValues = static_cast<std::size_t>(dw) * packed;
    pixel_region_read_row(src, src->x, src->y, src->w, samples.get(), factor);
    AreaSteps downColumn(yRatio);
    int sourceRow = 0;
    int written = 0;
    // One step more than the pieces there are, in case rounding leaves the last row unclosed.
    for (long long step = 0; step <= static_cast<long long>(dh) + oh && written < dh; ++step) {
        bool rowAdvances;
        const double yFraction = downColumn.next(&rowAdvances);
        int sx = 0, dx = 0;
        for (std::size_t i = 0; i < columnSteps; ++i) {
            const ColumnStep& c = columns[i];
            if (sx < ow && dx < dw) {
                const BYTE* p = samples.get() + static_cast<std::ptrdiff_t>(sx) * packed;
                double* a = acc.get() + static_cast<std::ptrdiff_t>(dx) * packed;
                double weight = c.fraction * yFraction;
                if (weighted) {
                    weight *= p[packed - 1] / 255.0;
                    for (int b = 0; b < packed - 1; ++b)
                        a[b] += p[b] * weight;
                    a[packed - 1] += weight;
                } else {
                    for (int b = 0; b < packed; ++b)
                        a[b] += p[b] * weight;
                }
            }
            if (c.sourceAdvances)
                ++sx;
            else
                ++dx;
        }
        if (rowAdvances) {
            if (++sourceRow < oh)
                pixel_region_read_row(src, src->x, src->y + sourceRow * factor, src->w,
                                      samples.get(), factor);
        } else {
            write_area_row(dst, written++, acc.get(), out.get(), packed, weighted, scale);
            std::fill(acc.get(), acc.get() + accValues, 0.0);
        }
    }
    return true;
}

} // namespace

bool pixel_region_subsample_area(const PixelRegion* src, const PixelRegion* dst, int factor)
{
    return average_area(src, dst, factor, true);
}

bool BoxScaleRegion(PixelRegion* source, PixelRegion* destination, int step)
{
    return average_area(source, destination, step, false);
}
