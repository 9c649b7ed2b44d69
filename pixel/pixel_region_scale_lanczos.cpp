#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixel/pixel_region_scale.h"
#include "pixel/pixel_region_shrink.h"
#include "pixel/resample_support.h"
#include "platform/vector_clones.h"

namespace {

constexpr int kRadius = 3;
constexpr int kWindowRows = 2 * kRadius + 1;
// Destination pixels whose vertical sums are made together.
constexpr int kPiecePixels = 256;

double sinc(double x)
{
    if (std::fabs(x) < 0.00025)
        return 1;
    const double px = 3.141592653589793 * x;
    return std::sin(px) / px;
}

double lanczos(double x)
{
    return std::fabs(x) < kRadius ? sinc(x) * sinc(x / kRadius) : 0;
}

// The seven weights of taps at offsets -3..3 from the sample's whole position `index`
// (fraction `steps` in table steps); taps outside 0..size - 1 weigh 0. Normalised to sum 1.
void tap_weights(const float* table, int index, int steps, int size, double* weights)
{
    double sum = 0;
    for (int l = kRadius; l >= -kRadius; --l) {
        double w = 0;
        if (index + l >= 0 && index + l < size) {
            const int entry = std::abs(steps - kLanczosStepsPerUnit * l);
            w = entry < kLanczosTableSize ? table[entry] : 0;
        }
        weights[l + kRadius] = w;
        sum += w;
    }
    if (sum != 0)
        for (int l = 0; l < kWindowRows; ++l)
            weights[l] /= sum;
}

// sums[j] += weight x row[j] for j < count.
VELMORA_VECTOR_CLONES void add_weighted_row(double* __restrict sums, const double* row, double weight,
                                            std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j)
        sums[j] += weight * row[j];
}

// The sums of `pixels` pixels of B values to bytes: premultiplied colour divided by alpha
// and truncated, alpha rounded; nothing is left where alpha is not above 0.
template <int B, bool Alpha>
VELMORA_VECTOR_CLONES_TEMPLATE void lanczos_bytes(const double* sums, BYTE* __restrict out,
                                                  int pixels)
{
    constexpr int kColours = Alpha ? B - 1 : B;
    for (int x = 0; x < pixels; ++x, out += B, sums += B) {
        if (Alpha) {
            const double a = sums[kColours];
            out[kColours] = a <= 0 ? 0 : a > 255 ? 255 : static_cast<BYTE>(std::floor(a + 0.5));
            for (int i = 0; i < kColours; ++i)
                out[i] = a <= 0 ? 0 : static_cast<BYTE>(std::clamp(sums[i] / a, 0.0, 255.0));
        } else {
            for (int i = 0; i < kColours; ++i)
                out[i] = static_cast<BYTE>(std::clamp(sums[i], 0.0, 255.0));
        }
    }
}

// Whole position and table fraction of a destination coordinate in the source.
void source_position(int d, double scale, int* index, int* steps)
{
    const double s = d / scale - 0.5;
    *index = static_cast<int>(std::floor(s));
    *steps = static_cast<int>((s - *index) * kLanczosStepsPerUnit + 0.5);
}

// The horizontal taps of every destination column, worked out once.
struct ColumnTaps {
    std::unique_ptr<double[]> weights; // kWindowRows per column
    std::unique_ptr<int[]> index;      // the source column each window is centred on
};

