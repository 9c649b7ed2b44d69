#pragma once
// The editable Bezier curve of the path tool, also made from stored paths to turn them into
// masks and strokes. Strokes have the point layout of stored paths: anchor, control, then
// control, anchor, control per further anchor, and one closing control on a closed stroke.
// Only the last stroke may be open; a closed stroke is a ring along next/prev.

#include "document/PathRecord.h"

class CChannel;
struct DrawCore;

// Curve states.
inline constexpr int BEZIER_STATE_START = 1;
inline constexpr int BEZIER_STATE_ADDING = 2;
inline constexpr int BEZIER_STATE_EDITING = 4;
inline constexpr int BEZIER_STATE_DRAGGING = 8; // or-ed in while the pointer drags

struct BezierPoint {
    int kind; // PATH_POINT_ANCHOR or PATH_POINT_CONTROL
    double x, y; // image pixels
    int sx, sy; // window pixels, refreshed before overlay drawing
    BezierPoint* next;
    BezierPoint* prev;
    BezierPoint* next_stroke; // on a stroke's last point: the first point of the next stroke
    int flag;
};

struct BezierCurve {
    int state = BEZIER_STATE_START;
    int mode = 0;
    int draw = 5;
    int closed = 0;
    DrawCore* core = nullptr; // the overlay drawer of the path tool's curve; not owned
    BezierPoint* points = nullptr; // first point of the first stroke
    BezierPoint* cur_anchor = nullptr;
    BezierPoint* cur_control = nullptr;
    BezierPoint* last = nullptr;
    int count = 0;
    CChannel* mask = nullptr; // made by the last conversion to a mask; owned
};

BezierCurve* bezier_curve_new();
// Frees every point and the mask; back to an empty curve in state 1 (the drawer stays).
void bezier_curve_reset(BezierCurve* curve);
void bezier_curve_free(BezierCurve* curve);
// Appends a point; kind 3 on a curve with points starts a further stroke.
void bezier_curve_add_point(BezierCurve* curve, int kind, double x, double y);
// Closes the stroke starting at `first` into a ring ending at the curve's last point.
void bezier_curve_close_stroke(BezierCurve* curve, BezierPoint* first);
// A curve of the path's points rounded to whole pixels, each stroke before the last a ring;
// `close` also closes an open last stroke. Null for a null path.
BezierCurve* bezier_curve_from_path(const PathRecord* path, bool close);
// The curve's points in walking order, each further stroke starting with kind 3; null for
// an empty curve.
PathPointList* path_points_from_bezier(const BezierCurve* curve);

// Strokes: the first point of the stroke after the one starting at `first`, or null.
BezierPoint* bezier_stroke_next(BezierPoint* first);
// Steps along next from the first point: n for an open stroke of n points, n - 1 closed.
int bezier_stroke_point_count(const BezierPoint* first);
