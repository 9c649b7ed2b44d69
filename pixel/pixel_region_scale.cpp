/*
 * Resizes one pixel window to the size of another, row by row. The entry function picks the method
 * from the interpolation and from whether an axis shrinks. In the separable path, ScaledRowLoader
 * turns source rows into doubles at the destination width and keeps the last four; scale_separable
 * then combines those vertically and converts the result to bytes. Colour is multiplied by alpha
 * on loading and divided by it at the end, so transparent pixels do not tint their neighbours. The
 * nearest path copies whole pixels and needs no such step.
 */
#include "pixel/pixel_region_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "pixel/pixel_region_shrink.h"
#include "pixel/resample_support.h"
#include "platform/vector_clones.h"

namespace {

// One source row of B-byte pixels (with two copies of its edge pixels on each side)
// enlarged to `width` pixels by the cubic, each pixel's B values side by side in vectors.
template <int B>
VELMORA_VECTOR_CLONES_TEMPLATE void enlarge_cubic(const double* p, double* __restrict out, double c,
                                                  int width)
{
    for (int x = 0; x < width; ++x, out += B) {
        // d lies from -0.5 to below w - 0.5 for a source w pixels wide, so i runs from -1 to w - 1
        // and the kernel reads pixels -2 to w + 1. That is why two edge copies on each side are
        // enough. Going from 2 to 4 pixels, x = 0 gives d = -0.5, i = -1 and f = 0.5.
        const double d = c * x - 0.5;
        const int i = static_cast<int>(std::floor(d));
        const double f = d - i;
        const double* q = p + static_cast<std::ptrdiff_t>(i) * B;
        for (int j = 0; j < B; ++j)
            out[j] = cubic_interpolate(f, q[j - B], q[j], q[j + B], q[j + 2 * B]);
    }
}

// Source rows as doubles at the destination width, premultiplied by alpha when the source
// has it. The last four loaded rows are kept, R0 the oldest and R3 the newest.
class ScaledRowLoader {
public:
    ScaledRowLoader(const PixelRegion* src, int dstWidth, int packed, bool alpha, bool cubic)
        : m_src(src), m_dstWidth(dstWidth), m_packed(packed), m_alpha(alpha), m_cubic(cubic)
    {
    }

    // Must succeed before load() or row() is used, since it sets the row pointers.
    bool allocate()
    {
        const std::size_t rowValues = static_cast<std::size_t>(m_dstWidth) * m_packed;
        m_bytes = resample_buffer<BYTE>(static_cast<std::size_t>(m_src->w) * m_packed);
        // Two copies of the edge pixels on each side for the enlarging kernels.
        m_wide = resample_buffer<double>((static_cast<std::size_t>(m_src->w) + 4) * m_packed);
        // One block is cut into four rows; load() later reorders the pointers and leaves the
        // values in place.
        m_store = resample_buffer<double>(rowValues * 4);
        if (!m_bytes || !m_wide || !m_store)
            return false;
        for (int i = 0; i < 4; ++i)
            m_rows[i] = m_store.get() + rowValues * i;
        return true;
    }

    // The pointer stands for a position, not a source row: after each load() the same i names a
    // different row, so fetch it again.
    const double* row(int i) const { return m_rows[i]; }
    // The last k passed to load(), not clamped: it can be negative or reach past the source's
    // height.
    int newest() const { return m_newest; }

