// Filters that choose a value from a sorted or counted neighbourhood: the per-channel median
// of a square window, its noise-peak variant Smooth, and oil paint.
//
// Picking element `mid` after sorting a window by one channel is that channel's mid-th
// smallest value, so each channel is selected on its own (std::nth_element), with no sort of
// whole records.

#include <algorithm>
#include <array>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// One byte plane of an image: rows `step` bytes apart, `bytes` bytes per pixel.
struct Plane {
    BYTE* base; // row 0
    std::ptrdiff_t step;
    int bytes;

    BYTE* row(int y) const { return base + y * step; }
};

Plane colour_plane(const CDibImage& image, const LockedBits& bits)
{
    return {bits.Row(0), -std::ptrdiff_t(image.GetStride()), image.GetBytesPerPixel()};
}

Plane alpha_plane(const CDibImage& image)
{
    return {image.GetAlphaPlane(), image.GetWidth(), 1};
}

// The third smallest of four values: the larger of the two pairs' lower values and the
// smaller of their upper values.
inline BYTE third_of_four(BYTE a, BYTE b, BYTE c, BYTE d)
{
    const BYTE lo1 = std::min(a, b), hi1 = std::max(a, b);
    const BYTE lo2 = std::min(c, d), hi2 = std::max(c, d);
    return std::max(std::min(hi1, hi2), std::max(lo1, lo2));
}

// The median of the 2 x 2 window (radius 1) for one row: rows t and t + 1, columns c and
// c + 1 with c = max(x - 1, 0).
void median2_row(const Plane& src, const Plane& dst, int width, int y, int height)
{
    const int t = std::min(std::max(y - 1, 0), height - 2);
    const BYTE* r0 = src.row(t);
    const BYTE* r1 = src.row(t + 1);
    BYTE* out = dst.row(y);
    const int b = src.bytes;
    for (int i = 0; i < b; ++i)
        out[i] = third_of_four(r0[i], r0[i + b], r1[i], r1[i + b]);
    for (int i = b; i < width * b; ++i)
        out[i] = third_of_four(r0[i - b], r0[i], r1[i - b], r1[i]);
}

// The value Smooth keeps from a window: its median unless that is the window's minimum or
// maximum, then the next value inward.
BYTE smooth_pick(BYTE* values, int len)
{
    const int mid = len / 2;
    std::nth_element(values, values + mid, values + len);
    const BYTE v = values[mid];
    const auto [lo, hi] = std::minmax_element(values, values + len);
    if (v == *lo) {
        // The smallest value above the minimum, or the maximum when there is none.
        int above = *hi;
        for (int k = 0; k < len; ++k)
            if (values[k] > v && values[k] < above)
                above = values[k];
        return static_cast<BYTE>(above);
    }
    if (v == *hi) {
        int below = *lo;
        for (int k = 0; k < len; ++k)
            if (values[k] < v && values[k] > below)
                below = values[k];
        return static_cast<BYTE>(below);
    }
    return v;
}

BYTE median_pick(BYTE* values, int len)
{
    std::nth_element(values, values + len / 2, values + len);
    return values[len / 2];
}

// Every byte of row y of `dst` from its channel's window of side n in `src`, shifted inward
// at the edges so that it always holds n * n pixels.
template <class Pick>
void window_row(const Plane& src, const Plane& dst, int width, int height, int n, int y,
                BYTE* values, Pick&& pick)
{
    const int t = std::min(std::max(y - n / 2, 0), height - n);
    BYTE* out = dst.row(y);
    for (int x = 0; x < width; ++x) {
        const int c = std::min(std::max(x - n / 2, 0), width - n);
        for (int b = 0; b < src.bytes; ++b) {
            int k = 0;
            for (int r = t; r < t + n; ++r) {
                const BYTE* p = src.row(r) + c * src.bytes + b;
                for (int i = 0; i < n; ++i, p += src.bytes)
                    values[k++] = *p;
            }
            out[x * src.bytes + b] = pick(values, n * n);
        }
    }
}

enum class RankKind { Median, Smooth };

