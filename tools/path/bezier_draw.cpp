/*
 * Draws a path's curve and handles over the view. bezier_curve_draw takes the request from the
 * curve's `draw` bits, refreshes the window positions of its points and then traces the whole
 * curve or just the segments beside the current anchor, with the handles last. Segments and
 * handles both depend on those refreshed positions, so the refresh must come first.
 */
#include "tools/path/bezier_draw.h"

#include <cmath>
#include <vector>

#include <cairo.h>

#include "canvas/CairoCanvas.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/paths/bezier_trace.h"
#include "tools/path/bezier_edit.h"
#include "tools/tool_view.h"

namespace {

constexpr int kHandleRadius = 6;
constexpr int kWindowSubdivisions = 1000;

// One batch of evaluated points as a polyline.
BezierBatchFn PolylineDrawer(ViewOverlay& dc)
{
    // The returned function holds `dc` by reference and must not outlive it.
    return [&dc](const BezierTracePoint* points, int count) {
        std::vector<POINT> line(count);
        for (int i = 0; i < count; ++i)
            line[i] = POINT{points[i].x, points[i].y};
        dc.DrawPolyline(line);
    };
}

void DrawSegment(ViewOverlay& dc, const BezierPoint* first)
{
    bezier_segment_trace(first, kWindowSubdivisions, BEZIER_SPACE_WINDOW, PolylineDrawer(dc));
}

void DrawFilledDot(DrawCore* core, const BezierPoint* point)
{
    cairo_t* cr = core->gc->context;
    // Without a fresh path, cairo_arc would join the dot to any current point with a line.
    cairo_new_path(cr);
    cairo_arc(cr, point->sx, point->sy, kHandleRadius, 0, 2 * M_PI);
    canvas_fill(core->gc);
}

void DrawBox(ViewOverlay& dc, const BezierPoint* point, bool circle)
{
    const int l = point->sx - kHandleRadius, t = point->sy - kHandleRadius;
    const int r = point->sx + kHandleRadius, b = point->sy + kHandleRadius;
    if (circle)
        dc.DrawEllipse(l, t, r, b);
    else
        dc.DrawRectangle(l, t, r, b);
}

// The current anchor with its controls and the lines to them; the other anchors filled, all
// of them or only those flagged for it (whose flag is then cleared).
void DrawHandles(DrawCore* core, BezierCurve* curve, bool all)
{
    ViewOverlay& dc = *core->dc;
    int index = 0;
    bezier_curve_walk(curve, [&](BezierPoint* point) {
        // Anchors sit at walk positions 0, 3, 6 and so on. The count runs on across strokes, so
        // each stroke before another must hold a multiple of three points.
        if (index++ % 3 != 0)
            return;
        if (point == curve->cur_anchor) {
            DrawBox(dc, point, true);
            // The first anchor of an open stroke has no control before it, hence the null test.
            for (const BezierPoint* control : {point->next, point->prev}) {
                if (!control)
                    continue;
                DrawBox(dc, control, false);
                dc.DrawLine(point->sx, point->sy, control->sx, control->sy);
            }
        }
        if (all ? point != curve->cur_anchor : point->flag == 1)
            DrawFilledDot(core, point);
        if (!all)
            point->flag = 0;
    });
}

// The segments that end and start at the current anchor.
void DrawAroundCurrent(ViewOverlay& dc, const BezierCurve* curve)
{
    const BezierPoint* anchor = curve->cur_anchor;
    if (!anchor)
        return;
    // Three links back from an anchor lie two controls and then the previous anchor; an open
    // stroke's first anchor gets null.
    const BezierPoint* back = anchor->prev && anchor->prev->prev ? anchor->prev->prev->prev
                                                                 : nullptr;
    if (back)
        DrawSegment(dc, back);
    // In a closed stroke with a single anchor both segments are the same one, and drawing it twice
    // in inverting ink would erase it.
    if (back != anchor && anchor->next && anchor->next->next && anchor->next->next->next)
        DrawSegment(dc, anchor);
}

} // namespace

int bezier_curve_draw(ToolView* view, BezierCurve* curve)
{
    const int draw = curve->draw;
    // Reset before the early return, so a request is used up even when there is no drawer.
    curve->draw = BEZIER_DRAW_DEFAULT;
    if (draw == 0 || !curve->core || !curve->core->dc)
        return 0;
    bezier_curve_walk(curve, [view](BezierPoint* point) {
        view->ImageToClient(point->x, point->y, &point->sx, &point->sy, nullptr);
    });
    ViewOverlay& dc = *curve->core->dc;
    // The widest request wins: the default of 5 has the handles bit too, but takes this branch,
    // which draws them anyway.
    if (draw & BEZIER_DRAW_ALL) {
        bezier_curve_trace(curve, BEZIER_SPACE_WINDOW, PolylineDrawer(dc));
        DrawHandles(curve->core, curve, true);
    } else if (draw & BEZIER_DRAW_AROUND) {
        DrawAroundCurrent(dc, curve);
        DrawHandles(curve->core, curve, false);
    } else if (draw & BEZIER_DRAW_HANDLES) {
        DrawHandles(curve->core, curve, false);
    }
    return 1;
}