// The horizontal sums of one source row of B-byte pixels for every destination column:
// colour bytes weighted by alpha when there is alpha (then alpha itself, as a byte of 1
// weighted by alpha: the same product), each sum in tap order from 0.
template <int B, bool Alpha>
VELMORA_VECTOR_CLONES_TEMPLATE void lanczos_row_sums(const BYTE* source, int sw,
                                                     const ColumnTaps& taps, int dw,
                                                     double* __restrict sums)
{
    constexpr int kColours = Alpha ? B - 1 : B;
    for (int x = 0; x < dw; ++x, sums += B) {
        const int ix = taps.index[x];
        const double* wx = &taps.weights[static_cast<std::ptrdiff_t>(x) * kWindowRows];
        // Only taps inside the source carry weight; the others are skipped.
        const int first = std::max(-kRadius, -ix), last = std::min(kRadius, sw - 1 - ix);
        double rowSums[B] = {};
        const BYTE* p = source + static_cast<std::ptrdiff_t>(ix + first) * B;
        for (int l = first; l <= last; ++l, p += B) {
            const double w = wx[l + kRadius];
            double v[B];
            for (int i = 0; i < kColours; ++i)
                v[i] = p[i];
            if (Alpha) {
                v[B - 1] = 1;
                const double a = p[B - 1];
                for (int i = 0; i < B; ++i)
                    rowSums[i] += w * v[i] * a;
            } else {
                for (int i = 0; i < B; ++i)
                    rowSums[i] += w * v[i];
            }
        }
        for (int i = 0; i < B; ++i)
            sums[i] = rowSums[i];
    }
}

// Seven source rows around the current one, each kept as its horizontal sums per destination
// column (colour bytes, weighted by alpha when there is alpha, then alpha): a source row is
// filtered once however many destination rows use it. Window row k holds source row
// top - 3 + k, or nothing when that row lies outside the source (its weight is 0 then).
class LanczosWindow {
public:
    LanczosWindow(const PixelRegion* src, int packed, int dw, const ColumnTaps& taps)
        : m_src(src), m_packed(packed), m_dw(dw), m_taps(taps),
          m_alpha(pixel_region_has_alpha(src))
    {
    }

    bool allocate()
    {
        m_source = resample_buffer<BYTE>(static_cast<std::size_t>(m_src->w) * m_packed);
        const std::size_t sumsPerRow = static_cast<std::size_t>(m_dw) * m_packed;
        m_store = resample_buffer<double>(sumsPerRow * kWindowRows);
        if (!m_source || !m_store)
            return false;
        for (int k = 0; k < kWindowRows; ++k)
            m_rows[k] = m_store.get() + sumsPerRow * k;
        for (int k = kRadius; k < kWindowRows; ++k)
            read(k, k - kRadius);
        return true;
    }

    const double* row(int k) const { return m_rows[k]; }

    // Moves one row at a time, filtering each source row as it enters.
    void move_to(int top)
    {
        for (; m_top < top; ++m_top) {
            std::rotate(m_rows, m_rows + 1, m_rows + kWindowRows);
            read(kWindowRows - 1, m_top + 1 + kRadius);
        }
        for (; m_top > top; --m_top) {
            std::rotate(m_rows, m_rows + kWindowRows - 1, m_rows + kWindowRows);
            read(0, m_top - 1 - kRadius);
        }
    }

private:
    void read(int k, int sourceRow)
    {
        if (sourceRow < 0 || sourceRow >= m_src->h)
            return;
        pixel_region_read_row(m_src, m_src->x, m_src->y + sourceRow, m_src->w, m_source.get(), 1);
        const BYTE* source = m_source.get();
        double* sums = m_rows[k];
        const int sw = m_src->w;
        switch (m_packed * 2 + (m_alpha ? 1 : 0)) {
        case 2:
            return lanczos_row_sums<1, false>(source, sw, m_taps, m_dw, sums);
        case 4:
            return lanczos_row_sums<2, false>(source, sw, m_taps, m_dw, sums);
        case 5:
            return lanczos_row_sums<2, true>(source, sw, m_taps, m_dw, sums);
        case 6:
            return lanczos_row_sums<3, false>(source, sw, m_taps, m_dw, sums);
        case 7:
            return lanczos_row_sums<3, true>(source, sw, m_taps, m_dw, sums);
        default:
            return lanczos_row_sums<4, true>(source, sw, m_taps, m_dw, sums);
        }
    }

    const PixelRegion* m_src;
    int m_packed;
    int m_dw;
    const ColumnTaps& m_taps;
    bool m_alpha;
    std::unique_ptr<BYTE[]> m_source;
    std::unique_ptr<double[]> m_store;
    double* m_rows[kWindowRows] = {};
    int m_top = 0;
};

} // namespace

