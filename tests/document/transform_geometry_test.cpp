/*
 * Checks the geometry behind the transforms on bare numbers, with no document or image. Most tests
 * walk a table of rows, each naming its input and the expected result, and SCOPED_TRACE tells
 * which row failed. Matrices come from small builders that start at the identity, and the tested
 * functions write their results through pointers. Several rows fix what happens on bad input:
 * overflow, NaN, an unknown mode, a flat quadrilateral, parallel lines.
 */
#include "document/transform/transform_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pixel/matrix3.h"

namespace {

// The right and bottom edges lie one past the last pixel, so x2 - x1 is the width: (0, 0) - (10,
// 5) is 10 wide and 5 high. Equal edges mean an empty rectangle.
struct Bounds {
    int x1, y1, x2, y2;
    bool operator==(const Bounds&) const = default;
};

// GoogleTest finds this operator because it shares a namespace with Bounds, and uses it to print
// readable failures.
std::ostream& operator<<(std::ostream& os, const Bounds& b)
{
    return os << "(" << b.x1 << ", " << b.y1 << ") - (" << b.x2 << ", " << b.y2 << ")";
}

Matrix3 Translation(double dx, double dy)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_translate(&m, dx, dy);
    return m;
}

Matrix3 Scaling(double sx, double sy)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_scale(&m, sx, sy);
    return m;
}

// The angle is in radians, so M_PI / 4 is 45 degrees.
Matrix3 TurnAbout(double cx, double cy, double angle)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_build_rotate_about(&m, cx, cy, angle);
    return m;
}

