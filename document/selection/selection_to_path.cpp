/*
 * Converts the selection mask to a path by tracing its bounding window, fitting splines and
 * flattening them into point triples. Window and frame must share the same origin and height, or
 * the path shifts.
 */
#include "document/selection/selection_to_path.h"

#include <cmath>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/path_operations.h"

PathRecord* spline_lists_to_path(const std::vector<FitSplineList>& lists,
                                 const OutlineFrame& frame, CImageDoc* doc, const char* name)
{
    std::vector<double> values;
    // Rounds to whole pixels and flips y: with y1 10 and height 20, an outline y of 1 becomes 30
    // and 21 becomes 10.
    const auto add = [&](FitPoint2 p, int kind) {
        values.push_back(std::floor(p.x + 0.5) + frame.x1);
        values.push_back(frame.y1 + frame.height + 1 - std::floor(p.y + 0.5));
        values.push_back(kind);
    };
    bool firstStroke = true;
    for (const FitSplineList& list : lists) {
        if (list.size() <= 1)
            continue;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const FitSpline& s = list[i];
            // Only starts are stored, as the next spline's start serves as this one's end.
            // Straight splines put their controls on their ends.
            add(s.start, i == 0 && !firstStroke ? PATH_POINT_STROKE_START : PATH_POINT_ANCHOR);
            add(s.degree == 1 ? s.start : s.control1, PATH_POINT_CONTROL);
            add(s.degree == 1 ? s.end : s.control2, PATH_POINT_CONTROL);
        }
        // Skipped lists never reach this, so the first stroke written keeps a plain anchor.
        firstStroke = false;
    }
    if (values.empty())
        return nullptr;
    // The count is of doubles, nine per spline, not points.
    return AddPathFromPoints(true, static_cast<int>(values.size()), values.data(), doc, name);
}

PathRecord* selection_to_path(CImageDoc* doc)
{
    CChannel* selection = doc->GetSelection();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!selection || !selection->GetImage() || !selection->GetBounds(&x1, &y1, &x2, &y2))
        return nullptr;
    const OutlineWindow window(selection->GetImage(), x1, y1, x2 - x1, y2 - y1);
    const std::vector<FitSplineList> lists = fit_outlines(trace_pixel_outlines(window));
    return spline_lists_to_path(lists, OutlineFrame{x1, y1, y2 - y1}, doc, "From Selection");
}