    // Loads source row k: rows above the window read as row 0, rows at or beyond its height
    // repeat the previously loaded row.
    void load(int k)
    {
        // Buffers A B C D become B C D A, so the oldest is the one overwritten and the previous
        // newest is now m_rows[2].
        std::rotate(m_rows, m_rows + 1, m_rows + 4);
        double* out = m_rows[3];
        m_newest = k;
        const std::size_t rowValues = static_cast<std::size_t>(m_dstWidth) * m_packed;
        if (k >= m_src->h) {
            std::memcpy(out, m_rows[2], rowValues * sizeof(double));
            return;
        }
        read_wide(std::max(k, 0));
        const double* p = m_wide.get() + 2 * m_packed;
        // The two widths alone pick the horizontal step; m_cubic matters only when enlarging.
        if (m_src->w == m_dstWidth)
            std::memcpy(out, p, rowValues * sizeof(double));
        else if (m_src->w < m_dstWidth)
            enlarge(p, out);
        else
            shrink(p, out);
    }

private:
    void read_wide(int k)
    {
        const int w = m_src->w, b = m_packed;
        pixel_region_read_row(m_src, m_src->x, m_src->y + k, w, m_bytes.get(), 1);
        double* wide = m_wide.get() + 2 * b;
        const BYTE* in = m_bytes.get();
        for (int x = 0; x < w; ++x, in += b, wide += b) {
            // Alpha itself stays on the 0-255 scale: colour 200 with alpha 51 is stored as 40 and
            // 51.
            if (m_alpha) {
                const double a = in[b - 1] / 255.0;
                for (int i = 0; i < b - 1; ++i)
                    wide[i] = in[i] * a;
                wide[b - 1] = in[b - 1];
            } else {
                for (int i = 0; i < b; ++i)
                    wide[i] = in[i];
            }
        }
        // For a source one pixel wide, first and last are the same pixel and all four copies
        // repeat it.
        double* first = m_wide.get() + 2 * b;
        double* last = first + static_cast<std::ptrdiff_t>(w - 1) * b;
        for (int i = 0; i < b; ++i) {
            first[i - 2 * b] = first[i - b] = first[i];
            last[i + b] = last[i + 2 * b] = last[i];
        }
    }

    void enlarge(const double* p, double* out) const
    {
        const double c = static_cast<double>(m_src->w) / m_dstWidth;
        if (!m_cubic) {
            enlarge_linear(p, out, c);
            return;
        }
        // The pixel size becomes a template argument, which gives the kernel's inner loop a fixed
        // length.
        switch (m_packed) {
        case 1:
            return enlarge_cubic<1>(p, out, c, m_dstWidth);
        case 2:
            return enlarge_cubic<2>(p, out, c, m_dstWidth);
        case 3:
            return enlarge_cubic<3>(p, out, c, m_dstWidth);
        default:
            return enlarge_cubic<4>(p, out, c, m_dstWidth);
        }
    }

    void enlarge_linear(const double* p, double* out, double c) const
    {
        const int b = m_packed;
        for (int x = 0; x < m_dstWidth; ++x, out += b) {
            // Truncation toward zero: the first pixels extrapolate with a negative f.
            const double d = c * x - 0.5;
            // Going from 2 to 4 pixels, x = 0 gives i = 0 and f = -0.5, so values 100 and 200
            // yield 50. Results can therefore leave 0-255, and the conversion to bytes has to
            // clamp them.
            const int i = static_cast<int>(d);
            const double f = d - i;
            const double* q = p + static_cast<std::ptrdiff_t>(i) * b;
            for (int j = 0; j < b; ++j)
                out[j] = q[j] + (q[j + b] - q[j]) * f;
        }
    }

    // Box average of each run of step source values, the partial values at both ends
    // weighted by their share.
    void shrink(const double* p, double* out) const
    {
        const int b = m_packed, last = m_src->w + 1;
        const double step = static_cast<double>(m_src->w) / m_dstWidth;
        for (int j = 0; j < b; ++j) {
            // carry is the part of the last read value that the previous output pixel did not use.
            // position runs one behind the number of source pixels consumed, so it starts at -1
            // with pixel 0 held whole in carry.
            double carry = p[j];
            double position = -1;
            int index = 0;
            for (int x = 0; x < m_dstWidth; ++x) {
                // From 3 pixels to 2 the step is 1.5: the first output is (p0 + 0.5 p1) / 1.5 and
                // leaves 0.5 p1 as carry, the second is (0.5 p1 + p2) / 1.5. That second pass also
                // reads p3, an edge copy, with weight 0.
                index = std::min(index + 1, last);
                const int end = static_cast<int>(position + step);
                // Limiting the run keeps index at or below w + 1, the second edge copy, even if
                // position has gathered rounding error.
                int k = std::min(end - static_cast<int>(position) - 1, last - index);
                double sum = 0;
                for (; k > 0; --k)
                    sum += p[static_cast<std::ptrdiff_t>(index++) * b + j];
                const double current = p[static_cast<std::ptrdiff_t>(index) * b + j];
                const double part = (position + step - end) * current;
                out[static_cast<std::ptrdiff_t>(x) * b + j] = (carry + sum + part) / step;
                carry = current - part;
                position += step;
            }
        }
    }

