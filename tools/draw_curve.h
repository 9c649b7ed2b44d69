#pragma once
// The draw curve tool's curve: the clicked points are the control points of one Bezier curve
// of any degree. On the view it shows as straight pieces of a coarse subdivision in inverting
// ink; painted, it is the polyline of a finer subdivision.

#include <memory>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class ToolView;
class ViewOverlay;

struct DrawCurveRecord {
    std::vector<POINT> points; // image coordinates of the view's active image
    ToolView* view = nullptr;
    // The curve's lines on the view; drawing the same lines again takes them off.
    std::shared_ptr<ViewOverlay> overlay;
    HWND window = nullptr; // the window showing the overlay
};

// Subdivision depths: 8 pieces on the view, 32 painted.
inline constexpr int DRAW_CURVE_SCREEN_DEPTH = 3;
inline constexpr int DRAW_CURVE_PAINT_DEPTH = 5;

// A curve of one point with its overlay on the view's window.
DrawCurveRecord* draw_curve_new(int x, int y, ToolView* view);
// Takes the curve's lines off the view and frees the record; null is ignored.
void draw_curve_free(DrawCurveRecord* record);
// Inserts a point before `position`; -1 (or a position past the end) appends it.
void draw_curve_insert_point(DrawCurveRecord* record, int x, int y, int position);
// Draws the curve on the view in inverting ink: a second call takes it off.
void draw_curve_redraw(DrawCurveRecord* record);
// Draws the segment buffer's lines, mapped to client coordinates.
void draw_curve_draw_segments(DrawCurveRecord* record);
// The painted polyline (x, y pairs, `*count` points): each segment's start and end in turn,
// read from the segment buffer, valid until it changes.
const double* draw_curve_flatten(DrawCurveRecord* record, int* count);

// de Casteljau at `t`, `depth` times; at depth 0 appends the segments between consecutive
// points (truncated to int) that differ to the segment buffer. `points` holds `count`
// (x, y) pairs.
void bezier_subdivide(const double* points, int count, double t, int depth);

// The segment buffer: four doubles (x1, y1, x2, y2) per segment, kept for the run.
void curve_segments_reset();
void curve_segments_append(double x1, double y1, double x2, double y2);
// The doubles written so far and their number.
const double* curve_segments_get(int* count);
void curve_segments_free();
