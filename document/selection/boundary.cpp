/*
 * Turns a mask into the edges between inside and outside pixels, then chains those edges into
 * closed outlines. Each row becomes a list of columns where outside and inside alternate;
 * comparing it with the rows above and below yields the horizontal edges, whose ends in turn open
 * and close the vertical ones. Tracing and sorting both build their result in the one global
 * scratch and return a copy, so a later call cannot disturb an array already handed out.
 */
#include "document/selection/boundary.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"

namespace {
constexpr int kRunListEnd = INT_MAX;
constexpr std::size_t kSegmentGrowth = 2048;

// Scratch kept between calls so that tracing allocates nothing per row. One thread only.
struct BoundaryScratch {
    std::vector<BoundarySegment> segments;
    // Scanline state changes: 0, s1, e1, s2, e2, ..., kRunListEnd; [s, e) are inside runs.
    std::vector<int> previous, current, next;
    std::vector<int> pendingVertical; // start y of an open vertical per grid column, or -1
};

BoundaryScratch g_scratch;

void boundary_add_segment(int x1, int y1, int x2, int y2, int open)
{
    auto& segments = g_scratch.segments;
    if (segments.size() == segments.capacity())
        segments.reserve(segments.capacity() + kSegmentGrowth);
    segments.push_back({x1, y1, x2, y2, open, 0});
}

struct TraceSetup {
    const PixelRegion* region;
    const BYTE* bits; // locked mask pixels
    int type;
    int x1, y1, x2, y2;
};

// The byte that decides whether pixel x of a row is inside, and the step to the next one.
const BYTE* first_mask_byte(const TraceSetup& setup, int x, int y, int* step)
{
    const PixelImage* image = setup.region->image;
    if (setup.region->bytes > 1 && image->HasAlpha()) {
        *step = 1;
        return image->GetAlphaPtr(x, y);
    }
    *step = setup.region->bytes;
    return image->GetPixelPtr(x, y, const_cast<BYTE*>(setup.bits));
}

// The first column in [x, end) of a one-byte-a-pixel row whose byte is inside when `inside`
// is false, or outside when it is true; end when there is none. Eight bytes at a time: a
// byte is inside exactly when its top bit is set.
int next_change(const BYTE* row, int x, int end, bool inside)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
    // Masking the top bits gives the same word for eight like bytes whatever the byte order. With
    // inside false, bytes such as 3, 90 and 127 mask to 0 and are skipped; a 128 among them breaks
    // out, and the byte loop below finds its exact column.
    const std::uint64_t same = inside ? kTopBits : 0;
    for (; x + 8 <= end; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        if ((word & kTopBits) != same)
            break;
    }
    for (; x < end; ++x)
        if ((row[x] > 127) != inside)
            return x;
    return end;
}

