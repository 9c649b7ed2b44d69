#pragma once
// Arrows drawn with the shapes' line painter: a shaft from tail to tip and a head of two
// wings, filled when "arrow"/"full head" is on; "double heads" puts one at the tail too.

#include "platform/win_types.h"

class CDibImage;
class ToolView;

// The points of one head: the wing ends and where the back of a filled head meets the shaft.
struct ArrowHead {
    double ax, ay; // wing ends
    double bx, by;
    double nx, ny; // notch
};

// The head at tip (tx, ty) of a shaft from (sx, sy): wings `wingLength` pixels long at
// `wingAngle` radians from the shaft, the notch `notchPercent` of the way from the tip to the
// middle of the wing ends.
ArrowHead arrow_head_geometry(double tx, double ty, double sx, double sy, double wingLength,
                              double wingAngle, double notchPercent);

// The arrow from points[0..1] (tail) to points[2..3] (tip) with the "arrow" settings; 1.
BYTE arrow_draw(ToolView* view, CDibImage* image, int count, const double* points);
// With the settings given: wing length in percent of the arrow's length, angle in degrees.
void arrow_draw_line(ToolView* view, CDibImage* image, const double* points, double wingLength,
                     double wingAngle, int fullHead, int notch, int doubleHeads, int pushUndo);
// The shaft and one head at the tip; a full head is filled with the foreground colour through
// a temporary selection, the document's own selection restored afterwards.
void arrow_draw_head(double tx, double ty, double sx, double sy, double wingLength,
                     double wingAngle, ToolView* view, CDibImage* image, int fullHead,
                     double notchPercent, int pushUndo);
