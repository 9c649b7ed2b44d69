/*
 * Computes where a transformed rectangle lands and supplies the plane geometry around it. The
 * bounds calculation maps the four corners, removes rounding noise, checks that they fit an int
 * and passes them to the routine for the chosen mode. The other functions intersect lines, test
 * points against a quadrilateral and turn points by quarters. They share no state and hand their
 * results back through pointers or the return value.
 */
#include "document/transform/transform_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "pixel/matrix3.h"

namespace {

// Converting a double outside the int range is undefined, so this is asked first. NaN fails both
// comparisons and is refused too.
bool fits_int(double v)
{
    return v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX);
}

// The four integer bounds of a rectangle computed in doubles, when each fits an int.
bool store_bounds(double l, double t, double r, double b, int* x1, int* y1, int* x2, int* y2)
{
    if (!fits_int(l) || !fits_int(t) || !fits_int(r) || !fits_int(b))
        return false;
    *x1 = static_cast<int>(l);
    *y1 = static_cast<int>(t);
    *x2 = static_cast<int>(r);
    *y2 = static_cast<int>(b);
    return true;
}

} // namespace

// The outputs start as the source rectangle, and that is what the caller gets with TRUE for
// BOUNDS_KEEP, an unknown mode or a corner that is not finite. FALSE means that the result does
// not fit an int.
BOOL transform_result_bounds(const Matrix3* forward, int mode, int sx1, int sy1, int sx2, int sy2,
                             int* x1, int* y1, int* x2, int* y2)
{
    *x1 = sx1;
    *y1 = sy1;
    *x2 = sx2;
    *y2 = sy2;
    if (mode == BOUNDS_KEEP)
        return TRUE;

    // Corners are stored row by row: top left, top right, bottom left, bottom right. point_in_quad
    // and point_on_quad_border expect them in order round the outline instead.
    double c[8];
    matrix3_transform_point(forward, sx1, sy1, &c[0], &c[1]);
    matrix3_transform_point(forward, sx2, sy1, &c[2], &c[3]);
    matrix3_transform_point(forward, sx1, sy2, &c[4], &c[5]);
    matrix3_transform_point(forward, sx2, sy2, &c[6], &c[7]);
    for (double& v : c) {
        if (!std::isfinite(v))
            return TRUE;
        // Turns by exact angles leave rounding noise (sin π is not 0); a corner that noise
        // moved off a whole pixel would widen the result by one.
        if (std::fabs(v - std::nearbyint(v)) < 1e-9)
            v = std::nearbyint(v);
    }
    // Floor and ceiling are tested because the bounds are rounded outwards: 2147483647.5 would
    // round up past INT_MAX.
    for (double v : c)
        if (!fits_int(std::floor(v)) || !fits_int(std::ceil(v)))
            return FALSE;

    switch (mode) {
    case BOUNDS_ENCLOSE:
        bounds_enclose_quad(c, x1, y1, x2, y2);
        break;
    case BOUNDS_INSCRIBE:
        bounds_inscribe_quad(c, 0, x1, y1, x2, y2);
        break;
    case BOUNDS_INSCRIBE_ASPECT:
        // The ratio is width over height, so a 200 by 100 source passes 2.0. The plain inscribed
        // mode passes 0 in its place.
        bounds_inscribe_quad(c, static_cast<double>(sx2 - sx1) / (sy2 - sy1), x1, y1, x2, y2);
        break;
    default:
        return TRUE;
    }
    // A result without width gets one pixel: corners all at x = 5 give 5 to 5, widened to 5 to 6.
    // At INT_MAX the addition would overflow, so that is refused.
    if (*x2 == *x1) {
        if (*x1 == INT_MAX)
            return FALSE;
        *x2 = *x1 + 1;
    }
    if (*y2 == *y1) {
        if (*y1 == INT_MAX)
            return FALSE;
        *y2 = *y1 + 1;
    }
    return TRUE;
}

// Rounds the smallest coordinates down and the largest up: x from 0.2 to 9.1 gives 0 to 10.
void bounds_enclose_quad(const double c[8], int* x1, int* y1, int* x2, int* y2)
{
    double minX = c[0], maxX = c[0], minY = c[1], maxY = c[1];
    for (int i = 2; i < 8; i += 2) {
        minX = std::min(minX, c[i]);
        maxX = std::max(maxX, c[i]);
        minY = std::min(minY, c[i + 1]);
        maxY = std::max(maxY, c[i + 1]);
    }
    // The caller has checked that the corners fit; this keeps a stray call defined.
    if (!store_bounds(std::floor(minX), std::floor(minY), std::ceil(maxX), std::ceil(maxY), x1,
                      y1, x2, y2))
        *x1 = *y1 = *x2 = *y2 = 0;
}

