#pragma once
// Cubic Bezier curves in double precision: rounding to device points, subdivision, the
// flattened length and the parameter at which an arc length is used up (the dashed-line
// drawer measures its dashes with it), and the Bezier outline of an ellipse.

#include "platform/win_types.h"

struct DoublePoint {
    double x = 0.0;
    double y = 0.0;

    void Set(double newX, double newY)
    {
        x = newX;
        y = newY;
    }
    static DoublePoint FromPoint(POINT point);
    // Rounds by adding 0.5 and truncating towards zero.
    POINT ToPoint() const;
    DoublePoint Add(const DoublePoint& other) const;
    DoublePoint Scale(double factor) const;
    double DistanceSquared(const DoublePoint& other) const;
    double Distance(const DoublePoint& other) const;
};

class CubicSegment {
public:
    DoublePoint p0; // start
    DoublePoint p1; // first control point
    DoublePoint p2; // second control point
    DoublePoint p3; // end

    // The four points rounded to device points.
    void GetPoints(POINT out[4]) const;
    // De Casteljau split at t = 0.5.
    void SplitHalf(CubicSegment& left, CubicSegment& right) const;
    // Writes the part [0, t] into `first` and keeps the part [t, 1] in this curve.
    void SplitAt(double t, CubicSegment& first);
    // The flattened length: the control polygon once it lies within `tolerance` of the
    // chord, else the sum of both halves.
    double Length(double tolerance) const;
    // The parameter at which `remaining` pixels of arc are used up from the start; the
    // pixels consumed are taken off `remaining` (never below 0). Short remainders (under 3)
    // are measured from the rounded start point, where the last dash ended on screen.
    double SplitAtLength(unsigned& remaining) const;

    // The state of one arc-length search, shared by all levels of its subdivision.
    struct LengthSearch {
        double target = 0.0;      // length still sought; 0 once found
        double accumulated = 0.0; // length of the pieces taken so far
        double parameter = 0.0;   // parameter at the end of the pieces taken
        int depth = 0;            // subdivision depth of the piece being looked at
    };
    // Takes whole flat pieces from the start until their length reaches the target.
    void FindLengthParameter(LengthSearch& search) const;

private:
    double LengthAtDepth(double tolerance, int depth) const;
    double ControlPolygonLength() const;
    double ChordLength() const { return p0.Distance(p3); }
};

// The 13 points (a start point and four segments of three) of four cubic segments that
// approximate the ellipse inscribed in `rect`, counter-clockwise on screen from its left end.
void EllipseToBezier(const RECT& rect, POINT out[13]);
