/*
 * Treats a cubic curve as a chain of nearly straight pieces, found by halving it down to a depth
 * limit, and takes each piece's control polygon as its length. Length adds up the whole chain,
 * while SplitAtLength walks it from the start through FindLengthParameter until the wanted pixels
 * are used up. The parameter returned can go to SplitAt, which cuts off that part and leaves the
 * rest in the curve. Ellipses become segments of the same kind, in integer points.
 */
#include "image/bezier_curve.h"

#include <cmath>

namespace {

// Halving deeper than this gives pieces far below a pixel on any image size; it bounds the
// work when the tolerance is too fine to be reached in floating point.
constexpr int kMaxDepth = 16;
constexpr double kLengthTolerance = 0.5;

DoublePoint Mid(const DoublePoint& a, const DoublePoint& b)
{
    return {0.5 * a.x + 0.5 * b.x, 0.5 * a.y + 0.5 * b.y};
}

} // namespace

DoublePoint DoublePoint::FromPoint(POINT point)
{
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

POINT DoublePoint::ToPoint() const
{
    return {static_cast<LONG>(x + 0.5), static_cast<LONG>(y + 0.5)};
}

DoublePoint DoublePoint::Add(const DoublePoint& other) const
{
    return {x + other.x, y + other.y};
}

DoublePoint DoublePoint::Scale(double factor) const
{
    return {x * factor, y * factor};
}

double DoublePoint::DistanceSquared(const DoublePoint& other) const
{
    const double dx = x - other.x;
    const double dy = y - other.y;
    return dx * dx + dy * dy;
}

double DoublePoint::Distance(const DoublePoint& other) const
{
    return std::sqrt(DistanceSquared(other));
}

void CubicSegment::GetPoints(POINT out[4]) const
{
    out[0] = p0.ToPoint();
    out[1] = p1.ToPoint();
    out[2] = p2.ToPoint();
    out[3] = p3.ToPoint();
}

void CubicSegment::SplitHalf(CubicSegment& left, CubicSegment& right) const
{
    const DoublePoint a = Mid(p0, p1);
    const DoublePoint b = Mid(p1, p2);
    const DoublePoint c = Mid(p2, p3);
    const DoublePoint ab = Mid(a, b);
    const DoublePoint bc = Mid(b, c);
    const DoublePoint middle = Mid(ab, bc);
    // Both halves share middle, so they join exactly. left must not be this curve, because p3 is
    // still read for right.
    left = {p0, a, ab, middle};
    right = {middle, bc, c, p3};
}

void CubicSegment::SplitAt(double t, CubicSegment& first)
{
    const double s = 1.0 - t;
    auto mix3 = [](const DoublePoint& a, double wa, const DoublePoint& b, double wb,
                   const DoublePoint& c, double wc) {
        return DoublePoint{wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y};
    };
    const DoublePoint split{s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x +
                                t * t * t * p3.x,
                            s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y +
                                t * t * t * p3.y};
    first.p0 = p0;
    first.p1 = {s * p0.x + t * p1.x, s * p0.y + t * p1.y};
    first.p2 = mix3(p0, s * s, p1, 2 * s * t, p2, t * t);
    first.p3 = split;
    // Both new control points are computed before p1 and p2 are overwritten, since each reads the
    // old values. first must be another object, as it is filled while this curve is still being
    // read.
    const DoublePoint newP1 = mix3(p1, s * s, p2, 2 * s * t, p3, t * t);
    const DoublePoint newP2{s * p2.x + t * p3.x, s * p2.y + t * p3.y};
    p0 = split;
    p1 = newP1;
    p2 = newP2;
}

double CubicSegment::ControlPolygonLength() const
{
    return p0.Distance(p1) + p1.Distance(p2) + p2.Distance(p3);
}

double CubicSegment::LengthAtDepth(double tolerance, int depth) const
{
    // The arc is no shorter than the chord and no longer than the control polygon, so their
    // difference bounds the error of a piece accepted as flat.
    const double polygon = ControlPolygonLength();
    // Coordinates that never flatten (infinite or not a number) are not halved.
    if (!(polygon - ChordLength() > tolerance) || depth >= kMaxDepth || !std::isfinite(polygon))
        return polygon;
    CubicSegment left;
    CubicSegment right;
    SplitHalf(left, right);
    return left.LengthAtDepth(tolerance, depth + 1) + right.LengthAtDepth(tolerance, depth + 1);
}

double CubicSegment::Length(double tolerance) const
{
    return LengthAtDepth(tolerance, 0);
}

void CubicSegment::FindLengthParameter(LengthSearch& search) const
{
    if (search.target == 0.0)
        return;
    const double polygon = ControlPolygonLength();
    const bool flat = polygon - ChordLength() <= kLengthTolerance;
    // A flat piece that would overshoot the target by more than half a pixel is halved too, which
    // narrows down the end point. At the depth limit a piece is taken regardless.
    if ((flat && search.accumulated + polygon <= search.target + kLengthTolerance) ||
        search.depth >= kMaxDepth || !std::isfinite(polygon)) {
        search.accumulated += polygon;
        // A piece at depth d covers 2^-d of the parameter range: one taken at depth 3 adds 0.125.
        search.parameter += std::ldexp(1.0, -search.depth);
        if (std::fabs(search.accumulated - search.target) <= kLengthTolerance)
            search.target = 0.0;
        return;
    }
    CubicSegment left;
    CubicSegment right;
    SplitHalf(left, right);
    ++search.depth;
    left.FindLengthParameter(search);
    if (search.target != 0.0)
        right.FindLengthParameter(search);
    // Restores the depth for the caller, whose right half must count with the same span as its
    // left.
    --search.depth;
}

double CubicSegment::SplitAtLength(unsigned& remaining) const
{
    // With p0 = (0.4, 0), p3 = (10, 0) and 2 pixels remaining, the correction is 9.6 - 10 = -0.4
    // and the target 1.6. Subtracting it again below turns the curve length back into pixels
    // counted from the rounded start.
    double correction = 0.0;
    if (remaining < 3) {
        const DoublePoint rounded = DoublePoint::FromPoint(p0.ToPoint());
        correction = p0.Distance(p3) - rounded.Distance(p3);
    }
    LengthSearch search;
    search.target = remaining + correction;
    FindLengthParameter(search);
    // Truncating after adding 0.5, as the pixel count is rounded; never below zero.
    const double consumed = std::trunc(search.accumulated - correction + 0.5);
    if (consumed >= remaining)
        remaining = 0;
    else if (consumed > 0)
        remaining -= static_cast<unsigned>(consumed);
    return search.parameter;
}

void EllipseToBezier(const RECT& rect, POINT out[13])
{
    constexpr double kHalfQuarterFactor = 0.2761423749154;
    // The factor applies to the full width and height: a 100 x 50 rectangle gives offsets 27 and
    // 13 after truncation.
    const LONG ox = static_cast<LONG>(RectWidth(rect) * kHalfQuarterFactor);
    const LONG oy = static_cast<LONG>(RectHeight(rect) * kHalfQuarterFactor);
    const LONG cx = (rect.left + rect.right) / 2;
    const LONG cy = (rect.top + rect.bottom) / 2;
    const POINT points[13] = {
        {rect.left, cy},       {rect.left, cy - oy},   {cx - ox, rect.top},
        {cx, rect.top},        {cx + ox, rect.top},    {rect.right, cy - oy},
        {rect.right, cy},      {rect.right, cy + oy},  {cx + ox, rect.bottom},
        {cx, rect.bottom},     {cx - ox, rect.bottom}, {rect.left, cy + oy},
        {rect.left, cy}};
    for (int i = 0; i < 13; ++i)
        out[i] = points[i];
}