void boundary_find_empty_runs(const TraceSetup& setup, int y, std::vector<int>& runs)
{
    const PixelRegion& region = *setup.region;
    runs.clear();
    runs.push_back(0);
    const bool inRegion =
        y >= std::max(region.y, 0) && y < std::min(region.y + region.h, region.image->GetHeight());
    const bool inBounds = y >= setup.y1 && y < setup.y2;
    const bool within = setup.type == BOUNDARY_WITHIN_BOUNDS;
    // Such a row yields 0, kRunListEnd, a single outside run. boundary_generate relies on it when
    // it asks for the row above the first and the row below the last.
    if (!inRegion || (within && !inBounds)) {
        runs.push_back(kRunListEnd);
        return;
    }
    int start = within ? setup.x1 : region.x;
    int end = within ? setup.x2 : region.x + region.w;
    // Columns beyond the region or its image read as outside.
    start = std::max({start, region.x, 0});
    end = std::min({end, region.x + region.w, region.image->GetWidth()});
    const bool excludeBounds = !within && inBounds;
    bool lastInside = false;
    if (start < end) {
        int step = 1;
        const BYTE* first = first_mask_byte(setup, start, y, &step);
        // The columns of the bounds, when excluded, read as outside.
        const int skipFrom = excludeBounds ? std::clamp(setup.x1, start, end) : end;
        // Clamping to skipFrom turns inverted bounds into an empty stretch. Excluding columns [4,
        // 6) from a row that is inside over [2, 9) gives the list 0, 2, 4, 6, 9, kRunListEnd.
        const int skipTo = excludeBounds ? std::clamp(setup.x2, skipFrom, end) : end;
        for (int x = start; x < end;) {
            if (x >= skipFrom && x < skipTo) {
                if (lastInside)
                    runs.push_back(x);
                lastInside = false;
                x = skipTo;
                continue;
            }
            const int stretchEnd = x < skipFrom ? skipFrom : end;
            // next_change counts from `first`, which is column start, hence the offsets. It may
            // reach stretchEnd without finding a change; the loop then decides anew, as that
            // column can begin the excluded stretch.
            if (step == 1)
                x = start + next_change(first, x - start, stretchEnd - start, lastInside);
            if (x == stretchEnd)
                continue;
            const bool inside = first[std::ptrdiff_t(x - start) * step] > 127;
            if (inside != lastInside)
                runs.push_back(x);
            lastInside = inside;
            ++x;
        }
    }
    if (lastInside)
        runs.push_back(end);
    runs.push_back(kRunListEnd);
}

// Closes the vertical pending at column x, or opens one there.
void close_or_open_vertical(int x, int y, int open)
{
    // The first corner met in a column starts an edge and the next one ends it. The flag is used
    // only when closing, because it describes the edge above y.
    int& pending = g_scratch.pendingVertical[x];
    if (pending == -1) {
        pending = y;
        return;
    }
    boundary_add_segment(x, pending, x, y, open);
    pending = -1;
}

void boundary_process_horizontal_segment(int xa, int y, int xb, int open)
{
    // The flags follow from the pixel above the horizontal edge. At a bottom edge (open 0) that
    // pixel is inside, so a vertical ending at xa has the inside on its right (1) and one ending
    // at xb has it on its left (0). A top edge reverses both.
    close_or_open_vertical(xa, y, 1 - open);
    close_or_open_vertical(xb, y, open);
    boundary_add_segment(xa, y, xb, y, open);
}

// Edges at height y where the inside run [s, e) meets the outside runs of `neighbour`.
void boundary_make_horizontal_segments(int s, int e, const std::vector<int>& neighbour, int y,
                                       int open)
{
    for (std::size_t i = 0; i + 1 < neighbour.size(); i += 2) {
        const int a = neighbour[i];
        const int b = neighbour[i + 1];
        // For the run [2, 8) and the neighbour list 0, 4, 6, kRunListEnd, the edges are 2 to 4 and
        // 6 to 8. The strict comparisons below drop outside runs that merely touch an end.
        if (a <= s && b >= e)
            boundary_process_horizontal_segment(s, y, e, open);
        else if ((s < a && a < e) || (s < b && b < e))
            boundary_process_horizontal_segment(std::max(a, s), y, std::min(b, e), open);
    }
}

void boundary_generate(const TraceSetup& setup)
{
    const PixelRegion& region = *setup.region;
    auto& scratch = g_scratch;
    scratch.pendingVertical.assign(region.x + region.w + 1, -1);
    // Enough for a row of alternating pixels: at most w + 1 changes, plus the leading 0 and the
    // end mark.
    for (auto* list : {&scratch.previous, &scratch.current, &scratch.next})
        list->reserve(region.w + 3);
    scratch.segments.clear();

    const bool within = setup.type == BOUNDARY_WITHIN_BOUNDS;
    const int firstRow = within ? setup.y1 : region.y;
    const int endRow = within ? setup.y2 : region.y + region.h;
    boundary_find_empty_runs(setup, firstRow - 1, scratch.previous);
    boundary_find_empty_runs(setup, firstRow, scratch.current);
    for (int y = firstRow; y < endRow; ++y) {
        boundary_find_empty_runs(setup, y + 1, scratch.next);
        const auto& runs = scratch.current;
        for (std::size_t i = 1; i + 2 < runs.size(); i += 2) {
            boundary_make_horizontal_segments(runs[i], runs[i + 1], scratch.previous, y, 1);
            // Bottom edges at y + 1 are added before the next pass adds the top edges at that
            // height. Where two pixels touch only at a corner, the verticals above are thus closed
            // before those below open, each with its own flag.
            boundary_make_horizontal_segments(runs[i], runs[i + 1], scratch.next, y + 1, 0);
        }
        std::swap(scratch.previous, scratch.current);
        std::swap(scratch.current, scratch.next);
    }
}

