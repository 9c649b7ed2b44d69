/*
 * Fills a closed curve into a mask and merges that mask into the selection. Each stroke is traced
 * into short integer edges, and every edge adds its x positions to the converter's rows, which the
 * scan converter then turns into the mask. With antialiasing, tracing and rows both use a grid
 * three times finer. The selection step rebuilds the mask first and records undo before it changes
 * the selection.
 */
#include "document/paths/bezier_mask.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/ImageDoc.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/bezier_trace.h"
#include "document/selection/scan_convert.h"
#include "image/DibImage.h"
#include "res/path_strings.h"

namespace {
// Keeps the row in ascending order. Equal values are all kept, because each crossing counts in the
// even-odd fill.
void InsertCrossing(std::vector<int>& row, int x)
{
    row.insert(std::upper_bound(row.begin(), row.end(), x), x);
}

// One edge crosses each working row from its upper end down to, not including, its lower
// end once, at the x an integer line walk reaches; horizontal edges cross nothing.
void AddEdgeCrossings(std::vector<std::vector<int>>& rows, int x1, int y1, int x2, int y2)
{
    const int height = static_cast<int>(rows.size());
    if (y1 == y2)
        return;
    // With the upper end first and the lower end left out, a vertex joining two edges that both
    // run downward is counted once, not twice.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y2 < 0 || y1 >= height)
        return;
    // Horizontal edges are gone by now, so 0 occurs only for a vertical edge, whose x needs no
    // adjusting and which is never divided by.
    const double slope = x2 != x1 ? static_cast<double>(y2 - y1) / (x2 - x1) : 0.0;
    // Cuts the edge at row 0, keeping its slope: (20, -10) to (0, 10) has slope -1 and now starts
    // at x 10.
    if (y1 < 0) {
        if (x2 != x1)
            x1 = x2 + static_cast<int>(-y2 / slope + 0.5);
        y1 = 0;
    }
    // The lower end is exclusive, so it may equal the row count without indexing past the last
    // row.
    if (y2 >= height) {
        if (x2 != x1)
            x2 = x1 + static_cast<int>((height - y1) / slope + 0.5);
        y2 = height;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = y2 - y1;
    const int stepX = x2 > x1 ? 1 : -1;
    int x = x1;
    // A flat edge steps x each time and records a crossing only when the error passes zero, then
    // moves down a row. From (0, 0) to (4, 2), row 0 gets x 1 and row 1 gets x 3.
    if (dx > dy) {
        int error = -dx / 2;
        for (int y = y1, steps = 0; y < y2 && steps <= dx; ++steps, x += stepX) {
            error += dy;
            if (error > 0) {
                InsertCrossing(rows[y], x);
                error -= dx;
                ++y;
            }
        }
    } else {
        // A steep edge records one crossing per row and moves x at most once between rows: (0, 0)
        // to (1, 3) gives 0, 0, 1.
        int error = -dy / 2;
        for (int y = y1; y < y2; ++y) {
            InsertCrossing(rows[y], x);
            error += dx;
            if (error > 0) {
                error -= dy;
                x += stepX;
            }
        }
    }
}
} // namespace

void bezier_curve_to_mask(BezierCurve* curve, CImageDoc* doc, int subdivisions, bool antialias)
{
    if (!curve->closed)
        return;
    // The old mask goes before the remaining checks, so a failure past this point leaves null,
    // which bezier_curve_to_selection tests for.
    delete curve->mask;
    curve->mask = nullptr;
    CDibImage* image = doc ? doc->GetActiveImage() : nullptr;
    if (!image)
        return;
    const unsigned factor = antialias ? 3 : 1;
    std::unique_ptr<ScanConverter, void (*)(ScanConverter*)> converter(
        scan_convert_new(image->GetWidth(), image->GetHeight(), factor), scan_convert_free);
    if (!converter)
        return;
    // Each stroke is its own ring: its first point joins nothing before it.
    bool strokeStarted = false;
    BezierTracePoint last{};
    bezier_curve_for_each_traced_stroke(curve, [&](BezierPoint* first) {
        strokeStarted = false;
        bezier_stroke_for_each_segment(first, [&](BezierPoint* segment) {
            bezier_segment_trace(
                segment, subdivisions, antialias ? BEZIER_SPACE_IMAGE_X3 : BEZIER_SPACE_IMAGE,
                [&](const BezierTracePoint* points, int count) {
                    // `last` outlives the batch, so the first point of a segment is joined to the
                    // end of the segment before it.
                    for (int i = 0; i < count; ++i) {
                        if (strokeStarted)
                            AddEdgeCrossings(converter->scanlines, last.x, last.y, points[i].x,
                                             points[i].y);
                        last = points[i];
                        strokeStarted = true;
                    }
                });
        });
    });
    curve->mask = scan_convert_to_mask(converter.get(), doc);
}

bool bezier_curve_to_selection(BezierCurve* curve, CImageDoc* doc, ChannelOp op, bool antialias,
                               int feather)
{
    if (!curve->closed)
        return false;
    bezier_curve_to_mask(curve, doc, 1000, antialias);
    CChannel* selection = doc->GetSelection();
    // Leaving here, before any PushUndo, keeps a failed conversion from adding an undo step.
    if (!curve->mask || !selection)
        return false;
    // The undo step must come before Clear, or it would record the emptied selection.
    if (op == CHANNEL_OP_REPLACE) {
        selection->PushUndo("Deselect");
        selection->Clear(FALSE);
    } else
        selection->PushUndo(IDS_UNDO_PATH_SELECT);
    if (feather != 0)
        curve->mask->FeatherInto(selection, feather, feather, op, 0, 0);
    else
        curve->mask->CombineInto(selection, op, 0, 0);
    return true;
}
