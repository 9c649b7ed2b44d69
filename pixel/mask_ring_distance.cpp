// A pixel's ring is the smallest circle of the grow and shrink ellipse (radii equal) that
// reaches a pixel of the other kind. Each column's vertical distance to the nearest pixel of
// the other kind is found first (two sweeps); a pixel then needs only those columns within
// the limit, each seen at its nearest row, since a circle that holds an offset holds every
// offset nearer in the same column.

#include "pixel/mask_ring_distance.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pixel/mask_morphology.h"

namespace {

// radius[a * side + b], side = limit + 2: the smallest radius 1 .. limit whose circle holds
// the offset (a, b); limit + 1 when none does.
std::vector<short> circle_radii(int limit)
{
    const int side = limit + 2;
    std::vector<short> radius(std::size_t(side) * side, static_cast<short>(limit + 1));
    std::vector<int> heights(2 * std::size_t(limit) + 1);
    // From the largest down, so that each offset ends with the smallest circle holding it.
    for (int n = limit; n >= 1; --n) {
        ellipse_half_heights(n, n, heights.data());
        for (int a = 0; a <= n; ++a)
            for (int b = 0; b <= std::min(heights[n + a], side - 1); ++b)
                radius[std::size_t(a) * side + b] = static_cast<short>(n);
    }
    return radius;
}

// The rings of the pixels of value `own`, against the pixels of the other value (and, with
// `edgeIsOther`, everything beyond the mask), up to `limit`; written with `sign`.
void measure(const BYTE* mask, int w, int h, BYTE own, bool edgeIsOther, int limit, short sign,
             std::vector<short>& rings)
{
    const short beyond = static_cast<short>(sign * (limit + 1));
    if (limit <= 0) {
        for (std::size_t i = 0; i < rings.size(); ++i)
            if (mask[i] == own)
                rings[i] = beyond;
        return;
    }
    const std::vector<short> radius = circle_radii(limit);
    const int side = limit + 2;
    const std::uint16_t cap = static_cast<std::uint16_t>(limit + 1);
    // Rows from each pixel to the nearest other pixel of its column, at most `cap`.
    std::vector<std::uint16_t> rows(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const BYTE* m = mask + std::size_t(y) * w;
        std::uint16_t* d = rows.data() + std::size_t(y) * w;
        const std::uint16_t* above = y ? d - w : nullptr;
        for (int x = 0; x < w; ++x) {
            const int before = above ? above[x] : (edgeIsOther ? 0 : cap);
            d[x] = m[x] != own ? 0 : static_cast<std::uint16_t>(std::min(before + 1, int(cap)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        std::uint16_t* d = rows.data() + std::size_t(y) * w;
        const std::uint16_t* below = y + 1 < h ? d + w : nullptr;
        for (int x = 0; x < w; ++x) {
            const int after = below ? below[x] : (edgeIsOther ? 0 : cap);
            d[x] = static_cast<std::uint16_t>(std::min(int(d[x]), std::min(after + 1, int(cap))));
        }
    }

    // Columns beyond the mask are wholly other with `edgeIsOther`: distance 0 at every row.
    const int first = edgeIsOther ? -1 : 0, last = edgeIsOther ? w : w - 1;
    std::vector<int> nearest(w); // columns to the nearest column with an other pixel in reach
    const int none = 2 * (w + limit + 2);
    for (int y = 0; y < h; ++y) {
        const BYTE* m = mask + std::size_t(y) * w;
        const std::uint16_t* d = rows.data() + std::size_t(y) * w;
        short* out = rings.data() + std::size_t(y) * w;
        int seen = edgeIsOther ? -1 : -none;
        for (int x = 0; x < w; ++x) {
            if (d[x] <= limit)
                seen = x;
            nearest[x] = x - seen;
        }
        seen = edgeIsOther ? w : w + none;
        for (int x = w - 1; x >= 0; --x) {
            if (d[x] <= limit)
                seen = x;
            nearest[x] = std::min(nearest[x], seen - x);
        }
        for (int x = 0; x < w; ++x) {
            if (m[x] != own)
                continue;
            int ring = limit + 1;
            if (nearest[x] <= limit) {
                const int from = std::max(x - limit, first), to = std::min(x + limit, last);
                for (int c = from; c <= to; ++c) {
                    const int b = c < 0 || c >= w ? 0 : d[c];
                    if (b <= limit)
                        ring = std::min<int>(ring, radius[std::size_t(std::abs(c - x)) * side + b]);
                }
            }
            out[x] = static_cast<short>(sign * ring);
        }
    }
}

} // namespace

bool mask_ring_distances(const BYTE* mask, int w, int h, int maxOut, int maxIn,
                         std::vector<short>& rings)
{
    if (w <= 0 || h <= 0 || maxOut < 0 || maxIn < 0 || maxOut > 1000 || maxIn > 1000)
        return false;
    const std::size_t count = std::size_t(w) * h;
    if (!std::all_of(mask, mask + count, [](BYTE v) { return v == 0 || v == 255; }))
        return false;
    rings.resize(count);
    // Grows read nothing beyond the mask; shrinks without edge lock read it as unselected.
    measure(mask, w, h, 0, false, maxOut, -1, rings);
    measure(mask, w, h, 255, true, maxIn, 1, rings);
    return true;
}
