#pragma once
// Where a transformed image lands. Positions are canvas pixels (x right, y down) and name
// pixel corners: an image of width W at offset ox covers ox .. ox + W, right edge exclusive.
// The result of a transformation is sized by one of four bounds modes; the quarter-turn point
// mapping is the exact one the flips and turns use.

#include "platform/win_types.h"

struct Matrix3;

// What a caller's matrix means.
enum TransformDirection : int {
    TRANSFORM_FORWARD = 0, // source positions to result positions
    TRANSFORM_INVERSE = 1, // result positions back to source positions
};

// How big the result of a transformation is.
enum TransformBoundsMode : int {
    BOUNDS_ENCLOSE = 0,         // the integer rectangle around the transformed source
    BOUNDS_KEEP = 1,            // the source rectangle itself
    BOUNDS_INSCRIBE = 2,        // the largest axis-aligned rectangle inside it
    BOUNDS_INSCRIBE_ASPECT = 3, // the same with the source's width-to-height ratio
};

// The result rectangle (x2, y2 exclusive) of the source rectangle sx1, sy1 .. sx2, sy2 under
// the forward matrix. A corner sent to infinity or NaN keeps the source rectangle as it is; an
// empty result is widened to one pixel. FALSE (with the source rectangle written) when the
// transformed corners lie past the int range, which the transform refuses.
BOOL transform_result_bounds(const Matrix3* forward, int mode, int sx1, int sy1, int sx2, int sy2,
                             int* x1, int* y1, int* x2, int* y2);

// Floor of the smallest and ceiling of the largest coordinates of four corners (x, y pairs).
void bounds_enclose_quad(const double corners[8], int* x1, int* y1, int* x2, int* y2);
// The largest axis-aligned rectangle found inside the quadrilateral (corners in any order of
// going round); `aspect` 0 is free, else width / height. Falls back to the enclosing bounds
// when nothing fits.
void bounds_inscribe_quad(const double corners[8], double aspect, int* x1, int* y1, int* x2,
                          int* y2);

// The crossing of the line through (x1, y1), (x2, y2) with the line through (x3, y3), (x4, y4);
// FALSE when they are parallel.
BOOL line_intersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, double* x, double* y);
// The crossing of the line through the two points with the vertical (horizontal) line through
// (px, py); FALSE when parallel.
BOOL intersect_with_vertical(double x1, double y1, double x2, double y2, double px, double py,
                             double* x, double* y);
BOOL intersect_with_horizontal(double x1, double y1, double x2, double y2, double px, double py,
                               double* x, double* y);
// TRUE when the point lies inside the quadrilateral (vertices in order round it) or on its
// border.
BOOL point_in_quad(const double quad[8], double x, double y);
BOOL point_on_quad_border(const double quad[8], double x, double y);

// Quarter turns of a point about (cx, cy): kind 0 a quarter clockwise on screen, 1 a half, 2
// three quarters; each coordinate rounded half up. Other kinds leave the outputs alone.
void rotate_point_quarter(int x, int y, int kind, double cx, double cy, int* nx, int* ny);
// The centre of the rectangle x, y, w, h.
void transform_rect_center(int x, int y, int w, int h, double* cx, double* cy);
