#pragma once
// Runs a neighbourhood filter over an image in place, row by row, handing it the unfiltered
// rows its window reaches. Only those rows are kept aside, widened (to 16-bit integers or to
// doubles) so that the filter sums them in vector code without converting each byte again
// for every weight.
//
// Rows go out in bands, one thread each. A band keeps the last rows it read in a ring; the
// rows round each band boundary, read by the bands on both sides and written by one of them,
// are copied aside before any row is written, as are the rows a wrapped window reaches
// across the image.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "image/DibImage.h"

// What a window finds above the first row and below the last.
enum class WindowEdge {
    Inside,  // only rows whose whole window lies inside the image are filtered
    Missing, // every row is filtered; rows outside the image are null
    Wrap,    // every row is filtered; rows outside come from the opposite side
};

// filterRow(window, out, y, scratch) writes row y to `out` (its bytes in the image) from
// window[0 .. 2 half], the unfiltered rows y - half .. y + half as one Value per byte.
// `scratch` has room for one row of Values and belongs to the call's thread.
// rowsDone(rows), when given, runs on the calling thread with the number of rows filtered so
// far, after each row it filters itself and at the end. False when memory is short, before
// any row is written.
template <class Value>
using WindowRowFilter =
    std::function<void(const Value* const* window, BYTE* out, int y, Value* scratch)>;
template <class Value>
bool filter_rows_in_place(const CDibImage& image, BYTE* bits, int half, WindowEdge edge,
                          const WindowRowFilter<Value>& filterRow,
                          const std::function<void(int rows)>& rowsDone = {});

// The same with rows kept in the filter's own form: transformRow(row, next, out) makes a ring
// row of `ringRow` Values from an unfiltered row of bytes (`next`, the row read after it or
// null, may be asked for ahead). The window then points at ring rows, and scratch has room
// for one of them.
template <class Value>
using WindowRowTransform = std::function<void(const BYTE* row, const BYTE* next, Value* out)>;
template <class Value>
bool filter_rows_in_place(const CDibImage& image, BYTE* bits, int half, WindowEdge edge,
                          std::size_t ringRow, const WindowRowTransform<Value>& transformRow,
                          const WindowRowFilter<Value>& filterRow,
                          const std::function<void(int rows)>& rowsDone = {});

extern template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge, std::size_t,
                                          const WindowRowTransform<float>&,
                                          const WindowRowFilter<float>&,
                                          const std::function<void(int)>&);
extern template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                          const WindowRowFilter<std::int16_t>&,
                                          const std::function<void(int)>&);
extern template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                          const WindowRowFilter<double>&,
                                          const std::function<void(int)>&);
extern template bool filter_rows_in_place(const CDibImage&, BYTE*, int, WindowEdge,
                                          const WindowRowFilter<float>&,
                                          const std::function<void(int)>&);
