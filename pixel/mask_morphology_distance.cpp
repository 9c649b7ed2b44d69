// The distance map of a mask: for each inside pixel, how far the outside is towards the right
// and bottom, as a whole number of steps plus a fraction from the mask values met.
//
// A pixel's depth k comes from its left and upper neighbours; it is then checked against the
// smallest mask value (up to the first 0) on two runs of k and k + 1 pixels along the
// anti-diagonals below and right of it. Read pixel by pixel those runs cost the depth at every
// pixel, thousands of reads deep inside a large mask. Instead each pixel keeps how many steps
// up and right along its anti-diagonal the next smaller value lies, and a run's minimum
// follows those links: one step per new smallest value met, and a 0 is always met since it
// is smaller than everything before it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"
#include "platform/large_blocks.h"

namespace {

// A mask value; the steps to the next smaller value up and right of it (or to the image's
// edge), at most 65535, every pixel skipped at least the value; and how many pixels from it
// down and left are 255, itself included (at most 65535). A run whose last pixel, in the
// current row, starts enough 255s needs no walk: the walks start far below the row, where
// the depth grows with the column, a new cache line at every pixel.
struct Cell {
    BYTE value;
    std::uint16_t next;
    std::uint16_t plain;
};

struct CellsRelease {
    void operator()(Cell* cells) const { ReleaseLarge(cells); }
};

// Links row y to the rows above it, which are linked already.
void link_row(Cell* cells, int w, int y)
{
    Cell* row = cells + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
        const BYTE value = row[x].value;
        int steps = 1;
        int qx = x + 1, qy = y - 1;
        while (qx < w && qy >= 0 && steps < 0xFFFF) {
            const Cell& q = cells[std::size_t(qy) * w + qx];
            if (q.value < value)
                break;
            steps += q.next;
            qx += q.next;
            qy -= q.next;
        }
        row[x].next = std::uint16_t(std::min(steps, 0xFFFF));
    }
}

// Lowers `smallest` to the smallest value of the `length` pixels from (x, y) up and right,
// stopping at the first 0; true when a 0 was met.
bool run_minimum(const Cell* cells, int w, int x, int y, int length, int& smallest)
{
    const Cell* first = cells + std::size_t(y) * w + x;
    const std::ptrdiff_t step = 1 - std::ptrdiff_t(w);
    for (int m = 0; m < length;) {
        const Cell& c = first[m * step];
        if (c.value == 0)
            return true;
        smallest = std::min<int>(smallest, c.value);
        m += c.next;
    }
    return false;
}

// The depth of pixel (i, j) from the depths left of it and above it (0 outside the mask's
// window).
inline float depth(const Cell* cells, int w, int h, int i, int j, float left, float above)
{
    const float b = std::min(left, above);
    const int d = std::min(w - j - 1, h - i - 1);
    int k = static_cast<int>(std::min(b, float(d)));
    // The runs of k and k + 1 pixels; a 0 on one ends the depth there.
    const Cell* row = cells + std::size_t(i) * w;
    int f = 255;
    bool stopped = false;
    if (k > 0 && row[j + k - 1].plain < k && run_minimum(cells, w, j, i + k - 1, k, f)) {
        --k;
        stopped = true;
    } else {
        stopped = row[j + k].plain < k + 1 && run_minimum(cells, w, j, i + k, k + 1, f);
    }
    int g = f;
    if (!stopped) {
        if (d != k) {
            int extra = static_cast<int>((b - k) * 255);
            if (extra == 255)
                extra = 0;
            g = std::min(g, extra);
        }
        ++k;
    }
    return k + g / 256.0f;
}

} // namespace

float pixel_region_distance_map(const PixelRegion* src, const PixelRegion* dst)
{
    PixelRegion pr = *src;
    PixelRegion* one[] = {&pr};
    if (!pixel_regions_clip_together(one, 1) || dst->bytes != 4)
        return 0;
    const int w = pr.w, h = pr.h;
    const int pixelBytes = pr.bytes + (pixel_region_has_alpha(&pr) ? 1 : 0);
    std::unique_ptr<Cell, CellsRelease> cells(
        static_cast<Cell*>(AllocateLarge(std::size_t(w) * h * sizeof(Cell))));
    if (!cells)
        return 0;
    // The first byte of each source pixel.
    std::vector<BYTE> packed(std::size_t(w) * pixelBytes);
    for (int r = 0; r < h; ++r) {
        pixel_region_read_row(&pr, pr.x, pr.y + r, w, packed.data(), 1);
        Cell* row = cells.get() + std::size_t(r) * w;
        for (int c = 0; c < w; ++c)
            row[c].value = packed[std::size_t(c) * pixelBytes];
        link_row(cells.get(), w, r);
    }
    for (int r = h - 1; r >= 0; --r) {
        Cell* row = cells.get() + std::size_t(r) * w;
        const Cell* below = r + 1 < h ? row + w : nullptr;
        for (int c = 0; c < w; ++c) {
            const int further = below && c > 0 ? below[c - 1].plain : 0;
            row[c].plain = std::uint16_t(row[c].value == 255 ? std::min(further + 1, 0xFFFF) : 0);
        }
    }

    // Each depth waits for the one left of it, a long chain of dependent steps; a band of
    // rows is worked on together, each row one pixel behind the row above, so that the
    // processor overlaps the rows' chains.
    constexpr int kBand = 8;
    std::vector<float> above(w, 0.0f);
    std::vector<float> band(std::size_t(kBand) * w);
    float maximum = 0;
    for (int top = 0; top < h; top += kBand) {
        const int rows = std::min(kBand, h - top);
        float left[kBand] = {};
        for (int t = 0; t < w + rows - 1; ++t) {
            for (int r = 0; r < rows; ++r) {
                const int j = t - r;
                if (j < 0 || j >= w)
                    continue;
                const float up = r == 0 ? above[j] : band[std::size_t(r - 1) * w + j];
                left[r] = depth(cells.get(), w, h, top + r, j, left[r], up);
                band[std::size_t(r) * w + j] = left[r];
            }
        }
        for (int r = 0; r < rows; ++r) {
            const float* row = band.data() + std::size_t(r) * w;
            maximum = std::max(maximum, *std::max_element(row, row + w));
            pixel_region_write_row(dst, dst->x, dst->y + top + r, w,
                                   reinterpret_cast<const BYTE*>(row));
        }
        std::copy_n(band.data() + std::size_t(rows - 1) * w, w, above.data());
    }
    return maximum;
}
