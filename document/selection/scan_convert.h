#pragma once
// Polygons to selection masks: the lassos give one or more polylines in canvas coordinates,
// joined end to start, and get a mask where every pixel inside the closed polygon is 255
// (even-odd rule: areas covered twice stay empty). With a factor above 1 each pixel is
// sampled factor x factor times to smooth the edges; the corners stay on whole pixels.
//
// Use: scan_convert_new, scan_convert_add_points (any number of times), scan_convert_to_mask
// (once), scan_convert_free.

#include <vector>

#include "pixel/vectors.h"

class CChannel;
class CImageDoc;

struct ScanConverter {
    unsigned width;
    unsigned height;
    // One list per sub-scanline: the x crossings in sub-pixels, ascending, equal values in
    // the order they came.
    std::vector<std::vector<int>> scanlines;
    unsigned antialias;
    bool hasFirst;
    Vector2 first; // the first point ever added, to close the polygon
    bool hasLast;
    Vector2 last; // the last point so far, to join the next polyline
};

// A converter for a width x height mask; null when any argument is 0, when the sub-pixel size
// would not fit an int, or when memory is short.
ScanConverter* scan_convert_new(unsigned width, unsigned height, unsigned antialias);
// Adds a polyline, joined to the previous one. Coordinates are truncated to whole pixels;
// points outside the mask count as on its border. Nothing for null or an empty list.
void scan_convert_add_points(ScanConverter* converter, unsigned count, const Vector2* points);
// Closes the polygon and renders it into a new selection channel of the converter's size
// made for `doc`; the caller owns it. Null when memory is short.
CChannel* scan_convert_to_mask(ScanConverter* converter, CImageDoc* doc);
void scan_convert_free(ScanConverter* converter);