    const PixelRegion* m_src;
    int m_dstWidth;
    // Values per pixel, including alpha, which comes last.
    int m_packed;
    bool m_alpha;
    bool m_cubic;
    std::unique_ptr<BYTE[]> m_bytes;
    std::unique_ptr<double[]> m_wide;
    std::unique_ptr<double[]> m_store;
    double* m_rows[4] = {};
    // Starting at -3 makes row -2 the first one loaded when enlarging, so that all four rows are
    // filled before the first output row.
    int m_newest = -3;
};

// out[i] between rows r1 and r2 at t, for i < count, one value at a time as the formulas
// state them.
VELMORA_VECTOR_CLONES void cubic_rows(double t, const double* r0, const double* r1,
                                      const double* r2, const double* r3, std::size_t count,
                                      double* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = cubic_interpolate(t, r0[i], r1[i], r2[i], r3[i]);
}

// t is the distance from r1 towards r2: 0 gives r1, and 0.25 gives three quarters of r1 plus one
// quarter of r2.
VELMORA_VECTOR_CLONES void linear_rows(double t, const double* r1, const double* r2,
                                       std::size_t count, double* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (1 - t) * r1[i] + t * r2[i];
}

// 0 below 0, 255 above 255, else rounded to nearest; written as selections that vector code
// can make.
BYTE clamp_round(double v)
{
    double rounded = v + 0.5;
    rounded = v < 0 ? 0.0 : rounded;
    rounded = v > 255 ? 255.0 : rounded;
    // The limits are applied before this cast because a BYTE would wrap: 300 would turn into 44.
    return static_cast<BYTE>(static_cast<int>(rounded));
}

VELMORA_VECTOR_CLONES void round_values(const double* values, BYTE* __restrict out,
                                        std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = clamp_round(values[i]);
}

// Premultiplied values of `width` pixels of B bytes (alpha last) back to bytes.
template <int B>
VELMORA_VECTOR_CLONES_TEMPLATE void unmultiplied_bytes(const double* acc, BYTE* __restrict out,
                                                       int width)
{
    for (int x = 0; x < width; ++x, acc += B, out += B) {
        const double a = acc[B - 1];
        // The threshold also catches the zero or negative alpha that extrapolation can produce, so
        // the division below has a positive divisor. Stored values 40 and 51 give 255 / 51 = 5 and
        // the colour 200 again.
        if (a > 0.001) {
            const double unmultiply = 255 / a;
            for (int i = 0; i < B - 1; ++i)
                out[i] = static_cast<BYTE>(
                    std::clamp(std::floor(unmultiply * acc[i] + 0.5), 0.0, 255.0));
            out[B - 1] = static_cast<BYTE>(std::min(std::floor(a + 0.5), 255.0));
        } else {
            for (int i = 0; i < B; ++i)
                out[i] = 0;
        }
    }
}

// Working values back to bytes: premultiplied colour is divided by its alpha, and a pixel of
// (almost) no alpha becomes all zeros.
void values_to_bytes(const double* acc, BYTE* out, int width, int packed, bool alpha)
{
    if (!alpha) {
        round_values(acc, out, static_cast<std::size_t>(width) * packed);
        return;
    }
    // With alpha a pixel has at least two values, so the cases start at 2.
    switch (packed) {
    case 2:
        return unmultiplied_bytes<2>(acc, out, width);
    case 3:
        return unmultiplied_bytes<3>(acc, out, width);
    default:
        return unmultiplied_bytes<4>(acc, out, width);
    }
}

bool scale_separable(const PixelRegion* src, const PixelRegion* dst, int packed, bool cubic)
{
    const bool alpha = pixel_region_has_alpha(src);
    const int dw = dst->w, dh = dst->h, sh = src->h;
    const std::size_t rowValues = static_cast<std::size_t>(dw) * packed;
    ScaledRowLoader rows(src, dw, packed, alpha, cubic);
    auto acc = resample_buffer<double>(rowValues);
    auto out = resample_buffer<BYTE>(rowValues);
    // All buffers are obtained before the first row is written, so a failure leaves dst untouched.
    if (!rows.allocate() || !acc || !out)
        return false;

    const double yRatio = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        double* a = acc.get();
        // Each output row averages yRatio source rows, with partial weights at both ends. From 3
        // rows to 2, yRatio is 1.5: output 0 is (r0 + 0.5 r1) / 1.5 and output 1 is (0.5 r1 + r2)
        // / 1.5.
        if (dh < sh) {
            // At the top of each pass the newest row must be source row w. This load sets that up
            // for y = 0; later passes inherit it, because the previous one ends with row `end`
            // loaded, which is the next w.
            if (y == 0)
                rows.load(0);
            const double c = y * yRatio;
            const int w = static_cast<int>(c);
            const double first = 1 - (c - w);
            for (std::size_t i = 0; i < rowValues; ++i)
                a[i] = rows.row(3)[i] * first;
            // At the bottom this can ask for a row past the source. load() then repeats the last
            // row, which keeps the read valid.
            rows.load(w + 1);
            const double next = (y + 1) * yRatio;
            const int end = static_cast<int>(next);
            for (int k = end - w - 1; k > 0; --k) {
                for (std::size_t i = 0; i < rowValues; ++i)
                    a[i] += rows.row(3)[i];
                rows.load(rows.newest() + 1);
            }
            const double last = next - end;
            const double inverse = 1 / yRatio;
            for (std::size_t i = 0; i < rowValues; ++i) {
                a[i] += rows.row(3)[i] * last;
                a[i] *= inverse;
            }
        } else if (dh > sh) {
            // Output row y lies between source rows w and w + 1, and loading up to w + 2 puts
            // those two in row(1) and row(2). From 2 rows to 4, y = 0 gives w = -1 and t = 0.5:
            // rows -2 to 1 are loaded, and the first three of them all read as row 0.
            const int w = static_cast<int>(std::floor(y * yRatio - 0.5));
            while (rows.newest() < w + 2)
                rows.load(rows.newest() + 1);
            const double t = y * yRatio - 0.5 - w;
            if (cubic)
                cubic_rows(t, rows.row(0), rows.row(1), rows.row(2), rows.row(3), rowValues, a);
            else
                linear_rows(t, rows.row(1), rows.row(2), rowValues, a);
        } else {
            rows.load(y);
            std::memcpy(a, rows.row(3), rowValues * sizeof(double));
        }
        values_to_bytes(a, out.get(), dw, packed, alpha);
        pixel_region_write_row(dst, dst->x, dst->y + y, dw, out.get());
    }
    return true;
}

} // namespace