BoundarySegment* copy_out(const std::vector<BoundarySegment>& segments)
{
    if (segments.empty())
        return nullptr;
    auto* copy = new (std::nothrow) BoundarySegment[segments.size()];
    if (copy)
        std::copy(segments.begin(), segments.end(), copy);
    return copy;
}

// The first unvisited segment with an end at (x, y); -1 when none.
int boundary_find_connected(const BoundarySegment* segments, int count, int x, int y)
{
    for (int i = 0; i < count; ++i) {
        const BoundarySegment& s = segments[i];
        if (!s.visited && ((s.x1 == x && s.y1 == y) || (s.x2 == x && s.y2 == y)))
            return i;
    }
    return -1;
}
} // namespace

BoundarySegment* boundary_find_segments(const PixelRegion* region, int* count, int type, int x1,
                                        int y1, int x2, int y2)
{
    *count = 0;
    if (!region || !region->image || region->w <= 0 || region->h <= 0)
        return nullptr;
    LockedBits bits(*region->image);
    if (!bits)
        return nullptr;
    try {
        boundary_generate({region, bits.get(), type, x1, y1, x2, y2});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    BoundarySegment* result = copy_out(g_scratch.segments);
    if (result)
        *count = static_cast<int>(g_scratch.segments.size());
    return result;
}

BoundarySegment* boundary_sort(BoundarySegment* segments, int count, int* groupCount)
{
    *groupCount = 0;
    auto& output = g_scratch.segments;
    output.clear();
    if (!segments || count <= 0)
        return nullptr;
    for (int i = 0; i < count; ++i)
        segments[i].visited = 0;
    try {
        for (int start = 0; start < count; ++start) {
            if (segments[start].visited)
                continue;
            BoundarySegment& first = segments[start];
            first.visited = 1;
            output.push_back({first.x1, first.y1, first.x2, first.y2, first.open, 0});
            int x = first.x2, y = first.y2;
            // An even number of edges meet at each corner of a traced mask, so the chain runs out
            // only back at its start. A lone pixel (2, 3), traced as top, left, right, bottom, is
            // chained as (2,3)-(3,3), (3,3)-(3,4), (3,4)-(2,4), (2,4)-(2,3).
            for (int i; (i = boundary_find_connected(segments, count, x, y)) != -1;) {
                BoundarySegment& s = segments[i];
                s.visited = 1;
                if (s.x1 == x && s.y1 == y) {
                    output.push_back({s.x1, s.y1, s.x2, s.y2, s.open, 0});
                    x = s.x2, y = s.y2;
                } else {
                    // Turned round to continue from (x, y). The open flag stays as it was, since
                    // it tells of below or right and not of the walking direction.
                    output.push_back({s.x2, s.y2, s.x1, s.y1, s.open, 0});
                    x = s.x1, y = s.y1;
                }
            }
            ++*groupCount;
            // With one separator per outline the array ends up holding count + *groupCount
            // entries.
            output.push_back({-1, -1, -1, -1, 0, 0});
        }
    } catch (const std::bad_alloc&) {
        *groupCount = 0;
        return nullptr;
    }
    BoundarySegment* result = copy_out(output);
    if (!result)
        *groupCount = 0;
    return result;
}

void boundary_free_buffers()
{
    // Assigning a fresh object releases the storage, which clear() would keep; a later trace
    // allocates again.
    g_scratch = BoundaryScratch{};
}