BOOL rank_filter(CDibImage& image, unsigned radius, CProgressCtrl* progress, bool filterAlpha,
                 RankKind kind)
{
    if (!image.GetHandle() || image.GetBitCount() != 24 || image.GetWidth() <= 0 ||
        image.GetHeight() <= 0)
        return FALSE;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (radius >= unsigned(std::min(width, height)))
        return TRUE; // the window does not fit
    const int n = int(radius) + 1;
    auto copy = make_work_copy(image);
    std::vector<BYTE> values;
    if (!copy || !try_resize(values, std::size_t(n) * n))
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(image);
    if (!source || !target)
        return FALSE;
    std::vector<std::pair<Plane, Plane>> planes{
        {colour_plane(*copy, source), colour_plane(image, target)}};
    if (filterAlpha && image.HasAlpha())
        planes.emplace_back(alpha_plane(*copy), alpha_plane(image));

    RowProgress rows(progress, height);
    for (int y = 0; y < height; ++y) {
        for (const auto& [src, dst] : planes) {
            if (kind == RankKind::Median && n == 2)
                median2_row(src, dst, width, y, height);
            else if (kind == RankKind::Median)
                window_row(src, dst, width, height, n, y, values.data(), median_pick);
            else if (n > 1)
                window_row(src, dst, width, height, n, y, values.data(), smooth_pick);
        }
        rows.RowsDone(y + 1);
    }
    return TRUE;
}

// Luminance 0.299 R + 0.587 G + 0.114001 B of every pixel, truncated; null when memory is
// short.
bool luminance_plane(const CDibImage& image, const LockedBits& bits, std::vector<BYTE>& plane)
{
    const int width = image.GetWidth();
    if (!try_resize(plane, std::size_t(width) * image.GetHeight()))
        return false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* p = bits.Row(y);
        BYTE* l = plane.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x, p += 3)
            l[x] = static_cast<BYTE>(std::min(int(luminance_weighted(p[2], p[1], p[0])), 255));
    }
    return true;
}

} // namespace

BOOL CDibImage::Median(unsigned radius, CProgressCtrl* progress, BOOL keepAlpha)
{
    return rank_filter(*this, radius, progress, !keepAlpha, RankKind::Median);
}

BOOL CDibImage::Smooth(unsigned radius, CProgressCtrl* progress)
{
    return rank_filter(*this, radius, progress, true, RankKind::Smooth);
}

BOOL CDibImage::OilPaint(int radius, CProgressCtrl* progress)
{
    if (!m_hDIB || m_nBitCount != 24 || m_nWidth <= 0 || m_nHeight <= 0)
        return FALSE;
    const int a = radius;
    // A radius of 0 or less visits only the pixel itself.
    if (a <= 0 || m_nHeight - a - 2 < a || m_nWidth - a - 1 < a)
        return TRUE;
    auto copy = make_work_copy(*this);
    if (!copy)
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(*this);
    std::vector<BYTE> luminance;
    if (!source || !target || !luminance_plane(*copy, source, luminance))
        return FALSE;

    std::array<int, 256> counts{};
    RowProgress rows(progress, m_nHeight);
    for (int y = 0; y < m_nHeight; ++y) {
        if (y >= a && y <= m_nHeight - a - 2) {
            BYTE* out = target.Row(y);
            for (int x = a; x < m_nWidth - a; ++x) {
                int best = 0;
                const BYTE* chosen = source.Row(y) + 3 * x;
                // Each visit counts its luminance; the first pixel to lift a count above the
                // running maximum gives the colour.
                auto visitSpan = [&](int row, int from, int to) {
                    const BYTE* l = luminance.data() + std::size_t(row) * m_nWidth;
                    const BYTE* p = source.Row(row);
                    for (int i = from; i <= to; ++i) {
                        const int count = ++counts[l[i]];
                        if (count > best) {
                            best = count;
                            chosen = p + 3 * i;
                        }
                    }
                };
                auto clearSpan = [&](int row, int from, int to) {
                    const BYTE* l = luminance.data() + std::size_t(row) * m_nWidth;
                    for (int i = from; i <= to; ++i)
                        counts[l[i]] = 0;
                };
                for (int f = 0; f < a; ++f) {
                    visitSpan(y - a + f, x - f, x + f);
                    visitSpan(y + a - f, x - f, x + f);
                }
                visitSpan(y, x - a, x + a);
                for (int f = 0; f < a; ++f) {
                    clearSpan(y - a + f, x - f, x + f);
                    clearSpan(y + a - f, x - f, x + f);
                }
                clearSpan(y, x - a, x + a);
                out[3 * x] = chosen[0];
                out[3 * x + 1] = chosen[1];
                out[3 * x + 2] = chosen[2];
            }
        }
        rows.RowsDone(y + 1);
    }
    return TRUE;
}
