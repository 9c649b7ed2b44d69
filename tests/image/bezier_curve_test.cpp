/*
 * Checks the cubic Bezier helpers against values worked out by hand or by brute force. One case
 * turns a rectangle into the outline of its ellipse, the next splits a segment and rounds its
 * points to integers, and the last measures lengths and finds the parameter at a given distance
 * along the curve.
 */
#include "image/bezier_curve.h"

#include <gtest/gtest.h>

TEST(BezierCurve, EllipseOutline)
{
    POINT points[13];
    // Four cubic segments share their end points, which makes 4 * 3 + 1 = 13 points. They run
    // left, top, right, bottom, and the last repeats the first to close the outline.
    EllipseToBezier({0, 0, 100, 50}, points);
    const POINT expected[13] = {{0, 25},   {0, 12},   {23, 0},  {50, 0},  {77, 0},
                                {100, 12}, {100, 25}, {100, 38}, {77, 50}, {50, 50},
                                {23, 50},  {0, 38},   {0, 25}};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(points[i].y, expected[i].y);
    }
}

TEST(BezierCurve, SplitsKeepTheCurve)
{
    CubicSegment curve{{0, 0}, {0, 40}, {40, 40}, {40, 0}};
    CubicSegment left;
    CubicSegment right;
    // The curve's middle is (p0 + 3 p1 + 3 p2 + p3) / 8: x = (120 + 40) / 8 = 20, y = (120 + 120)
    // / 8 = 30.
    curve.SplitHalf(left, right);
    EXPECT_DOUBLE_EQ(left.p3.x, 20.0);
    EXPECT_DOUBLE_EQ(left.p3.y, 30.0);
    EXPECT_DOUBLE_EQ(right.p0.x, 20.0);
    EXPECT_DOUBLE_EQ(right.p3.x, 40.0);

    CubicSegment first;
    CubicSegment rest = curve;
    // SplitAt hands the front piece out and keeps the back piece in the object itself, so it works
    // on a copy of the curve.
    rest.SplitAt(0.5, first);
    for (const auto& [a, b] : {std::pair{first.p1, left.p1}, std::pair{first.p2, left.p2},
                               std::pair{first.p3, left.p3}, std::pair{rest.p1, right.p1},
                               std::pair{rest.p2, right.p2}}) {
        EXPECT_DOUBLE_EQ(a.x, b.x);
        EXPECT_DOUBLE_EQ(a.y, b.y);
    }

    POINT rounded[4];
    // Rounding adds 0.5 and truncates toward zero: 1.49 becomes 1.99 and then 1, while -0.6
    // becomes -0.1 and then 0.
    CubicSegment{{0.5, -0.5}, {1.49, 2.5}, {-0.6, 0}, {3, 3}}.GetPoints(rounded);
    EXPECT_EQ(rounded[0].x, 1);
    EXPECT_EQ(rounded[0].y, 0); // -0.5 + 0.5 truncates to 0
    EXPECT_EQ(rounded[1].x, 1);
    EXPECT_EQ(rounded[1].y, 3);
    EXPECT_EQ(rounded[2].x, 0);
}

TEST(BezierCurve, LengthsAndArcParameters)
{
    // Control points on the chord, in order: the length is the chord.
    const CubicSegment straight{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_DOUBLE_EQ(straight.Length(0.1), 30.0);

    // An arc matches a fine polyline through points of the curve.
    const CubicSegment arc{{0, 0}, {0, 55}, {45, 100}, {100, 100}};
    double sampled = 0.0;
    DoublePoint last = arc.p0;
    for (int i = 1; i <= 2000; ++i) {
        const double t = i / 2000.0;
        const double s = 1.0 - t;
        // Terms with a zero coordinate are left out: p0 is the origin and p1 has x = 0.
        const DoublePoint p{3 * s * t * t * 45 + t * t * t * 100,
                            3 * s * s * t * 55 + 3 * s * t * t * 100 + t * t * t * 100};
        sampled += last.Distance(p);
        last = p;
    }
    EXPECT_NEAR(arc.Length(0.01), sampled, 0.2);

    unsigned remaining = 12;
    // Evenly spaced control points make x = 30 t, so 12 units lie at t = 0.4. The argument is
    // reduced by the length used up.
    EXPECT_NEAR(straight.SplitAtLength(remaining), 0.4, 0.02);
    EXPECT_EQ(remaining, 0u);

    unsigned longer = 50; // more than the whole curve: all of it is taken
    EXPECT_DOUBLE_EQ(straight.SplitAtLength(longer), 1.0);
    // The curve supplies 30 of the 50 units, and the remaining 20 are left for a following
    // segment.
    EXPECT_EQ(longer, 20u);

    // Coordinates that never flatten end the search instead of recursing without end.
    const double inf = std::numeric_limits<double>::infinity();
    const CubicSegment broken{{0, 0}, {inf, 0}, {0, inf}, {1, 1}};
    unsigned some = 5;
    broken.SplitAtLength(some);
    broken.Length(0.5);
}
