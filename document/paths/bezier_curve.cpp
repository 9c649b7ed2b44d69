/*
 * Builds, walks, converts and frees curves made of linked points. Points of one stroke are joined
 * by next and prev, while next_stroke leads from a stroke's last point to the first point of the
 * following stroke. A stored path is appended point by point, each earlier stroke being made a
 * ring before the next one begins. Walks along a stroke end at null or on return to its first
 * point, so open strokes and rings share the same loops.
 */
#include "document/paths/bezier_curve.h"

#include <cmath>

#include "document/Channel.h"

namespace {
BezierPoint* NewPoint(int kind, double x, double y)
{
    return new BezierPoint{kind, x, y, 0, 0, nullptr, nullptr, nullptr, 0};
}

} // namespace

// The curve must have a last point, and it must belong to this stroke, so call this before a
// further stroke is appended.
void bezier_curve_close_stroke(BezierCurve* curve, BezierPoint* first)
{
    curve->last->next = first;
    first->prev = curve->last;
}

BezierCurve* bezier_curve_new()
{
    return new BezierCurve;
}

void bezier_curve_reset(BezierCurve* curve)
{
    for (BezierPoint* first = curve->points; first;) {
        // Looked up before the stroke's points are deleted, because the link to the next stroke
        // sits on one of them.
        BezierPoint* following = bezier_stroke_next(first);
        BezierPoint* point = first;
        do {
            BezierPoint* next = point->next;
            delete point;
            point = next;
        } while (point && point != first);
        first = following;
    }
    delete curve->mask;
    // The assignment below returns every field to its default, so the drawer pointer has to be
    // carried across it.
    DrawCore* core = curve->core;
    *curve = BezierCurve{};
    curve->core = core;
}

void bezier_curve_free(BezierCurve* curve)
{
    if (!curve)
        return;
    bezier_curve_reset(curve);
    delete curve;
}

void bezier_curve_add_point(BezierCurve* curve, int kind, double x, double y)
{
    // A stroke start is stored as a plain anchor; the next_stroke link alone marks where a further
    // stroke begins.
    BezierPoint* point = NewPoint(kind == PATH_POINT_CONTROL ? PATH_POINT_CONTROL : PATH_POINT_ANCHOR,
                                  x, y);
    if (kind == PATH_POINT_STROKE_START && curve->last) {
        // The old stroke's next is left alone, so a ring stays a ring, and the new point's prev
        // stays null.
        curve->last->next_stroke = point;
        curve->last = point;
        curve->cur_anchor = point;
    } else {
        if (curve->last) {
            curve->last->next = point;
            point->prev = curve->last;
        } else {
            curve->points = point;
        }
        curve->last = point;
        if (point->kind == PATH_POINT_ANCHOR)
            curve->cur_anchor = point;
        else
            curve->cur_control = point;
    }
    ++curve->count;
}

BezierCurve* bezier_curve_from_path(const PathRecord* path, bool close)
{
    if (!path)
        return nullptr;
    BezierCurve* curve = bezier_curve_new();
    curve->closed = path->closed;
    curve->state = path->state;
    BezierPoint* strokeStart = nullptr;
    if (path->points) {
        for (POSITION pos = path->points->GetHeadPosition(); pos;) {
            const PathPoint* point = path->points->GetNext(pos);
            // The finished stroke is closed while curve->last is still its final point; adding the
            // new point first would tie the ring to the wrong stroke.
            if (point->kind == PATH_POINT_STROKE_START && curve->last) {
                bezier_curve_close_stroke(curve, strokeStart);
                curve->cur_anchor = curve->cur_control = nullptr;
            }
            // Halves round upward on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
            bezier_curve_add_point(curve, point->kind, std::floor(point->x + 0.5),
                                   std::floor(point->y + 0.5));
            if (!strokeStart || point->kind == PATH_POINT_STROKE_START)
                strokeStart = curve->last;
        }
    }
    // A path marked closed but holding no points must not yield a closed curve, since there is no
    // ring to walk.
    if (!curve->last) {
        curve->closed = 0;
        return curve;
    }
    if (path->closed) {
        bezier_curve_close_stroke(curve, strokeStart);
        curve->cur_anchor = curve->points;
        // The closing control lies on the start anchor itself. An open stroke of two anchors has 5
        // points, and this sixth completes the layout of a closed one.
        curve->cur_control = curve->points->next;
    } else if (close && strokeStart->kind == PATH_POINT_ANCHOR) {
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, strokeStart->x, strokeStart->y);
        bezier_curve_close_stroke(curve, strokeStart);
        curve->cur_anchor = strokeStart;
        curve->cur_control = strokeStart->next;
        curve->closed = 1;
    }
    return curve;
}

PathPointList* path_points_from_bezier(const BezierCurve* curve)
{
    if (!curve->points)
        return nullptr;
    auto* points = new PathPointList;
    for (BezierPoint* first = curve->points; first; first = bezier_stroke_next(first)) {
        const BezierPoint* point = first;
        do {
            // Adding a point dropped the stroke-start kind, so it is restored here for each stroke
            // after the first.
            const int kind = point == first && first != curve->points ? PATH_POINT_STROKE_START
                                                                       : point->kind;
            points->AddTail(path_point_new(kind, point->x, point->y));
            point = point->next;
        } while (point && point != first);
    }
    return points;
}

BezierPoint* bezier_stroke_next(BezierPoint* first)
{
    BezierPoint* point = first;
    do {
        if (point->next_stroke)
            return point->next_stroke;
        point = point->next;
    } while (point && point != first);
    return nullptr;
}

int bezier_stroke_point_count(const BezierPoint* first)
{
    int count = 1;
    for (const BezierPoint* point = first->next; point && point != first; point = point->next)
        ++count;
    // A ring's closing control is left out: a ring of 6 points gives 5, the same as the open
    // stroke of 5 it was closed from.
    return first->prev && first->prev->next == first ? count - 1 : count;
}
