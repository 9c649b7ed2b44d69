#pragma once
// Editing a curve's points the way the path tool's clicks do: hitting, picking and deleting
// points, removing strokes, splitting segments and starting further strokes.

#include "document/paths/bezier_curve.h"

// Whether (x, y) lies in the point's box of `tolerance` pixels, the bounds truncated.
bool bezier_point_hit(const BezierPoint* point, int x, int y, int tolerance);

// The first point hit, stroke by stroke. Picking makes it the current anchor or control;
// `deleting` removes it with its anchor's controls instead, or its whole stroke when `shift`
// is held or the stroke has at most 7 points. False when no point is hit.
bool bezier_curve_pick_point(BezierCurve* curve, int x, int y, int tolerance, bool deleting,
                             bool shift);
// Takes the stroke starting at `first` out of the curve. A curve left empty is reset; one
// whose open stroke went is closed and editing.
void bezier_curve_remove_stroke(BezierCurve* curve, BezierPoint* first);
// Splits the first segment passing within `tolerance` of (x, y) at that place, keeping its
// shape; the new anchor becomes current. False when no segment passes there.
bool bezier_curve_split_at(BezierCurve* curve, int x, int y, int tolerance);
// On a closed curve: an open stroke starting at (x, y).
void bezier_curve_new_stroke(BezierCurve* curve, int x, int y);

// Calls `visit` with every point of the curve in walking order: `count` steps from the first
// point, each to the next stroke where a stroke ends, else along next.
template <class Visit> void bezier_curve_walk(const BezierCurve* curve, Visit visit)
{
    BezierPoint* point = curve->points;
    for (int i = 0; i < curve->count && point; ++i) {
        BezierPoint* following = point->next_stroke ? point->next_stroke : point->next;
        visit(point);
        point = following;
    }
}
