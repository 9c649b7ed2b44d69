// Grow, shrink and border of masks. Each reads the whole window first, so every output pixel
// is computed from the unchanged mask, then writes it back row by row.

#include "pixel/mask_morphology.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/large_blocks.h"
#include "platform/vector_clones.h"

namespace {

constexpr int kInside = 128;

// A whole mask's bytes, from the kept large blocks: a grow or shrink of a large selection
// then writes to memory already mapped.
struct LargeRelease {
    void operator()(BYTE* block) const { ReleaseLarge(block); }
};
using MaskBuffer = std::unique_ptr<BYTE, LargeRelease>;

MaskBuffer allocate_mask(std::size_t bytes)
{
    return MaskBuffer(static_cast<BYTE*>(AllocateLarge(bytes)));
}

// The mask window, one byte per pixel, top row first. Only plain 1-byte regions qualify; false
// too when memory is short.

bool read_mask(const PixelRegion& pr, MaskBuffer& mask)
{
    if (pr.bytes != 1 || pixel_region_has_alpha(&pr) || pr.w <= 0 || pr.h <= 0)
        return false;
    mask = allocate_mask(std::size_t(pr.w) * pr.h);
    if (!mask)
        return false;
    for (int r = 0; r < pr.h; ++r)
        pixel_region_read_row(&pr, pr.x, pr.y + r, pr.w, mask.get() + std::size_t(r) * pr.w, 1);
    return true;
}

void write_mask(const PixelRegion& pr, const BYTE* mask)
{
    for (int r = 0; r < pr.h; ++r)
        pixel_region_write_row(&pr, pr.x, pr.y + r, pr.w, mask + std::size_t(r) * pr.w);
}

// How the outside of the window reads for grow and shrink.
struct Outside {
    bool clampRows; // rows above and below repeat the edge rows (else they read `fill`)
    bool clampLeft; // columns left repeat the first column (else they read `fill`)
    BYTE fill;      // rows outside (when not clamped) and columns left (when not clamped)
    BYTE right;     // columns right of the window
};

template <bool Maximum> inline BYTE pick(BYTE a, BYTE b)
{
    return Maximum ? std::max(a, b) : std::min(a, b);
}

// out[i] is the extreme of a[i] and b[i], for i < n (a and b may overlap; out neither).
template <bool Maximum>
VELMORA_VECTOR_CLONES_TEMPLATE void pair_extreme(const BYTE* a, const BYTE* b, int n,
                                                 BYTE* __restrict out)
{
    for (int i = 0; i < n; ++i)
        out[i] = pick<Maximum>(a[i], b[i]);
}

// The extreme of every window of `window` values of `in` (length n >= window > 1): out[i] is
// the extreme of in[i .. i + window - 1]. Each doubling step takes the extreme over twice the
// span from two of the last step's, until the span is the largest power of two in the window;
// each window is then the extreme of two overlapping spans. Every step is a plain loop over
// the line that runs in vectors.
template <bool Maximum>
void running_extreme(const BYTE* in, int n, int window, BYTE* out, std::vector<BYTE>& even,
                     std::vector<BYTE>& odd)
{
    even.resize(n);
    odd.resize(n);
    const BYTE* spans = in;
    int span = 1;
    for (bool toEven = true; 2 * span <= window; toEven = !toEven) {
        BYTE* next = toEven ? even.data() : odd.data();
        pair_extreme<Maximum>(spans, spans + span, n - 2 * span + 1, next);
        spans = next;
        span *= 2;
    }
    pair_extreme<Maximum>(spans, spans + (window - span), n - window + 1, out);
}

// The extreme of every column over `window` rows: out row r (of h, `stride` bytes apart, `w`
// columns from column c0 of the rows `rowAt` gives) takes rows r .. r + window - 1 of
// `rowAt`. The rows go in blocks of `window`; within a block each row takes its extreme with
// the block's rows before it (prefix) and after it (suffix), and a window starting at row r
// is the suffix of r with the prefix of r + window - 1, in the same block or the next. Two
// blocks are kept at a time, every step a whole row in vectors.
template <bool Maximum, class RowAt>
void column_window_extremes(RowAt rowAt, int c0, int w, int h, int window, BYTE* out,
                            std::size_t stride)
{
    const int rows = h + window - 1;
    const std::size_t blockBytes = std::size_t(window) * w;
    std::vector<BYTE> prefix(2 * blockBytes), suffix(2 * blockBytes);
    auto prefixRow = [&](int r) {
        return prefix.data() + (r / window % 2) * blockBytes + std::size_t(r % window) * w;
    };
    auto suffixRow = [&](int r) {
        return suffix.data() + (r / window % 2) * blockBytes + std::size_t(r % window) * w;
    };
    auto emitBlock = [&](int block) {
        for (int r = block * window; r < std::min(h, (block + 1) * window); ++r)
            pair_extreme<Maximum>(suffixRow(r), prefixRow(r + window - 1), w,
                                  out + std::size_t(r) * stride);
    };
    int block = 0;
    for (int start = 0; start < rows; start += window, ++block) {
        const int end = std::min(rows, start + window);
        std::copy_n(rowAt(start) + c0, w, prefixRow(start));
        for (int r = start + 1; r < end; ++r)
            pair_extreme<Maximum>(prefixRow(r - 1), rowAt(r) + c0, w, prefixRow(r));
        std::copy_n(rowAt(end - 1) + c0, w, suffixRow(end - 1));
        for (int r = end - 2; r >= start; --r)
            pair_extreme<Maximum>(suffixRow(r + 1), rowAt(r) + c0, w, suffixRow(r));
        if (block > 0)
            emitBlock(block - 1);
    }
    emitBlock(block - 1);
}

// Appends to `at` every x where a[x] and b[x] differ, skipping 32 equal bytes at a time.
void find_differences(const BYTE* a, const BYTE* b, int n, std::vector<int>& at)
{
    constexpr int kWords = 4, kStep = kWords * 8;
    int x = 0;
    for (; x + kStep <= n; x += kStep) {
        std::uint64_t wa[kWords], wb[kWords], differ = 0;
        std::memcpy(wa, a + x, kStep);
        std::memcpy(wb, b + x, kStep);
        for (int k = 0; k < kWords; ++k)
            differ |= wa[k] ^ wb[k];
        if (differ == 0)
            continue;
        for (int k = x; k < x + kStep; ++k)
            if (a[k] != b[k])
                at.push_back(k);
    }
    for (; x < n; ++x)
        if (a[x] != b[x])
            at.push_back(x);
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
    MaskBuffer src;
    if (!pixel_regions_clip_together(one, 1) || !read_mask(pr, src))
        return;
    const int w = pr.w, h = pr.h;
    const std::size_t size = std::size_t(w) * h;
    std::vector<int> heights(2 * xr + 1);
    ellipse_half_heights(xr, yr, heights.data());
    auto sample = [&](int c, int r) -> BYTE {
        if (r < 0 || r >= h) {
            if (!outside.clampRows)
                return outside.fill;
            r = std::clamp(r, 0, h - 1);
        }
        return src.get()[std::size_t(r) * w + c];
    };

    // The rectangle's extremes: the columns over 2 yr + 1 rows, then the rows over 2 xr + 1
    // columns.
    const std::vector<BYTE> fillRow(w, outside.fill);
    auto rowAt = [&](int r) -> const BYTE* {
        if (r < 0 || r >= h) {
            if (!outside.clampRows)
                return fillRow.data();
            r = std::clamp(r, 0, h - 1);
        }
        return src.get() + std::size_t(r) * w;
    };
    // Strips of columns bound the memory of the four blocks of rows kept for the columns'
    // extremes, for wide masks and large radii.
    const int window = 2 * yr + 1;
    constexpr std::size_t kBlocksBytes = std::size_t{8} << 20;
    const int strip =
        std::clamp(static_cast<int>(kBlocksBytes / (4 * std::size_t(window)) / 64 * 64), 64, 4096);
    const MaskBuffer rect = allocate_mask(size);
    if (!rect)
        return;
    for (int c0 = 0; c0 < w; c0 += strip)
        column_window_extremes<Maximum>([&](int r) { return rowAt(r - yr); }, c0,
                                        std::min(strip, w - c0), h, window, rect.get() + c0, w);
    std::vector<BYTE> line(w + 2 * xr), runEven, runOdd;
    for (int r = 0; r < h; ++r) {
        BYTE* row = rect.get() + std::size_t(r) * w;
        std::fill_n(line.begin(), xr, outside.clampLeft ? row[0] : outside.fill);
        std::copy_n(row, w, line.begin() + xr);
        std::fill_n(line.begin() + xr + w, xr, outside.right);
        running_extreme<Maximum>(line.data(), w + 2 * xr, 2 * xr + 1, row, runEven, runOdd);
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
        if (std::memcmp(rect.get() + at, src.get() + at, w) != 0)
            find_differences(rect.get() + at, src.get() + at, w, open);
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
        BYTE* row = rect.get() + at;
        for (int x : open) {
            BYTE value = extremes[heights[xr]][xr + x];
            for (int i = -xr; i <= xr; ++i)
                value = pick<Maximum>(value, extremes[heights[xr + i]][xr + x + i]);
            row[x] = value;
        }
    }
    write_mask(pr, rect.get());
}

// 255 for an inside pixel with an outside neighbour among those that exist (the row above
// row 0 and below the last row repeat those rows), else 0.
BYTE edge_flag(const BYTE* mask, int w, int h, int x, int y)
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
    MaskBuffer mask;
    if (!pixel_regions_clip_together(one, 1) || !read_mask(pr, mask))
        return;
    const BYTE* src = mask.get();
    const int w = pr.w, h = pr.h;
    const std::size_t size = std::size_t(w) * h;
    std::vector<BYTE> flags(size);
    if (xr == 1 && yr == 1) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                flags[std::size_t(y) * w + x] = edge_flag(src, w, h, x, y);
        write_mask(pr, flags.data());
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
    std::vector<BYTE> out(size);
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
    write_mask(pr, out.data());
}