// Solves a*x + d*y = e and c*x + b*y = f by determinants, for endless lines and not just the
// segments between the points. (0,0)-(2,2) and (0,2)-(2,0) give den = -8 and the point (1,1).
// Parallel lines or a line given by two equal points make den 0, and the outputs stay unset.
BOOL line_intersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, double* x, double* y)
{
    const double a = y2 - y1, b = x3 - x4, c = y4 - y3, d = x1 - x2;
    const double den = a * b - c * d;
    if (den == 0)
        return FALSE;
    const double e = a * x1 + d * y1;
    const double f = c * x3 + b * y3;
    *x = (b * e - d * f) / den;
    *y = (a * f - c * e) / den;
    return TRUE;
}

BOOL intersect_with_vertical(double x1, double y1, double x2, double y2, double px, double py,
                             double* x, double* y)
{
    return line_intersection(x1, y1, x2, y2, px, py, px, py + 1, x, y);
}

BOOL intersect_with_horizontal(double x1, double y1, double x2, double y2, double px, double py,
                               double* x, double* y)
{
    return line_intersection(x1, y1, x2, y2, px, py, px + 1, py, x, y);
}

BOOL point_on_quad_border(const double q[8], double x, double y)
{
    for (int i = 0; i < 4; ++i) {
        const double x1 = q[2 * i], y1 = q[2 * i + 1];
        const double x2 = q[(2 * i + 2) % 8], y2 = q[(2 * i + 3) % 8];
        // Zero when the point lies on the edge's line. The value grows with the edge's length, so
        // the tolerance is not a distance. The range tests after it keep the point between the two
        // corners.
        const double side = (y2 - y1) * x1 + (x1 - x2) * y1 - ((y2 - y1) * x + (x1 - x2) * y);
        if (std::fabs(side) < 1e-8 && x >= std::min(x1, x2) && x <= std::max(x1, x2) &&
            y >= std::min(y1, y2) && y <= std::max(y1, y2))
            return TRUE;
    }
    return FALSE;
}

// The border is tested first because the ray count alone would treat points on different edges
// differently.
BOOL point_in_quad(const double q[8], double x, double y)
{
    if (point_on_quad_border(q, x, y))
        return TRUE;
    // Even-odd count of the edges a ray to the right crosses.
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        const double x1 = q[(2 * i + 6) % 8], y1 = q[(2 * i + 7) % 8];
        const double x2 = q[2 * i], y2 = q[2 * i + 1];
        // The lower y is excluded and the higher included, so a corner shared by two edges that
        // continue in the same direction counts once. In a square from 0 to 10 the point (5,5)
        // crosses only the right edge and is inside.
        if (y > std::min(y1, y2) && y <= std::max(y1, y2) && x <= std::max(x1, x2) && y1 != y2 &&
            (x1 == x2 || x <= x1 + (y - y1) * (x2 - x1) / (y2 - y1)))
            inside = !inside;
    }
    return inside;
}

// Turns about the centre by a quarter (0), a half (1) or a quarter the other way (2). With centre
// (5,5), the point (8,5) goes to (5,8), (2,5) or (5,2). Halves round up, -2.5 to -2, and another
// kind leaves the outputs unset.
void rotate_point_quarter(int x, int y, int kind, double cx, double cy, int* nx, int* ny)
{
    double rx, ry;
    switch (kind) {
    case 0:
        rx = cx + cy - y;
        ry = cy - cx + x;
        break;
    case 1:
        rx = 2 * cx - x;
        ry = 2 * cy - y;
        break;
    case 2:
        rx = cx - cy + y;
        ry = cx + cy - x;
        break;
    default:
        return;
    }
    *nx = static_cast<int>(std::floor(rx + 0.5));
    *ny = static_cast<int>(std::floor(ry + 0.5));
}

// Dividing by 2.0 keeps the half of an odd size: x = 10 and w = 5 give 12.5.
void transform_rect_center(int x, int y, int w, int h, double* cx, double* cy)
{
    *cx = x + w / 2.0;
    *cy = y + h / 2.0;
}
