// Grow, shrink and border of masks. Each reads the whole window first, so every output pixel
// is computed from the unchanged mask, then writes it back row by row.

#include "pixel/mask_morphology.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"

namespace {

constexpr int kInside = 128;

// The mask window, one byte per pixel, top row first. Only plain 1-byte regions qualify.
bool read_mask(const PixelRegion& pr, std::vector<BYTE>& mask)
{
    if (pr.bytes != 1 || pixel_region_has_alpha(&pr) || pr.w <= 0 || pr.h <= 0)
        return false;
    mask.assign(std::size_t(pr.w) * pr.h, 0);
    for (int r = 0; r < pr.h; ++r)
        pixel_region_read_row(&pr, pr.x, pr.y + r, pr.w, mask.data() + std::size_t(r) * pr.w, 1);
    return true;
}

void write_mask(const PixelRegion& pr, const std::vector<BYTE>& mask)
{
    for (int r = 0; r < pr.h; ++r)
        pixel_region_write_row(&pr, pr.x, pr.y + r, pr.w, mask.data() + std::size_t(r) * pr.w);
}

// How the outside of the window reads for grow and shrink.
struct Outside {
    bool clampRows; // rows above and below repeat the edge rows (else they read `fill`)
    bool clampLeft; // columns left repeat the first column (else they read `fill`)
    BYTE fill;      // rows outside (when not clamped) and columns left (when not clamped)
    BYTE right;     // columns right of the window
};

// The extreme of every window of `window` values of `in` (length n >= window): out[i] is the
// extreme of in[i .. i + window - 1]. Block prefix and suffix extremes give each window from
// two values, so the cost does not grow with the window.
template <bool Maximum> inline BYTE pick(BYTE a, BYTE b)
{
    return Maximum ? std::max(a, b) : std::min(a, b);
}

// The extreme of every window of `window` values of `in` (length n >= window): out[i] is the
// extreme of in[i .. i + window - 1]. Block prefix and suffix extremes give each window from
// two values, so the cost does not grow with the window.
template <bool Maximum>
void running_extreme(const BYTE* in, int n, int window, BYTE* out, std::vector<BYTE>& prefix,
                     std::vector<BYTE>& suffix)
{
    prefix.resize(n);
    suffix.resize(n);
    for (int start = 0; start < n; start += window) {
        const int end = std::min(n, start + window);
        prefix[start] = in[start];
        for (int i = start + 1; i < end; ++i)
            prefix[i] = pick<Maximum>(prefix[i - 1], in[i]);
        suffix[end - 1] = in[end - 1];
        for (int i = end - 2; i >= start; --i)
            suffix[i] = pick<Maximum>(suffix[i + 1], in[i]);
    }
    for (int i = 0; i + window <= n; ++i)
        out[i] = pick<Maximum>(suffix[i], prefix[i + window - 1]);
}

// Maximum (grow) or minimum (shrink) over the ellipse. The extreme over the ellipse's
// bounding rectangle is found first for every pixel: where it equals the pixel itself, so
// does the ellipse's (which holds the pixel and lies in the rectangle), which settles every
// pixel away from an edge. For the others, per output row the extreme of each needed column
// over each half-height is gathered, and each pixel takes the extreme of the columns' values
// at their own half-height.
template <bool Maximum> void morph(const PixelRegion* region, int xr, int yr, Outside outside)
{
    if (xr <= 0 || yr <= 0)
        return;
    PixelRegion pr = *region;
    PixelRegion* one[] = {&pr};
    std::vector<BYTE> src;
    if (!pixel_regions_clip_together(one, 1) || !read_mask(pr, src))
        return;
    const int w = pr.w, h = pr.h;
    std::vector<int> heights(2 * xr + 1);
    ellipse_half_heights(xr, yr, heights.data());
    auto sample = [&](int c, int r) -> BYTE {
        if (r < 0 || r >= h) {
            if (!outside.clampRows)
                return outside.fill;
            r = std::clamp(r, 0, h - 1);
        }
        return src[std::size_t(r) * w + c];
    };

    // The rectangle's extremes: the columns over 2 yr + 1 rows (in strips of columns, so the
    // block extremes stay in the cache), then the rows over 2 xr + 1 columns.
    const std::vector<BYTE> fillRow(w, outside.fill);
    auto rowAt = [&](int r) -> const BYTE* {
        if (r < 0 || r >= h) {
            if (!outside.clampRows)
                return fillRow.data();
            r = std::clamp(r, 0, h - 1);
        }
        return src.data() + std::size_t(r) * w;
    };
    constexpr int kStrip = 64;
    const int rows = h + 2 * yr, window = 2 * yr + 1;
    std::vector<BYTE> rect(src.size());
    std::vector<BYTE> prefix(std::size_t(rows) * kStrip), suffix(prefix.size());
    for (int c0 = 0; c0 < w; c0 += kStrip) {
        const int sw = std::min(kStrip, w - c0);
        for (int r = 0; r < rows; ++r) {
            const BYTE* in = rowAt(r - yr) + c0;
            BYTE* p = prefix.data() + std::size_t(r) * kStrip;
            if (r % window == 0) {
                std::copy_n(in, sw, p);
                continue;
            }
            for (int j = 0; j < sw; ++j)
                p[j] = pick<Maximum>(p[j - kStrip], in[j]);
        }
        for (int r = rows - 1; r >= 0; --r) {
            const BYTE* in = rowAt(r - yr) + c0;
            BYTE* q = suffix.data() + std::size_t(r) * kStrip;
            if ((r + 1) % window == 0 || r + 1 == rows) {
                std::copy_n(in, sw, q);
                continue;
            }
            for (int j = 0; j < sw; ++j)
                q[j] = pick<Maximum>(q[j + kStrip], in[j]);
        }
        for (int r = 0; r < h; ++r) {
            const BYTE* q = suffix.data() + std::size_t(r) * kStrip;
            const BYTE* p = prefix.data() + std::size_t(r + window - 1) * kStrip;
            BYTE* o = rect.data() + std::size_t(r) * w + c0;
            for (int j = 0; j < sw; ++j)
                o[j] = pick<Maximum>(q[j], p[j]);
        }
    }
    std::vector<BYTE> line(w + 2 * xr), runPrefix, runSuffix;
    for (int r = 0; r < h; ++r) {
        BYTE* row = rect.data() + std::size_t(r) * w;
        std::fill_n(line.begin(), xr, outside.clampLeft ? row[0] : outside.fill);
        std::copy_n(row, w, line.begin() + xr);
        std::fill_n(line.begin() + xr + w, xr, outside.right);
        running_extreme<Maximum>(line.data(), w + 2 * xr, 2 * xr + 1, row, runPrefix, runSuffix);
    }

    // extremes[k][xr + c]: extreme of column c over rows y - k .. y + k, padded by xr columns
    // on both sides with the outside values; filled only for the columns a pixel needs.
    const int padded = w + 2 * xr;
    std::vector<std::vector<BYTE>> extremes(yr + 1, std::vector<BYTE>(padded));
    // Each row's result replaces its rectangle extremes once they have told which pixels
    // are open; `rect` then holds the result.
    std::vector<int> open;
    std::vector<int> needed(w, -1); // the last row that needed the column
    for (int y = 0; y < h; ++y) {
        const std::size_t at = std::size_t(y) * w;
        open.clear();
        for (int x = 0; x < w; ++x) {
            if (rect[at + x] != src[at + x])
                open.push_back(x);
        }
        if (open.empty())
            continue;
        for (int x : open) {
            for (int c = std::max(0, x - xr); c <= std::min(w - 1, x + xr); ++c) {
                if (needed[c] == y)
                    continue;
                needed[c] = y;
                BYTE value = sample(c, y);
                extremes[0][xr + c] = value;
                for (int k = 1; k <= yr; ++k) {
                    value = pick<Maximum>(value, pick<Maximum>(sample(c, y - k), sample(c, y + k)));
                    extremes[k][xr + c] = value;
                }
            }
        }
        // The left padding repeats column 0, which a pixel within xr of it has needed.
        for (int k = 0; k <= yr; ++k) {
            for (int c = 0; c < xr; ++c)
                extremes[k][c] = outside.clampLeft ? extremes[k][xr] : outside.fill;
            std::fill(extremes[k].begin() + xr + w, extremes[k].end(), outside.right);
        }
        BYTE* row = rect.data() + at;
        for (int x : open) {
            BYTE value = extremes[heights[xr]][xr + x];
            for (int i = -xr; i <= xr; ++i)
                value = pick<Maximum>(value, extremes[heights[xr + i]][xr + x + i]);
            row[x] = value;
        }
    }
    write_mask(pr, rect);
}

// 255 for an inside pixel with an outside neighbour among those that exist (the row above
// row 0 and below the last row repeat those rows), else 0.
BYTE edge_flag(const std::vector<BYTE>& mask, int w, int h, int x, int y)
{
    auto at = [&](int c, int r) { return mask[std::size_t(std::clamp(r, 0, h - 1)) * w + c]; };
    if (at(x, y) < kInside)
        return 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && x + dx >= 0 && x + dx < w && at(x + dx, y + dy) < kInside)
                return 255;
    return 0;
}

