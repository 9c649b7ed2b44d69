/*
 * Turns a list of clicked points into line segments by halving their Bezier curve again and again.
 * Drawing on the view and flattening for paint share one route: the points become doubles, the
 * segment buffer is emptied, and the subdivision refills it from the start of the curve to its
 * end. That buffer is common to all curves, so a pointer handed out by flattening or by the getter
 * lasts only until the next redraw, flatten or reset. A record owns its points and shares its
 * overlay with the window that hosts it.
 */
#include "tools/draw_curve.h"

#include "canvas/OverlayHost.h"
#include "canvas/ViewOverlay.h"
#include "tools/tool_view.h"

namespace {

std::vector<double> g_segments;

OverlayHost* overlay_host(HWND window)
{
    // The handle is tested first because the cast reads the object behind it.
    return IsWindow(window) ? dynamic_cast<OverlayHost*>(window) : nullptr;
}

std::vector<double> as_doubles(const std::vector<POINT>& points)
{
    std::vector<double> values;
    values.reserve(points.size() * 2);
    for (const POINT& p : points) {
        values.push_back(p.x);
        values.push_back(p.y);
    }
    return values;
}

void subdivide_points(const DrawCurveRecord* record, int depth)
{
    const std::vector<double> values = as_doubles(record->points);
    curve_segments_reset();
    bezier_subdivide(values.data(), static_cast<int>(record->points.size()), 0.5, depth);
}

} // namespace

DrawCurveRecord* draw_curve_new(int x, int y, ToolView* view)
{
    auto* record = new DrawCurveRecord;
    record->points.push_back(POINT{x, y});
    record->view = view;
    record->overlay = std::make_shared<ViewOverlay>();
    record->window = view->OverlayWindow();
    if (OverlayHost* host = overlay_host(record->window))
        host->AttachOverlay(record->overlay);
    return record;
}

void draw_curve_free(DrawCurveRecord* record)
{
    if (!record)
        return;
    // The host is looked up again rather than remembered, since the window may have gone since the
    // curve was started.
    record->overlay->Clear();
    if (OverlayHost* host = overlay_host(record->window))
        host->DetachOverlay(record->overlay);
    delete record;
}

void draw_curve_insert_point(DrawCurveRecord* record, int x, int y, int position)
{
    std::vector<POINT>& points = record->points;
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // points, position 1 inserts after the first and position 3 appends.
    const bool append = position < 0 || static_cast<std::size_t>(position) >= points.size();
    points.insert(append ? points.end() : points.begin() + position, POINT{x, y});
}

void draw_curve_redraw(DrawCurveRecord* record)
{
    subdivide_points(record, DRAW_CURVE_SCREEN_DEPTH);
    draw_curve_draw_segments(record);
}

void draw_curve_draw_segments(DrawCurveRecord* record)
{
    CDibImage* image = record->view->GetActiveImage();
    // Written as i + 3 < size so that an empty buffer does not wrap around below zero.
    for (std::size_t i = 0; i + 3 < g_segments.size(); i += 4) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        record->view->ImageToClient(g_segments[i], g_segments[i + 1], &x1, &y1, image);
        record->view->ImageToClient(g_segments[i + 2], g_segments[i + 3], &x2, &y2, image);
        record->overlay->DrawLine(x1, y1, x2, y2);
    }
}

const double* draw_curve_flatten(DrawCurveRecord* record, int* count)
{
    // Halving the number of doubles gives points, not segments: three joined segments are 12
    // doubles and 6 points, the inner ones doubled. A single clicked point gives a count of 0.
    subdivide_points(record, DRAW_CURVE_PAINT_DEPTH);
    *count = static_cast<int>(g_segments.size() / 2);
    return g_segments.data();
}

void bezier_subdivide(const double* points, int count, double t, int depth)
{
    if (count < 1)
        return;
    if (depth == 0) {
        // A leaf emits its whole control polygon, not one chord, so four points at depth 3 give up
        // to 8 * 3 = 24 segments. Points 10.2 and 10.9 both truncate to 10 and add nothing if the
        // other coordinate agrees too.
        int lastX = static_cast<int>(points[0]), lastY = static_cast<int>(points[1]);
        for (int i = 1; i < count; ++i) {
            const int x = static_cast<int>(points[2 * i]), y = static_cast<int>(points[2 * i + 1]);
            if (x != lastX || y != lastY)
                curve_segments_append(lastX, lastY, x, y);
            lastX = x;
            lastY = y;
        }
        return;
    }
    // de Casteljau: the left half's points are the first of each round, the right half's
    // what remains after the last.
    std::vector<double> right(points, points + 2 * count);
    std::vector<double> left(2 * count);
    left[0] = points[0];
    left[1] = points[1];
    // With t 0.5 and x values 0, 10, 20, the first round leaves 5, 15, 20 and the second 10, 15,
    // 20. The left half collects 0, 5, 10 and the right half keeps 10, 15, 20, so the halves meet
    // at 10.
    for (int i = count - 1; i >= 1; --i) {
        for (int j = 0; j < i; ++j) {
            right[2 * j] = (1 - t) * right[2 * j] + t * right[2 * j + 2];
            right[2 * j + 1] = (1 - t) * right[2 * j + 1] + t * right[2 * j + 3];
        }
        left[2 * (count - i)] = right[0];
        left[2 * (count - i) + 1] = right[1];
    }
    // Left goes before right so that the segments land in the buffer in curve order, which the
    // flattened polyline relies on.
    bezier_subdivide(left.data(), count, t, depth - 1);
    bezier_subdivide(right.data(), count, t, depth - 1);
}

void curve_segments_reset()
{
    g_segments.clear();
}

void curve_segments_append(double x1, double y1, double x2, double y2)
{
    g_segments.insert(g_segments.end(), {x1, y1, x2, y2});
}

const double* curve_segments_get(int* count)
{
    *count = static_cast<int>(g_segments.size());
    return g_segments.data();
}

void curve_segments_free()
{
    // A reset only clears, which keeps the memory for the next curve; here its release is
    // requested as well.
    g_segments.clear();
    g_segments.shrink_to_fit();
}