std::unique_ptr<float[]> lanczos_lookup_table()
{
    auto table = resample_buffer<float>(kLanczosTableSize);
    if (!table)
        return nullptr;
    // The steps are added one after another, as the stored weights were made.
    const double step = static_cast<double>(kRadius) / (kLanczosTableSize - 1);
    double x = 0;
    for (int i = 0; i < kLanczosTableSize; ++i, x += step)
        table[i] = static_cast<float>(lanczos(x));
    return table;
}

bool pixel_region_scale_lanczos(const PixelRegion* src, const PixelRegion* dst)
{
    const int packed = resample_packed_bytes(src, dst);
    if (!packed)
        return false;
    const int sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    const double scaleX = static_cast<double>(dw) / sw;
    const double scaleY = static_cast<double>(dh) / sh;
    if (std::fabs(scaleX * scaleY) < 0.0001)
        return false;
    auto out = resample_buffer<BYTE>(static_cast<std::size_t>(dw) * packed);
    if (!out)
        return false;
    if (sw == dw && sh == dh) {
        for (int y = 0; y < sh; ++y) {
            pixel_region_read_row(src, src->x, src->y + y, sw, out.get(), 1);
            pixel_region_write_row(dst, dst->x, dst->y + y, dw, out.get());
        }
        return true;
    }

    if (dw < sw || dh < sh)
        return pixel_region_scale_shrinking(src, dst, packed, ShrinkKernel::Lanczos);

    auto table = lanczos_lookup_table();
    // The horizontal taps are the same on every row: worked out once per column.
    ColumnTaps taps{resample_buffer<double>(static_cast<std::size_t>(dw) * kWindowRows),
                    resample_buffer<int>(dw)};
    if (!table || !taps.weights || !taps.index)
        return false;
    for (int x = 0; x < dw; ++x) {
        int fx;
        source_position(x, scaleX, &taps.index[x], &fx);
        tap_weights(table.get(), taps.index[x], fx, sw, &taps.weights[x * kWindowRows]);
    }
    LanczosWindow window(src, packed, dw, taps);
    if (!window.allocate())
        return false;
    const bool alpha = pixel_region_has_alpha(src);
    auto sums = resample_buffer<double>(static_cast<std::size_t>(kPiecePixels) * packed);
    if (!sums)
        return false;
    double wy[kWindowRows];
    for (int y = 0; y < dh; ++y) {
        int iy, fy;
        source_position(y, scaleY, &iy, &fy);
        tap_weights(table.get(), iy, fy, sh, wy);
        window.move_to(iy);
        // Each value's products are added in the order of the rows, from 0, skipping the rows
        // of no weight: the same sums as one pixel at a time, for a piece of the row at once
        // (small enough to stay in the first-level cache).
        for (int first = 0; first < dw; first += kPiecePixels) {
            const int pixels = std::min(kPiecePixels, dw - first);
            const std::size_t at = static_cast<std::size_t>(first) * packed;
            const std::size_t values = static_cast<std::size_t>(pixels) * packed;
            std::fill_n(sums.get(), values, 0.0);
            for (int k = 0; k < kWindowRows; ++k)
                if (wy[k] != 0)
                    add_weighted_row(sums.get(), window.row(k) + at, wy[k], values);
            BYTE* o = out.get() + at;
            switch (packed * 2 + (alpha ? 1 : 0)) {
            case 2:
                lanczos_bytes<1, false>(sums.get(), o, pixels);
                break;
            case 4:
                lanczos_bytes<2, false>(sums.get(), o, pixels);
                break;
            case 5:
                lanczos_bytes<2, true>(sums.get(), o, pixels);
                break;
            case 6:
                lanczos_bytes<3, false>(sums.get(), o, pixels);
                break;
            case 7:
                lanczos_bytes<3, true>(sums.get(), o, pixels);
                break;
            default:
                lanczos_bytes<4, true>(sums.get(), o, pixels);
            }
        }
        pixel_region_write_row(dst, dst->x, dst->y + y, dw, out.get());
    }
    return true;
}
