/*
 * Turns chains of four linked control points into whole-pixel points by forward differencing.
 * bezier_curve_trace walks the traced strokes, splits each into segments and has every segment
 * stepped and sent on in batches. The stepper reads the control points once, when it is built;
 * after that each step needs only additions.
 */
#include "document/paths/bezier_trace.h"

#include <cmath>
#include <vector>

#include "document/paths/bezier_curve.h"

namespace {
void PointIn(const BezierPoint* point, int space, double* x, double* y)
{
    if (space == BEZIER_SPACE_WINDOW) {
        *x = point->sx;
        *y = point->sy;
    } else {
        const double scale = space == BEZIER_SPACE_IMAGE_X3 ? 3.0 : 1.0;
        *x = point->x * scale;
        *y = point->y * scale;
    }
}

BezierSegmentStepper::Axis AxisDifferences(const double g[4], double d)
{
    // The Bezier basis turns the control values into the cubic's coefficients a t^3 + ...
    const double a = -g[0] + 3 * g[1] - 3 * g[2] + g[3];
    const double b = 3 * g[0] - 6 * g[1] + 3 * g[2];
    const double c = -3 * g[0] + 3 * g[1];
    const double d2 = d * d, d3 = d2 * d;
    // These are the differences at t = 0 for a step of d. With g = 0, 0, 0, 8 and d = 0.5, a is 8
    // and b and c are 0, giving first 1, second 6 and third 6; two calls of Next then yield 1 and
    // 8, the cubic's values at t = 0.5 and t = 1.
    return {g[0], a * d3 + b * d2 + c * d, 6 * a * d3 + 2 * b * d2, 6 * a * d3};
}
} // namespace

BezierSegmentStepper::BezierSegmentStepper(const BezierPoint* first, int subdivisions, int space)
{
    double gx[4], gy[4];
    const BezierPoint* point = first;
    for (int i = 0; i < 4; ++i, point = point->next)
        PointIn(point, space, &gx[i], &gy[i]);
    const double step = 1.0 / subdivisions;
    m_x = AxisDifferences(gx, step);
    m_y = AxisDifferences(gy, step);
}

void bezier_segment_trace(const BezierPoint* first, int subdivisions, int space,
                          const BezierBatchFn& batch)
{
    BezierSegmentStepper stepper(first, subdivisions, space);
    std::vector<BezierTracePoint> points;
    points.reserve(BEZIER_TRACE_BATCH);
    BezierTracePoint last = stepper.Start();
    points.push_back(last);
    for (int i = 0; i < subdivisions; ++i) {
        const BezierTracePoint next = stepper.Next();
        // Small steps can round to the same pixel; only a change is kept.
        if (next.x == last.x && next.y == last.y)
            continue;
        if (points.size() == BEZIER_TRACE_BATCH) {
            batch(points.data(), BEZIER_TRACE_BATCH);
            points.clear();
        }
        points.push_back(next);
        last = next;
    }
    if (!points.empty())
        batch(points.data(), static_cast<int>(points.size()));
}

void bezier_stroke_for_each_segment(BezierPoint* first,
                                    const std::function<void(BezierPoint*)>& segment)
{
    BezierPoint* anchor = first;
    // Each segment ends on the next one's anchor, so an open stroke of seven points gives two
    // segments; fewer than three points left over are ignored.
    while (anchor && anchor->next && anchor->next->next && anchor->next->next->next) {
        segment(anchor);
        anchor = anchor->next->next->next;
        // A closed stroke links back to its first point, and without this test the walk would not
        // end.
        if (anchor == first)
            break;
    }
}

void bezier_curve_for_each_traced_stroke(const BezierCurve* curve,
                                         const std::function<void(BezierPoint*)>& stroke)
{
    if (curve->count < 4)
        return;
    for (BezierPoint* first = curve->points; first; first = bezier_stroke_next(first))
        if (bezier_stroke_point_count(first) > 3)
            stroke(first);
}

int bezier_curve_trace(const BezierCurve* curve, int space, const BezierBatchFn& batch,
                       const std::function<void()>& strokeStart)
{
    int strokes = 0;
    bezier_curve_for_each_traced_stroke(curve, [&](BezierPoint* first) {
        ++strokes;
        if (strokeStart)
            strokeStart();
        bezier_stroke_for_each_segment(first, [&](BezierPoint* segment) {
            bezier_segment_trace(segment, 1000, space, batch);
        });
    });
    return strokes;
}
