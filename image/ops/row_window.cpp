/*
 * Filters an image in place by sliding a ring of unfiltered rows down each band. Both public
 * overloads lead to rows_in_place and differ only in how bytes become ring rows: plain widening,
 * or the caller's own transform. It plans the bands, allocates everything shared and copies the
 * endangered rows aside, then hands the bands to ParallelFor. Inside a band, load fills ring slots
 * through unfilteredRow, and filterRow overwrites the image row from them. That order is what lets
 * source and destination share memory.
 */
#include "image/ops/row_window.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/vector_clones.h"

namespace {

// The output does not depend on this number, since a window holds unfiltered rows wherever the
// band boundaries fall. Smaller bands mean more boundaries, each with up to 2 half rows to copy
// aside.
constexpr int kBandRows = 64;

constexpr int kLine = 64;

// Every byte value is exact in each Value used here, so widening loses nothing.
template <class Value> VELMORA_VECTOR_CLONES_TEMPLATE void widen(const BYTE* bytes, Value* out, int count)
{
    for (int j = 0; j < count; ++j)
        out[j] = Value(bytes[j]);
}

// Widens a row while asking for the same part of the next one (null for none): rows lie far
// apart, so the processor does not fetch the next one ahead by itself.
template <class Value>
void widen_fetching(const BYTE* bytes, Value* out, int count, const BYTE* next)
{
    // One prefetch goes with each 64 bytes widened, which spreads the requests over the row. A row
    // of 100 bytes takes two steps, of 64 and 36.
    for (int start = 0; start < count; start += kLine) {
        if (next)
            __builtin_prefetch(next + start, 0, 2);
        widen(bytes + start, out + start, std::min(kLine, count - start));
    }
}

// Common engine of both overloads. The return value is false only from the allocations ahead of
// the parallel part, so the image is then still unfiltered.
template <class Value, class Transform>
bool rows_in_place(const CDibImage& image, BYTE* bits, int half, WindowEdge edge,
                   std::size_t ringRow, Transform&& transformRow,
                   const WindowRowFilter<Value>& filterRow,
                   const std::function<void(int rows)>& rowsDone)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int n = 2 * half + 1;
    const int first = edge == WindowEdge::Inside ? half : 0;
    const int last = edge == WindowEdge::Inside ? height - half : height;
    // An image lower than the window has no row to filter: with height 3 and half 2, first is 2
    // and last is 1. That counts as success, and rowsDone is not called.
    if (last <= first)
        return true;
    const std::size_t rowBytes = std::size_t(width) * image.GetBytesPerPixel();
    // One thread takes the rows in one band, which needs no boundary rows kept aside.
    const int bandRows = ParallelWorkerCount() > 1 ? kBandRows : last - first;
    // Rounded up, so the last band may be short: 200 rows give 4 bands, the last of 8 rows.
    const int bands = (last - first + bandRows - 1) / bandRows;

    // Rows that another band may write before this one reads them, or that a wrapped window
    // reads after their own band has written them.
    std::vector<int> asideIndex;
    if (!try_resize(asideIndex, std::size_t(height)))
        return false;
    // -1 marks a row that is read straight from the image; other values are its position in
    // `aside`.
    std::fill(asideIndex.begin(), asideIndex.end(), -1);
    int asideRows = 0;
    // Ranges may overlap when half is large against the band, so a row already numbered is skipped
    // and is stored once.
    auto keepAside = [&](int from, int to) {
        for (int r = std::max(from, 0); r < std::min(to, height); ++r)
            if (asideIndex[r] < 0)
                asideIndex[r] = asideRows++;
    };
    for (int b = 1; b < bands; ++b) {
        const int boundary = first + b * bandRows;
        // With half 2 and a boundary at 64, the band above reads rows 64 and 65 and the band below
        // reads 62 and 63, each written by the other; rows 62 to 65 are kept.
        keepAside(boundary - half, boundary + half);
    }
    // Needed even with a single band: with half 2 the last row's window reads rows 0 and 1, which
    // were filtered first.
    if (edge == WindowEdge::Wrap) {
        keepAside(0, half);
        keepAside(height - half, height);
    }
    std::vector<BYTE> aside;
    struct Scratch {
        std::vector<Value> ring;
        std::vector<Value> row;
    };
    std::vector<Scratch> scratch;
    if (!try_resize(aside, std::size_t(asideRows) * rowBytes) ||
        !try_resize(scratch, std::size_t(ParallelWorkerCount())))
        return false;
    for (Scratch& s : scratch)
        if (!try_resize(s.ring, ringRow * n) || !try_resize(s.row, ringRow))
            return false;
    for (int r = 0; r < height; ++r)
        if (asideIndex[r] >= 0)
            std::memcpy(aside.data() + std::size_t(asideIndex[r]) * rowBytes,
                        image.GetPixelPtr(0, r, bits), rowBytes);

