#pragma once
// Outlines of 8-bit masks as pixel-edge segments between inside pixels (value 128 or more)
// and outside ones. The selection and the alpha channels cache them for the marching ants,
// the selection-to-path tracer and the transform code.

#include "platform/win_types.h"

struct PixelRegion;

// One edge on the grid lines between pixels; the corner at the top-left of pixel (x, y) is
// (x, y). Horizontal (y1 = y2, x1 < x2) or vertical (x1 = x2, y1 < y2) as traced.
struct BoundarySegment {
    int x1, y1;
    int x2, y2;
    int open;    // 1: the inside lies below (horizontal) or to the right (vertical)
    int visited; // scratch flag of boundary_sort
};

enum BoundaryType {
    // Only pixels inside the bounds take part; all others count as outside.
    BOUNDARY_WITHIN_BOUNDS = 0,
    // The whole region takes part, but pixels inside the bounds count as outside.
    BOUNDARY_IGNORE_BOUNDS = 1,
};

// Traces the mask of `region` (its image's values, or its alpha plane for a region of more
// than one byte per pixel whose image has one). The bounds (x1, y1)-(x2, y2) are exclusive at
// x2, y2. Returns a new array of *count segments that the caller frees with delete[]; null
// and 0 when there are none or memory is short.
BoundarySegment* boundary_find_segments(const PixelRegion* region, int* count, int type, int x1,
                                        int y1, int x2, int y2);

// The segments re-ordered into connected outlines, each followed by a separator (all four
// coordinates -1, open 0); *groupCount outlines. The input's visited flags are overwritten.
// A new array for delete[]; null when there is nothing to sort.
BoundarySegment* boundary_sort(BoundarySegment* segments, int count, int* groupCount);

// Releases the scratch arrays that tracing keeps between calls; once, at exit.
void boundary_free_buffers();
