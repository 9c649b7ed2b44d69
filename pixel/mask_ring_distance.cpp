// A pixel's ring is the smallest circle of the grow and shrink ellipse (radii equal) that
// reaches a pixel of the other kind. Each column's vertical distance to the nearest pixel of
// the other kind is found first (two sweeps over a band of rows); a pixel then needs only those
// columns within the limit, each seen at its nearest row, since a circle that holds an offset
// holds every offset nearer in the same column. Only a band's worth of memory is used, so the
// rows go to the caller while they are still in the cache.

#include "pixel/mask_ring_distance.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pixel/mask_morphology.h"
#include "platform/vector_clones.h"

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

// One row of a column sweep: each pixel of value `own` one row further from the nearest
// other pixel than `before` says of its neighbour (at most `cap`), every other pixel 0. With
// `current`, the row keeps the nearer of that and what it holds.
VELMORA_VECTOR_CLONES void sweep_row(const BYTE* m, BYTE own, const std::uint16_t* before,
                                     std::uint16_t beforeAll, std::uint16_t cap, bool current,
                                     std::uint16_t* d, int w)
{
    for (int x = 0; x < w; ++x) {
        const std::uint16_t b = before ? before[x] : beforeAll;
        const std::uint16_t next = b < cap ? static_cast<std::uint16_t>(b + 1) : cap;
        const std::uint16_t value = m[x] != own ? std::uint16_t{0} : next;
        d[x] = current && d[x] < value ? d[x] : value;
    }
}

// Whether every value of the block is 0 or 255.
VELMORA_VECTOR_CLONES bool block_is_hard(const BYTE* m, int n)
{
    BYTE soft = 0;
    for (int i = 0; i < n; ++i)
        soft |= static_cast<BYTE>(m[i] - 1) < 254 ? 1 : 0;
    return soft == 0;
}

bool all_hard(const BYTE* mask, std::size_t count)
{
    constexpr std::size_t kBlock = 16384;
    for (std::size_t at = 0; at < count; at += kBlock)
        if (!block_is_hard(mask + at, static_cast<int>(std::min(kBlock, count - at))))
            return false;
    return true;
}

// The first column from `c` on whose distance is within the limit, or w; columns out of
// reach are passed over a block at a time.
int next_within(const std::uint16_t* d, int c, int w, int limit)
{
    constexpr int kBlock = 32;
    for (; c + kBlock <= w; c += kBlock) {
        bool any = false;
        for (int k = 0; k < kBlock; ++k)
            any |= d[c + k] <= limit;
        if (any)
            break;
    }
    while (c < w && d[c] > limit)
        ++c;
    return c;
}

VELMORA_VECTOR_CLONES void fill_own(const BYTE* m, BYTE own, short value, short* out, int w)
{
    for (int x = 0; x < w; ++x)
        out[x] = m[x] == own ? value : out[x];
}

// The rings of the pixels of one value, against the pixels of the other value (and, with
// `edgeIsOther`, everything beyond the mask), up to `limit`, written with `sign`. A band of
// rows at a time: a column's distance within the limit depends only on the rows within the
// limit, so the band's columns are measured over it and `limit` rows either side.
class KindRings {
public:
    KindRings(BYTE own, bool edgeIsOther, int limit, short sign, int w)
        : m_own(own), m_edgeIsOther(edgeIsOther), m_limit(limit), m_sign(sign), m_w(w),
          m_cap(static_cast<std::uint16_t>(limit + 1))
    {
        if (limit > 0)
            m_radius = circle_radii(limit);
    }

    // Rows from each pixel of rows y0 .. y1 - 1 to the nearest other pixel of its column, at
    // most the cap.
    void MeasureColumns(const BYTE* mask, int h, int y0, int y1)
    {
        if (m_limit <= 0)
            return;
        const int w = m_w;
        m_first = std::max(y0 - m_limit, 0);
        const int end = std::min(y1 + m_limit, h);
        m_rows.resize(std::size_t(end - m_first) * w);
        // Beyond the rows held lie rows out of reach (the cap) or, at the mask's top and
        // bottom, what lies beyond the mask: other pixels (0) with `edgeIsOther`.
        const std::uint16_t beyondMask = m_edgeIsOther ? 0 : m_cap;
        for (int y = m_first; y < end; ++y) {
            std::uint16_t* d = Rows(y);
            sweep_row(mask + std::size_t(y) * w, m_own, y > m_first ? d - w : nullptr,
                      y == 0 ? beyondMask : m_cap, m_cap, false, d, w);
        }
        for (int y = end - 1; y >= m_first; --y) {
            std::uint16_t* d = Rows(y);
            sweep_row(mask + std::size_t(y) * w, m_own, y + 1 < end ? d + w : nullptr,
                      y + 1 == h ? beyondMask : m_cap, m_cap, true, d, w);
        }
    }

