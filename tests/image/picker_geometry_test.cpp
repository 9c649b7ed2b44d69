/*
 * Checks the plane geometry used for picking positions and the conversions between HSV and RGB
 * triples, mostly as tables of inputs and expected results. Coordinates are screen coordinates
 * with y growing downwards, so an upward direction has a falling y. Results that land on whole
 * pixels are truncated, and several rows are chosen so that rounding would give a different
 * answer.
 */
#include "image/picker_geometry.h"

#include <gtest/gtest.h>

#include "image/ColorTriple.h"

// A vertical line has no finite slope, so kVerticalSlope marks it, and its intercept comes back as
// the y of its point. Otherwise the intercept follows from point and slope, not from the fourth
// field, which is 0 here: 5 - 0.5 x 2 = 4.
TEST(PickerGeometry, SlopesAndIntercepts)
{
    EXPECT_EQ(GetLineSlope(3, 1, 3, 9), kVerticalSlope);
    EXPECT_DOUBLE_EQ(GetLineSlope(0, 0, 4, 2), 0.5);
    EXPECT_DOUBLE_EQ(GetLineIntercept({3, 7, kVerticalSlope, 0}), 7.0);
    EXPECT_DOUBLE_EQ(GetLineIntercept({2, 5, 0.5, 0}), 4.0);
}

// Each line is given as x, y, slope and intercept. For a vertical line the x is its own and y
// comes from the other line: 2 x 4 + 1 = 9. Parallel lines return (0, 0), which a caller cannot
// tell from a real crossing at the origin. The last row crosses at (0.5, 0.5).
TEST(PickerGeometry, LineCrossings)
{
    struct Row {
        const char* name;
        PointSlopeLine a;
        PointSlopeLine b;
        POINT expected;
    };
    const Row rows[] = {
        {"parallel", {0, 1, 2, 1}, {0, 3, 2, 3}, {0, 0}},
        {"horizontal y=5 and y=x", {0, 5, 0, 5}, {0, 0, 1, 0}, {5, 5}},
        {"first vertical", {4, 0, kVerticalSlope, 0}, {0, 1, 2, 1}, {4, 9}},
        {"second vertical", {0, 1, 2, 1}, {-3, 0, kVerticalSlope, 0}, {-3, -5}},
        {"truncates towards zero", {0, 0, 1, 0}, {0, 1, -1, 1}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const POINT p = IntersectLines(row.a, row.b);
        EXPECT_EQ(p.x, row.expected.x);
        EXPECT_EQ(p.y, row.expected.y);
    }
}

TEST(PickerGeometry, PointsAtDistanceAngleAndRadius)
{
    struct Row {
        const char* name;
        POINT got;
        POINT expected;
    };
    // Two points of a line lie at a given distance from its start, and the last argument decides
    // between them: with 1000 the result is (5, 0), with 2 it is (-5, 0). On the green axis the
    // true length is 88.10, so going 88 reaches about (23.09, 146.96), which truncates to (23,
    // 146). PointAtAngle scales the value 255 to a radius of 100, so 127.5 gives 50.
    const Row rows[] = {
        {"along x, large limit", PointOnLineAtDistance(0, 0, 10, 0, 5, 1000), {5, 0}},
        {"along x, limit 2", PointOnLineAtDistance(0, 0, 10, 0, 5, 2), {-5, 0}},
        {"vertical goes up first", PointOnLineAtDistance(102, 108, 102, 9, 99, 99), {102, 9}},
        {"cube green axis, truncated length", PointOnLineAtDistance(102, 108, 23, 147, 88, 88), {23, 146}},
        {"cube blue axis, truncated length", PointOnLineAtDistance(102, 108, 181, 147, 88, 88), {180, 146}},
        {"90 degrees at full value", PointAtAngle(90, 255, 0, 0), {0, -100}},
        {"180 degrees at half value", PointAtAngle(180, 127.5, 10, 10), {-40, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got.x, row.expected.x);
        EXPECT_EQ(row.got.y, row.expected.y);
    }
    EXPECT_EQ(PointDistance(102, 108, 102, 9), 99);
    EXPECT_EQ(PointDistance(102, 108, 23, 147), 88);
    // Coinciding points have no direction; the angle is defined as 0.
    EXPECT_EQ(GetLineAngle(5, 5, 5, 5), 0.0);
    EXPECT_NEAR(GetLineAngle(0, -10, 0, 0), 1.5707963267948966, 1e-12); // straight up
}

TEST(ColorTriple, HsvAndRgbConversions)
{
    struct Row {
        const char* name;
        bool toRgb;
        ColorTriple in;
        ColorTriple expected;
    };
    // Hue runs in degrees, saturation and value from 0 to 255. Pale blue has maximum 153 and
    // minimum 51, so its saturation is 102 x 255 / 153 = 170 and its hue 240 - 60 x 51 / 102 =
    // 210. Hue 330 puts blue at 127.5, truncated to 127. With saturation 0 the hue must not
    // matter.
    const Row rows[] = {
        {"hue 330", true, {330, 255, 255}, {255, 0, 127}},
        {"grey ignores hue 0", true, {0, 0, 200}, {200, 200, 200}},
        {"grey ignores hue 200", true, {200, 0, 200}, {200, 200, 200}},
        {"grey ignores hue 359", true, {359, 0, 200}, {200, 200, 200}},
        {"hue 120 is green", true, {120, 255, 255}, {0, 255, 0}},
        {"hue 240 is blue", true, {240, 255, 255}, {0, 0, 255}},
        {"red", false, {255, 0, 0}, {0, 255, 255}},
        {"black", false, {0, 0, 0}, {0, 0, 0}},
        {"magenta side", false, {255, 0, 127}, {330, 255, 255}},
        {"pale blue", false, {51, 102, 153}, {210, 170, 153}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ColorTriple out;
        if (row.toRgb)
            row.in.HsvToRgb(out);
        else
            row.in.RgbToHsv(out);
        EXPECT_EQ(out.first, row.expected.first);
        EXPECT_EQ(out.second, row.expected.second);
        EXPECT_EQ(out.third, row.expected.third);
    }
}
