/*
 * Moves the points of a document's locked paths in place, and draws a mapped preview of them that
 * leaves the points alone. The functions that change points differ only in the formula they hand
 * to ChangeLockedPaths, which walks the list, skips unlocked paths and refreshes the palette.
 * DrawTransformedPaths instead turns each locked path into a temporary curve and sends its strokes
 * through the matrix and the view to cairo.
 */
#include "selection/locked_paths.h"

#include <functional>

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "pixel/matrix3.h"
#include "selection/bezier_curve.h"
#include "selection/path_operations.h"
#include "canvas/CairoCanvas.h"
#include "canvas/DrawCore.h"
#include "tools/tool_view.h"

namespace {
// Changes every point of every locked path; the palette, when it shows the document, redraws
// each such path's thumbnail by making it active for the moment.
void ChangeLockedPaths(CImageDoc* doc, const std::function<void(PathPoint*)>& change)
{
    if (!doc)
        return;
    PathsPaletteLink* palette = PathsPaletteShowing(doc);
    // Remembered because the thumbnail step changes the active index; it is put back after the
    // loop.
    const int active = doc->GetActivePathIndex();
    std::vector<PathRecord*>& paths = doc->GetPathList();
    for (size_t i = 0; i < paths.size(); ++i) {
        PathRecord* path = paths[i];
        if (!path || !path->locked || !path->points)
            continue;
        // GetNext returns the current point and moves pos on, so pos turns null after the last
        // point.
        for (POSITION pos = path->points->GetHeadPosition(); pos;)
            change(path->points->GetNext(pos));
        if (palette) {
            // DrawActiveThumbnail takes no path, so the index has to be set first, and only after
            // all points of the path have moved.
            doc->SetActivePathIndex(static_cast<int>(i));
            palette->DrawActiveThumbnail();
        }
    }
    doc->SetActivePathIndex(active);
    if (palette)
        palette->SelectRow(active);
}
} // namespace

void TransformLockedPaths(CImageDoc* doc, const Matrix3* matrix)
{
    ChangeLockedPaths(doc, [matrix](PathPoint* point) {
        matrix3_transform_point(matrix, point->x, point->y, &point->x, &point->y);
    });
}

void OffsetLockedPaths(CImageDoc* doc, int dx, int dy)
{
    ChangeLockedPaths(doc, [dx, dy](PathPoint* point) {
        point->x += dx;
        point->y += dy;
    });
}

void MirrorLockedPathsHorizontally(CImageDoc* doc)
{
    // The 0 for a null document is not used, since ChangeLockedPaths returns before calling the
    // lambda. With width 100, x 30 becomes 70, and a second mirror brings it back to 30.
    const double width = doc ? doc->GetWidth() : 0;
    ChangeLockedPaths(doc, [width](PathPoint* point) { point->x = width - point->x; });
}

void MirrorLockedPathsVertically(CImageDoc* doc)
{
    const double height = doc ? doc->GetHeight() : 0;
    ChangeLockedPaths(doc, [height](PathPoint* point) { point->y = height - point->y; });
}

namespace {
// One stroke as cubic segments (anchor, control, control, anchor ...), in client pixels.
void AddStrokeToPath(cairo_t* cr, ToolView* view, const Matrix3* matrix, BezierPoint* first,
                     int limit)
{
    // The matrix works in image coordinates, so it has to come before the view's conversion, which
    // yields whole client pixels.
    const auto clientOf = [view, matrix](const BezierPoint* p, double* x, double* y) {
        double ix, iy;
        matrix3_transform_point(matrix, p->x, p->y, &ix, &iy);
        int cx, cy;
        view->ImageToClient(ix, iy, &cx, &cy, nullptr);
        *x = cx;
        *y = cy;
    };
    double x, y;
    clientOf(first, &x, &y);
    cairo_move_to(cr, x, y);
    BezierPoint* anchor = first;
    // The limit ends the walk on a ring whose anchors never land on `first` again. A ring of 6
    // points gives two segments, 0-1-2-3 and 3-4-5-0; an open chain of 7 also gives two and stops
    // at the missing next point.
    for (int steps = 0; steps < limit; ++steps) {
        BezierPoint* c1 = anchor->next;
        BezierPoint* c2 = c1 ? c1->next : nullptr;
        BezierPoint* end = c2 ? c2->next : nullptr;
        if (!end)
            return;
        double x1, y1, x2, y2, x3, y3;
        clientOf(c1, &x1, &y1);
        clientOf(c2, &x2, &y2);
        clientOf(end, &x3, &y3);
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
        if (end == first)
            return;
        anchor = end;
    }
}
} // namespace

void DrawTransformedPaths(ToolView* view, DrawCore* core, const Matrix3* matrix)
{
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    if (!doc || !core || !core->gc || !core->gc->context)
        return;
    cairo_t* cr = core->gc->context;
    for (PathRecord* path : doc->GetPathList()) {
        if (!path || !path->locked || !path->points)
            continue;
        BezierCurve* curve = bezier_curve_from_path(path, false);
        if (!curve)
            continue;
        // Drops any outline the context still holds; all strokes of this path then gather into one
        // outline for a single canvas_stroke.
        cairo_new_path(cr);
        for (BezierPoint* stroke = curve->points; stroke; stroke = bezier_stroke_next(stroke))
            AddStrokeToPath(cr, view, matrix, stroke, curve->count);
        canvas_set_line_width(core->gc, 1);
        canvas_stroke(core->gc);
        bezier_curve_free(curve);
    }
}