    // The rings of row y's pixels of this value into `out`. Only a pixel within the limit of
    // a column that reaches an other pixel within the limit can have a ring below the
    // limit: such columns come in runs, and the pixels round each run are measured.
    void Row(const BYTE* m, int y, short* out) const
    {
        const int w = m_w, limit = m_limit;
        fill_own(m, m_own, static_cast<short>(m_sign * (limit + 1)), out, w);
        if (limit <= 0)
            return;
        const std::uint16_t* d = Rows(y);
        int measuredTo = 0;
        auto measure = [&](int from, int to) {
            for (int x = std::max(from, measuredTo); x < std::min(to, w); ++x)
                if (m[x] == m_own)
                    out[x] = static_cast<short>(m_sign * RingAt(d, x));
            measuredTo = std::max(measuredTo, to);
        };
        // Columns beyond the mask are wholly other with `edgeIsOther`.
        if (m_edgeIsOther)
            measure(0, limit);
        for (int c = next_within(d, 0, w, limit); c < w; c = next_within(d, c, w, limit)) {
            int end = c + 1;
            while (end < w && d[end] <= limit)
                ++end;
            measure(c - limit, end + limit);
            c = end;
        }
        if (m_edgeIsOther)
            measure(w - limit, w);
    }

private:
    const std::uint16_t* Rows(int y) const
    {
        return m_rows.data() + std::size_t(y - m_first) * m_w;
    }
    std::uint16_t* Rows(int y) { return m_rows.data() + std::size_t(y - m_first) * m_w; }

    // The smallest circle round column x that holds a column's nearest other pixel.
    int RingAt(const std::uint16_t* d, int x) const
    {
        const int w = m_w, limit = m_limit, side = limit + 2;
        const int first = m_edgeIsOther ? -1 : 0, last = m_edgeIsOther ? w : w - 1;
        int ring = limit + 1;
        const int from = std::max(x - limit, first), to = std::min(x + limit, last);
        for (int c = from; c <= to; ++c) {
            const int b = c < 0 || c >= w ? 0 : d[c];
            if (b <= limit)
                ring = std::min<int>(ring, m_radius[std::size_t(std::abs(c - x)) * side + b]);
        }
        return ring;
    }

    BYTE m_own;
    bool m_edgeIsOther;
    int m_limit;
    short m_sign;
    int m_w;
    std::uint16_t m_cap;
    std::vector<short> m_radius;
    std::vector<std::uint16_t> m_rows;
    int m_first = 0;
};

} // namespace

bool mask_ring_distances(const BYTE* mask, int w, int h, int maxOut, int maxIn,
                         const RingRowSink& row)
{
    if (w <= 0 || h <= 0 || maxOut < 0 || maxIn < 0 || maxOut > 1000 || maxIn > 1000)
        return false;
    const std::size_t count = std::size_t(w) * h;
    if (!all_hard(mask, count))
        return false;
    // Grows read nothing beyond the mask; shrinks without edge lock read it as unselected.
    KindRings outside(0, false, maxOut, -1, w);
    KindRings inside(255, true, maxIn, 1, w);
    // Bands several times the reach high, so that the rows measured twice stay few.
    const int band = std::max(64, 4 * std::max(maxOut, maxIn));
    std::vector<short> rings(w);
    for (int y0 = 0; y0 < h; y0 += band) {
        const int y1 = std::min(y0 + band, h);
        outside.MeasureColumns(mask, h, y0, y1);
        inside.MeasureColumns(mask, h, y0, y1);
        for (int y = y0; y < y1; ++y) {
            const BYTE* m = mask + std::size_t(y) * w;
            outside.Row(m, y, rings.data());
            inside.Row(m, y, rings.data());
            row(y, rings.data());
        }
    }
    return true;
}
