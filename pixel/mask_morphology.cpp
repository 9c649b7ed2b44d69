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

// Maximum (grow) or minimum (shrink) over the ellipse. Per output row, the extreme of each
// column over each half-height is gathered first; each pixel then takes the extreme of the
// columns' values at their own half-height.
void morph(const PixelRegion* region, int xr, int yr, bool maximum, Outside outside)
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
    auto pick = [maximum](BYTE a, BYTE b) { return maximum ? std::max(a, b) : std::min(a, b); };
    auto sample = [&](int c, int r) -> BYTE {
        if (r < 0 || r >= h) {
            if (!outside.clampRows)
                return outside.fill;
            r = std::clamp(r, 0, h - 1);
        }
        return src[std::size_t(r) * w + c];
    };

    // extremes[k][xr + c]: extreme of column c over rows y - k .. y + k, padded by xr columns
    // on both sides with the outside values.
    const int padded = w + 2 * xr;
    std::vector<std::vector<BYTE>> extremes(yr + 1, std::vector<BYTE>(padded));
    std::vector<BYTE> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < w; ++c) {
            BYTE value = sample(c, y);
            extremes[0][xr + c] = value;
            for (int k = 1; k <= yr; ++k) {
                value = pick(value, pick(sample(c, y - k), sample(c, y + k)));
                extremes[k][xr + c] = value;
            }
        }
        for (int k = 0; k <= yr; ++k) {
            for (int c = 0; c < xr; ++c)
                extremes[k][c] = outside.clampLeft ? extremes[k][xr] : outside.fill;
            std::fill(extremes[k].begin() + xr + w, extremes[k].end(), outside.right);
        }
        BYTE* row = out.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            BYTE value = extremes[heights[xr]][xr + x];
            for (int i = -xr; i <= xr; ++i)
                value = pick(value, extremes[heights[xr + i]][xr + x + i]);
            row[x] = value;
        }
    }
    write_mask(pr, out);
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
    morph(region, xr, yr, true, Outside{false, true, 0, 0});
}

void pixel_region_shrink(const PixelRegion* region, short xr, short yr, bool edgeLock)
{
    morph(region, xr, yr, false,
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