bool pixel_region_scale(const PixelRegion* src, const PixelRegion* dst, int interpolation)
{
    switch (interpolation) {
    case INTERPOLATION_NEAREST:
        return pixel_region_scale_nearest(src, dst);
    case INTERPOLATION_LANCZOS:
        return pixel_region_scale_lanczos(src, dst);
    default:
        const int packed = resample_packed_bytes(src, dst);
        const bool cubic = interpolation == INTERPOLATION_CUBIC;
        // If either axis shrinks, cubic goes to the shrinking kernel, so scale_separable sees
        // cubic only when neither does. Interpolation values without a case of their own are
        // scaled linearly.
        if (packed && cubic && (dst->w < src->w || dst->h < src->h))
            return pixel_region_scale_shrinking(src, dst, packed, ShrinkKernel::Cubic);
        return packed && scale_separable(src, dst, packed, cubic);
    }
}

bool pixel_region_scale_nearest(const PixelRegion* src, const PixelRegion* dst)
{
    const int packed = resample_packed_bytes(src, dst);
    if (!packed)
        return false;
    // Held as long long so that products such as sw * x do not overflow int on large windows.
    const long long sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
    auto columns = resample_buffer<int>(dw);
    auto in = resample_buffer<BYTE>(sw * packed);
    auto out = resample_buffer<BYTE>(dw * packed);
    if (!columns || !in || !out)
        return false;
    // Byte offsets are worked out once for all rows. From 4 pixels to 2 they select source pixels
    // 1 and 3; from 2 to 4 they select 0, 0, 1, 1. The result stays below sw.
    for (long long x = 0; x < dw; ++x)
        columns[x] = static_cast<int>((sw * x + sw / 2) / dw) * packed;

    // No source row is -1, so the first pass always reads. When enlarging, output rows that share
    // a source row reuse the one already in memory.
    long long loaded = -1;
    for (long long y = 0; y < dh; ++y) {
        const long long sy = (sh * y + sh / 2) / dh;
        if (sy != loaded) {
            pixel_region_read_row(src, src->x, src->y + static_cast<int>(sy), src->w, in.get(), 1);
            loaded = sy;
        }
        BYTE* o = out.get();
        for (long long x = 0; x < dw; ++x, o += packed)
            std::memcpy(o, in.get() + columns[x], packed);
        pixel_region_write_row(dst, dst->x, dst->y + static_cast<int>(y), dst->w, out.get());
    }
    return true;
}
