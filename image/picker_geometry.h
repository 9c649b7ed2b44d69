#pragma once
// The plane geometry of the colour chooser's custom page: lines through two points in
// point-slope form, their crossings, points at a distance along a line or at an angle from
// a centre, and distances and angles between device points (y grows downwards).

#include "platform/win_types.h"

// The slope that stands for a vertical line.
inline constexpr double kVerticalSlope = 1000000.0;

struct PointSlopeLine {
    double x = 0.0;         // a point on the line
    double y = 0.0;
    double slope = 0.0;     // kVerticalSlope for a vertical line
    double intercept = 0.0; // y at x = 0; y itself for a vertical line
};

// (y2 - y1) / (x2 - x1); kVerticalSlope when x1 = x2.
double GetLineSlope(int x1, int y1, int x2, int y2);
// y - slope * x; y when the line is vertical.
double GetLineIntercept(const PointSlopeLine& line);
// Where the two lines cross, truncated towards zero; (0, 0) for parallel lines.
POINT IntersectLines(const PointSlopeLine& line1, const PointSlopeLine& line2);
// The point at `distance` from (x1, y1) on the line through both points: the candidate
// with the larger x (on a vertical line the upper one) unless it lies farther than `limit`
// from either given point, else the other candidate.
POINT PointOnLineAtDistance(int x1, int y1, int x2, int y2, int distance, int limit);
// The distance between the points, truncated to an int.
int PointDistance(int x1, int y1, int x2, int y2);
// The direction from (x2, y2) to (x1, y1) in radians, counter-clockwise on screen from the
// right: atan2(y2 - y1, x1 - x2); 0 for equal points.
double GetLineAngle(int x1, int y1, int x2, int y2);
// The point at radius value * 100 / 255 from (cx, cy) in the direction `angle` degrees,
// counter-clockwise on screen from the right.
POINT PointAtAngle(double angle, double value, int cx, int cy);
