/*
 * Stateless helpers that work in doubles and mostly truncate to whole device points at the end. To
 * cross two lines, a caller fills in a point and GetLineSlope's result, then the intercept from
 * GetLineIntercept, and passes both records to IntersectLines, which trusts the stored fields.
 * Vertical lines carry kVerticalSlope as a marker that is compared exactly, so it has to be stored
 * unchanged.
 */
#include "image/picker_geometry.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358;
}

double GetLineSlope(int x1, int y1, int x2, int y2)
{
    if (x1 == x2)
        return kVerticalSlope;
    return static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
}

double GetLineIntercept(const PointSlopeLine& line)
{
    if (line.slope == kVerticalSlope)
        return line.y;
    return line.y - line.slope * line.x;
}

POINT IntersectLines(const PointSlopeLine& line1, const PointSlopeLine& line2)
{
    const double m1 = line1.slope;
    const double m2 = line2.slope;
    const double b1 = line1.intercept;
    const double b2 = line2.intercept;
    // Equal slopes would make the divisor m2 - m1 zero; this also catches two vertical lines and
    // two identical ones.
    if (m1 == m2)
        return {0, 0};
    double x;
    double y;
    // A vertical line has no usable y = b + m * x, so x comes from its own point and y from the
    // other line.
    if (m1 == kVerticalSlope) {
        x = line1.x;
        y = b2 + m2 * x;
    } else if (m2 == kVerticalSlope) {
        x = line2.x;
        y = b1 + m1 * x;
    } else {
        y = (m2 * b1 - m1 * b2) / (m2 - m1);
        // Slopes 1 and -1 with intercepts 0 and 4 give y = -4 / -2 = 2 and x = 2. A flat first
        // line cannot be solved for x, but then m2 is not 0, as the slopes differ.
        x = m1 != 0.0 ? (y - b1) / m1 : (y - b2) / m2;
    }
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

POINT PointOnLineAtDistance(int x1, int y1, int x2, int y2, int distance, int limit)
{
    POINT first;
    POINT second;
    if (x1 == x2) {
        first = {x1, y1 - distance};
        second = {x1, y1 + distance};
    } else {
        // Worked with y pointing up, then turned back to screen coordinates.
        const double k = static_cast<double>(y1 - y2) / static_cast<double>(x2 - x1);
        const double u = -y1 - k * x1;
        // Putting the line into the circle around (x1, y1) gives x * x + b * x + c = 0. From (0,
        // 0) towards (4, 3) at distance 10, k is -0.75 and c is -64, so x is 8 or -8 and the
        // points are (8, 6) and (-8, -6).
        const double b = -2.0 * x1;
        const double c = static_cast<double>(x1) * x1 -
                         static_cast<double>(distance) * distance / (k * k + 1.0);
        const double root = std::sqrt(b * b - 4.0 * c);
        const double xa = (-b + root) / 2.0;
        const double xb = (-b - root) / 2.0;
        first = {static_cast<LONG>(xa), -static_cast<LONG>(k * xa + u)};
        second = {static_cast<LONG>(xb), -static_cast<LONG>(k * xb + u)};
    }
    // Only the first candidate is measured; the second is returned without a check.
    if (PointDistance(first.x, first.y, x1, y1) > limit ||
        PointDistance(first.x, first.y, x2, y2) > limit)
        return second;
    return first;
}

int PointDistance(int x1, int y1, int x2, int y2)
{
    // Converting before subtracting keeps far-apart coordinates from overflowing an int.
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

double GetLineAngle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return 0.0;
    return std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x1 - x2));
}

POINT PointAtAngle(double angle, double value, int cx, int cy)
{
    // This takes degrees, while GetLineAngle returns radians, so its result needs converting
    // before it is passed here.
    const double radians = angle * kPi / 180.0;
    const double radius = value * 100.0 / 255.0;
    return {cx + static_cast<LONG>(std::cos(radians) * radius),
            cy - static_cast<LONG>(std::sin(radians) * radius)};
}