// Falloff of the border at offset (dx, dy) from a flagged pixel.
BYTE border_density(int dx, int dy, int xr, int yr)
{
    const double tx = dx ? std::abs(dx) - 0.5 : 0.0;
    const double ty = dy ? std::abs(dy) - 0.5 : 0.0;
    const double d = ty * ty / (double(yr) * yr) + tx * tx / (double(xr) * xr);
    return d < 1 ? static_cast<BYTE>((1 - std::sqrt(d)) * 255) : 0;
}

} // namespace

void ellipse_half_heights(int xr, int yr, int* heights)
{
    const double ratio = double(yr) / xr;
    for (int i = -xr; i <= xr; ++i) {
        const double x = i ? std::abs(i) - 0.5 : 0.0;
        heights[i + xr] =
            static_cast<int>(std::floor(std::sqrt(double(xr) * xr - x * x) * ratio + 0.5));
    }
}

void pixel_region_grow(const PixelRegion* region, short xr, short yr)
{
    morph<true>(region, xr, yr, Outside{false, true, 0, 0});
}

void pixel_region_shrink(const PixelRegion* region, short xr, short yr, bool edgeLock)
{
    morph<false>(region, xr, yr,
                 edgeLock ? Outside{true, true, 0, 255} : Outside{false, false, 0, 0});
}

