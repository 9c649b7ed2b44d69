#pragma once
// The painting tools' strokes without a pointer (outlines of selections, paths and shapes):
// a polyline walked on the headless paint core at the brush's spacing and pressure 0.5.

#include "platform/win_types.h"
#include "tools/paint_core.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;

// Paints `count` (x, y) image points with `dab` as the core's paint callback: one dab at the
// first point, then dabs along each segment. With `stopAtRepeat` a point equal to the one
// before ends the walk. The caller records undo. 0 when the stroke cannot start (no image,
// no points, no current brush or short memory), else 1.
BYTE paint_core_stroke_polyline(ToolView* view, CDibImage* image, int count, const double* points,
                                PaintCallback dab, bool stopAtRepeat = false);

// The pressure record of a stroke without a pen: nothing follows the pressure.
const PressureOptions* pressure_options_none();