    // Unfiltered row r, wherever it is kept now; null outside the image without wrapping.
    auto unfilteredRow = [&](int r) -> const BYTE* {
        if (r < 0 || r >= height) {
            if (edge != WindowEdge::Wrap)
                return nullptr;
            // One fold only, so wrapping needs half to be less than the height.
            r = r < 0 ? r + height : r - height;
        }
        if (asideIndex[r] >= 0)
            return aside.data() + std::size_t(asideIndex[r]) * rowBytes;
        return image.GetPixelPtr(0, r, bits);
    };
    std::atomic<int> rowsFiltered{0};
    int rowsReported = 0;
    ParallelFor(bands, 1, [&](int begin, int end, int slotIndex) {
        Scratch& s = scratch[slotIndex];
        // Slot r mod n holds unfiltered row r from before row r - half is written until
        // row r + half is.
        std::vector<const Value*> window(n);
        // The remainder of a negative row is negative in C++, hence the second step: row -1 with n
        // = 5 goes to slot 4.
        auto slot = [&](int r) { return s.ring.data() + std::size_t((r % n + n) % n) * ringRow; };
        auto load = [&](int r) {
            if (const BYTE* row = unfilteredRow(r))
                transformRow(row, unfilteredRow(r + 1), slot(r));
        };
        for (int b = begin; b < end; ++b) {
            const int y0 = first + b * bandRows, y1 = std::min(y0 + bandRows, last);
            // Fills n - 1 slots; the row loop adds the last one. Starting each band afresh lets
            // any thread take any band.
            for (int r = y0 - half; r < y0 + half; ++r)
                load(r);
            for (int y = y0; y < y1; ++y) {
                // Must come before filterRow. With half 2, y = 10 loads row 12 into the slot of
                // row 7, which no later window of this band needs.
                load(y + half);
                // The ring's order rotates from row to row, so the pointers are set out again from
                // top to bottom. A missing row's slot may hold an older row, hence the null.
                for (int dy = 0; dy < n; ++dy) {
                    const int r = y - half + dy;
                    window[dy] =
                        edge == WindowEdge::Missing && (r < 0 || r >= height) ? nullptr : slot(r);
                }
                filterRow(window.data(), image.GetPixelPtr(0, y, bits), y, s.row.data());
                const int done = rowsFiltered.fetch_add(1) + 1;
                // Slot 0 is the calling thread.
                if (rowsDone && slotIndex == 0 && done > rowsReported)
                    rowsDone(rowsReported = done);
            }
        }
    });
    // Other threads may finish the last rows, so the calling thread's last report can fall short
    // of the total.
    if (rowsDone && rowsReported < last - first)
        rowsDone(last - first);
    return true;
}

} // namespace

template <class Value>
bool filter_rows_in_place(const CDibImage& image, BYTE* bits, int half, WindowEdge edge,
                          const WindowRowFilter<Value>& filterRow,
                          const std::function<void(int rows)>& rowsDone)
{
    const std::size_t rowBytes = std::size_t(image.GetWidth()) * image.GetBytesPerPixel();
    return rows_in_place<Value>(
        image, bits, half, edge, rowBytes,
        [rowBytes](const BYTE* row, const BYTE* next, Value* out) {
            widen_fetching(row, out, int(rowBytes), next);
        },
        filterRow, rowsDone);
}

template <class Value>
bool filter_rows_in_place(const CDibImage& image, BYTE* bits, int half, WindowEdge edge,
                          std::size_t ringRow, const WindowRowTransform<Value>& transformRow,
                          const WindowRowFilter<Value>& filterRow,
                          const std::function<void(int rows)>& rowsDone)
{
    return rows_in_place<Value>(image, bits, half, edge, ringRow, transformRow, filterRow,
                                rowsDone);
}

// The templates are defined only in this file, so a new Value type needs an instantiation here to
// link.
template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                   const WindowRowFilter<std::int16_t>&,
                                   const std::function<void(int)>&);
template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                   const WindowRowFilter<double>&, const std::function<void(int)>&);
template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                   const WindowRowFilter<float>&, const std::function<void(int)>&);
template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge, std::size_t,
                                   const WindowRowTransform<float>&, const WindowRowFilter<float>&,
                                   const std::function<void(int)>&);