void pixel_region_border(const PixelRegion* region, short xr, short yr)
{
    if (xr < 0 || yr < 0)
        return;
    if (xr == 0 || yr == 0) {
        const BYTE zero[2] = {0, 0};
        pixel_region_fill_color(region, zero);
        return;
    }
    PixelRegion pr = *region;
    PixelRegion* one[] = {&pr};
    std::vector<BYTE> src;
    if (!pixel_regions_clip_together(one, 1) || !read_mask(pr, src))
        return;
    const int w = pr.w, h = pr.h;
    std::vector<BYTE> flags(src.size());
    if (xr == 1 && yr == 1) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                flags[std::size_t(y) * w + x] = edge_flag(src, w, h, x, y);
        write_mask(pr, flags);
        return;
    }
    // The last row repeats the flags of the row above it (a single row has its own).
    const int flaggedRows = std::max(h - 1, 1);
    for (int y = 0; y < flaggedRows; ++y)
        for (int x = 0; x < w; ++x)
            flags[std::size_t(y) * w + x] = edge_flag(src, w, h, x, y);
    auto flagged = [&](int x, int y) {
        if (y < 0)
            return false;
        return flags[std::size_t(std::min(y, flaggedRows - 1)) * w + x] != 0;
    };

    // Per column, the offset of the nearest flagged row within +-yr (the density falls with
    // the distance, so only the nearest counts); none beyond.
    const int none = yr + 1;
    std::vector<int> nearest(w);
    std::vector<BYTE> out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            nearest[x] = none;
            for (int d = 0; d <= yr && nearest[x] == none; ++d)
                if (flagged(x, y - d) || flagged(x, y + d))
                    nearest[x] = d;
        }
        BYTE* row = out.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            BYTE value = 0;
            for (int i = -xr; i <= xr; ++i) {
                const int c = x + i;
                if (c >= 0 && c < w && nearest[c] != none)
                    value = std::max(value, border_density(i, nearest[c], xr, yr));
            }
            row[x] = value;
        }
    }
    write_mask(pr, out);
}
