#pragma once
// The selection as a path: its mask is traced into pixel outlines, splines are fitted to
// them, and the splines of every outline with more than one become a stroke of one closed
// path "From Selection", listed first and made active.

#include <vector>

#include "document/selection/curve_fit.h"

class CImageDoc;
struct PathRecord;

// The window of the mask the outlines were traced in: its top-left corner and height.
struct OutlineFrame {
    int x1 = 0, y1 = 0, height = 0;
};

// The path of the spline lists in image pixels, made for the document by AddPathFromPoints
// under `name`; null when no list has more than one spline, or when the points make no path.
PathRecord* spline_lists_to_path(const std::vector<FitSplineList>& lists,
                                 const OutlineFrame& frame, CImageDoc* doc, const char* name);
// The document's selection as a new path; null for an empty selection.
PathRecord* selection_to_path(CImageDoc* doc);
