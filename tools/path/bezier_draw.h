#pragma once
// The path tool's overlay: the curve and its handles on the view, in inverting ink through
// the curve's drawer, covering what the curve's `draw` bits ask for.

struct BezierCurve;
class ToolView;

// What `draw` may ask for.
inline constexpr int BEZIER_DRAW_ALL = 1;          // every segment and every anchor
inline constexpr int BEZIER_DRAW_AROUND = 2;       // the segments next to the current anchor
inline constexpr int BEZIER_DRAW_HANDLES = 4;      // the current anchor's handles
inline constexpr int BEZIER_DRAW_DEFAULT = BEZIER_DRAW_ALL | BEZIER_DRAW_HANDLES;

// Draws what `draw` asks for on the curve's drawer and sets `draw` back to 5; 0 when `draw`
// was 0 and nothing was drawn. The points' window positions are refreshed from the view.
int bezier_curve_draw(ToolView* view, BezierCurve* curve);