TEST(TransformGeometry, ResultBoundsByMatrixAndMode)
{
    Matrix3 overflowing = kMatrix3Identity; // the right corners overflow to infinity
    // Times 10 this overflows, while times 0 it stays 0, so the left corners remain finite.
    overflowing.m[0][0] = std::numeric_limits<double>::max();
    Matrix3 notANumber = kMatrix3Identity;
    notANumber.m[0][0] = std::numeric_limits<double>::quiet_NaN();
    // The mode is a plain int so that a row can pass 9, which is no known mode. Enclosing rounds
    // outwards: 0.5 to 10.5 becomes 0 to 11. A shape squeezed to no width still gets one column,
    // starting at the floor of its position, so 7.6 gives 7 to 8.
    const struct {
        const char* name;
        Matrix3 m;
        int mode;
        Bounds source;
        Bounds expected;
    } rows[] = {
        {"identity encloses the source", kMatrix3Identity, BOUNDS_ENCLOSE, {2, 3, 12, 8}, {2, 3, 12, 8}},
        {"half a pixel right is one wider", Translation(0.5, 0), BOUNDS_ENCLOSE, {0, 0, 10, 5}, {0, 0, 11, 5}},
        {"squeezed to a line is one wide", Scaling(0, 1), BOUNDS_ENCLOSE, {3, 0, 10, 5}, {0, 0, 1, 5}},
        {"a line at x 7.6 starts at its floor", [] { Matrix3 m = Scaling(0, 1); matrix3_translate(&m, 7.6, 0); return m; }(), BOUNDS_ENCLOSE, {0, 0, 10, 5}, {7, 0, 8, 5}},
        {"doubling", Scaling(2, 2), BOUNDS_ENCLOSE, {1, 1, 3, 4}, {2, 2, 6, 8}},
        {"a corner at infinity keeps the source", overflowing, BOUNDS_ENCLOSE, {0, 0, 10, 5}, {0, 0, 10, 5}},
        {"a corner at NaN keeps the source", notANumber, BOUNDS_ENCLOSE, {4, 4, 4, 9}, {4, 4, 4, 9}},
        {"keep returns even an empty source", Scaling(3, 3), BOUNDS_KEEP, {5, 5, 5, 5}, {5, 5, 5, 5}},
        {"an unknown mode keeps the source", Scaling(3, 3), 9, {0, 0, 2, 2}, {0, 0, 2, 2}},
        {"inscribe keeps an axis-aligned rectangle", Translation(3, 4), BOUNDS_INSCRIBE, {0, 0, 20, 10}, {3, 4, 23, 14}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bounds b;
        // The call succeeds in every row, including those that fall back to the source rectangle.
        EXPECT_TRUE(transform_result_bounds(&row.m, row.mode, row.source.x1, row.source.y1,
                                            row.source.x2, row.source.y2, &b.x1, &b.y1, &b.x2,
                                            &b.y2));
        EXPECT_EQ(b, row.expected);
    }
}

// The shift of 1e12 is finite but far above the int limit of about 2.1e9. Unlike a corner at
// infinity this returns false, yet the source rectangle is still written to the outputs.
TEST(TransformGeometry, BoundsPastTheIntRangeAreRefused)
{
    const Matrix3 far = Translation(1e12, 0);
    Bounds b;
    EXPECT_FALSE(transform_result_bounds(&far, BOUNDS_ENCLOSE, 0, 0, 10, 10, &b.x1, &b.y1, &b.x2,
                                         &b.y2));
    EXPECT_EQ(b, (Bounds{0, 0, 10, 10}));
}

// Whether all four corners of the rectangle lie in the quadrilateral (with a little slack for
// the rounding of the result to whole pixels).
bool InsideQuad(const double quad[8], const Bounds& b, double slack)
{
    // The slack pulls each corner inwards: with 0.5, a rectangle from 4 to 17 is tested at 4.5 and
    // 16.5.
    return point_in_quad(quad, b.x1 + slack, b.y1 + slack) &&
           point_in_quad(quad, b.x2 - slack, b.y1 + slack) &&
           point_in_quad(quad, b.x2 - slack, b.y2 - slack) &&
           point_in_quad(quad, b.x1 + slack, b.y2 - slack);
}

TEST(TransformGeometry, InscribedRectangleOfTurnedShapes)
{
    // The area is a lower limit, not an exact value, since rounding to whole pixels may cost some
    // of it. For the diamond a side of about 14.1 is possible and 13 is enough.
    const struct {
        const char* name;
        int w, h;
        double angle;
        int mode;
        int minArea;
    } rows[] = {
        // A 20-square turned 45 degrees is a diamond whose largest upright square has a side
        // of 10 √2.
        {"turned square", 20, 20, M_PI / 4, BOUNDS_INSCRIBE, 13 * 13},
        {"turned square with its aspect", 20, 20, M_PI / 4, BOUNDS_INSCRIBE_ASPECT, 13 * 13},
        {"slightly turned wide rectangle", 40, 10, 0.1, BOUNDS_INSCRIBE, 30 * 6},
        {"slightly turned wide rectangle with its aspect", 40, 10, 0.1, BOUNDS_INSCRIBE_ASPECT, 20 * 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Matrix3 m = TurnAbout(row.w / 2.0, row.h / 2.0, row.angle);
        // The corners go round the shape, from the top left by way of the top right and bottom
        // right to the bottom left. point_in_quad gets them in that order.
        double quad[8];
        matrix3_transform_point(&m, 0, 0, &quad[0], &quad[1]);
        matrix3_transform_point(&m, row.w, 0, &quad[2], &quad[3]);
        matrix3_transform_point(&m, row.w, row.h, &quad[4], &quad[5]);
        matrix3_transform_point(&m, 0, row.h, &quad[6], &quad[7]);
        Bounds b;
        ASSERT_TRUE(transform_result_bounds(&m, row.mode, 0, 0, row.w, row.h, &b.x1, &b.y1,
                                            &b.x2, &b.y2));
        EXPECT_GE((b.x2 - b.x1) * (b.y2 - b.y1), row.minArea) << b;
        EXPECT_TRUE(InsideQuad(quad, b, 0.5)) << b;
        if (row.mode == BOUNDS_INSCRIBE_ASPECT) {
            // Whole pixels rarely give the exact ratio, hence the tolerance. For the 40 x 10
            // source 25 x 6 would pass, as 4.17 is within 0.25 of 4.
            EXPECT_NEAR(double(b.x2 - b.x1) / (b.y2 - b.y1), double(row.w) / row.h, 0.25) << b;
        }
    }
}

TEST(TransformGeometry, InscribingADegenerateQuadFallsBackToEnclosing)
{
    // All four points lie on the line y = x, so the shape has no area to inscribe anything in. The
    // result is the box around them.
    const double line[8] = {0, 0, 10, 10, 5, 5, 2.5, 2.5};
    Bounds b;
    bounds_inscribe_quad(line, 0, &b.x1, &b.y1, &b.x2, &b.y2);
    EXPECT_EQ(b, (Bounds{0, 0, 10, 10}));
}

TEST(TransformGeometry, PointsAgainstAQuadrilateral)
{
    // A point is inside when its distances from 10 in x and y add up to at most 10. (15, 5) gives
    // exactly 10, so it counts as both inside and border. (2, 2) lies in the bounding box but
    // gives 16. (10, 19.9) is close to a corner and still not on the border.
    const double diamond[8] = {10, 0, 20, 10, 10, 20, 0, 10};
    const struct {
        double x, y;
        bool inside, border;
    } rows[] = {
        {10, 10, true, false}, {10, 0, true, true},  {15, 5, true, true},  {0, 10, true, true},
        {2, 2, false, false},  {19, 19, false, false}, {21, 10, false, false}, {10, 19.9, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        EXPECT_EQ(point_in_quad(diamond, row.x, row.y), row.inside);
        EXPECT_EQ(point_on_quad_border(diamond, row.x, row.y), row.border);
    }
}

TEST(TransformGeometry, LineCrossings)
{
    double x = -1, y = -1;
    EXPECT_TRUE(line_intersection(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Both lines have slope 1, so they are parallel and there is no crossing.
    EXPECT_FALSE(line_intersection(0, 0, 10, 10, 0, 1, 10, 11, &x, &y));
    // The line y = x / 2 meets the vertical through x 4 at y 2. The 100 is the other coordinate of
    // the point on that vertical and does not affect the result.
    EXPECT_TRUE(intersect_with_vertical(0, 0, 10, 5, 4, 100, &x, &y));
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_TRUE(intersect_with_horizontal(0, 0, 10, 5, 100, 4, &x, &y));
    EXPECT_DOUBLE_EQ(x, 8);
    EXPECT_DOUBLE_EQ(y, 4);
    EXPECT_FALSE(intersect_with_horizontal(0, 3, 10, 3, 0, 4, &x, &y));
}

TEST(TransformGeometry, QuarterTurnsOfAPoint)
{
    // These are points and not pixel centres, so no half pixel comes in. Kind 0 sends (x, y) to
    // (cx + cy - y, cy - cx + x): about (2, 2) the point (3, 1) goes to (3, 3). Kind 1 is the half
    // turn and kind 2 the opposite quarter.
    const struct {
        int x, y, kind;
        double cx, cy;
        int nx, ny;
    } rows[] = {
        {0, 0, 0, 10.5, 10.5, 21, 0}, {0, 0, 1, 10.5, 10.5, 21, 21}, {0, 0, 2, 10.5, 10.5, 0, 21},
        {3, 1, 0, 2, 2, 3, 3},       {3, 1, 2, 2, 2, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        int nx = -99, ny = -99;
        rotate_point_quarter(row.x, row.y, row.kind, row.cx, row.cy, &nx, &ny);
        EXPECT_EQ(nx, row.nx);
        EXPECT_EQ(ny, row.ny);
    }
    int nx = -99, ny = -99;
    // Kind 3 is not a turn, and the outputs must keep the -99 they were given.
    rotate_point_quarter(1, 1, 3, 0, 0, &nx, &ny);
    EXPECT_EQ(nx, -99);
    EXPECT_EQ(ny, -99);
}

} // namespace
