#pragma once
// The draw curve tool's mouse steps on an image view: the first click starts a curve, moves
// drag its last point, clicks fix points, and the finish paints the curve as one "Draw
// Curve" step. One curve exists at a time, program-wide.

#include "platform/win_types.h"

class CImageObjectView;

// Starts a curve at the client point unless one exists.
void draw_curve_begin(POINT client, CImageObjectView* view);
// The last point follows the pointer (a one-point curve gets its second point).
void draw_curve_track(POINT client, CImageObjectView* view);
// Adds the point (finish 0), or paints and ends the curve (finish 1). Nothing while the
// curve has a single point.
void draw_curve_add_point(POINT client, int finish, CImageObjectView* view);
// A closing view drops the curve it shows.
void draw_curve_forget_view(CImageObjectView* view);
