/*
 * Outlines each locked path of the view's document where a matrix would take it, as a thin overlay
 * line. A path becomes a temporary Bezier curve, the points of its strokes are mapped first by the
 * matrix and then into client pixels, and cairo strokes the segments.
 */
#include "tools/transform/locked_paths_overlay.h"

#include "canvas/CairoCanvas.h"
#include "canvas/DrawCore.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "pixel/matrix3.h"
#include "tools/tool_view.h"

namespace {
// One stroke as cubic segments (anchor, control, control, anchor ...), in client pixels.
void AddStrokeToPath(cairo_t* cr, ToolView* view, const Matrix3* matrix, BezierPoint* first,
                     int limit)
{
    // ImageToClient yields whole pixels, so a shared anchor lands on the same pixel for both
    // segments that meet there.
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
    // The limit stops the walk on a chain that neither ends nor comes back to its first point; an
    // incomplete last segment is left out.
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
        // Cairo keeps its current path between calls, so what was there must go before this path's
        // strokes are added.
        cairo_new_path(cr);
        for (BezierPoint* stroke = curve->points; stroke; stroke = bezier_stroke_next(stroke))
            AddStrokeToPath(cr, view, matrix, stroke, curve->count);
        canvas_set_line_width(core->gc, 1);
        canvas_stroke(core->gc);
        bezier_curve_free(curve);
    }
}
