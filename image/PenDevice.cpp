/*
 * Paints lines as runs of pen-sized squares on a cairo context. LineTo leaves the end pixel to the
 * next line of a chain, and BezierTo flattens its curve into such a chain. The pen position
 * advances even when there is no context to draw on.
 */
#include "image/PenDevice.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/bezier_curve.h"

int mul_div(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Half the divisor is added to the magnitude and the sign put back last: 7 x 1 / 2 gives (7 +
    // 1) / 2 = 4, and -7 gives -4.
    const std::int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t rounded = (std::llabs(product) + half) / std::llabs(c);
    return int(negative ? -rounded : rounded);
}

void PenDevice::MoveTo(int x, int y)
{
    m_position = {x, y};
}

void PenDevice::LineTo(int x, int y)
{
    const POINT from = m_position;
    m_position = {x, y};
    if (!m_cr || (from.x == x && from.y == y))
        return;
    // Every pixel of the walk but the last, as a square of the pen's width.
    const int dx = std::abs(x - from.x);
    const int dy = std::abs(y - from.y);
    const int sx = x < from.x ? -1 : 1;
    const int sy = y < from.y ? -1 : 1;
    const int width = m_pen.width < 1 ? 1 : m_pen.width;
    // This is an integer division: width 4 gives an inset of 1, so the odd pixel goes to the right
    // and below.
    const double inset = (width - 1) / 2;
    int px = from.x, py = from.y;
    // From (0,0) to (3,1) the error starts at 2 and the squares sit at (0,0), (1,0) and (2,1).
    int error = dx - dy;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    while (px != x || py != y) {
        cairo_rectangle(m_cr, px - inset, py - inset, width, width);
        const int e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            px += sx;
        }
        if (e2 < dx) {
            error += dx;
            py += sy;
        }
    }
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(m_cr, GetRValue(m_pen.colour) / 255.0, GetGValue(m_pen.colour) / 255.0,
                         GetBValue(m_pen.colour) / 255.0);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

namespace {
// Appends the device points of the curve's flattening, after its start, to `out`: halves are
// split until the control polygon lies within half a pixel of the chord.
void FlattenCubic(const CubicSegment& curve, int depth, std::vector<POINT>& out)
{
    // The depth cap bounds the result to 1024 points however wild the curve is.
    if (depth >= 10 || curve.Length(0.5) - curve.p0.Distance(curve.p3) <= 0.5) {
        out.push_back(curve.p3.ToPoint());
        return;
    }
    CubicSegment left, right;
    curve.SplitHalf(left, right);
    // Left before right keeps the points in drawing order.
    FlattenCubic(left, depth + 1, out);
    FlattenCubic(right, depth + 1, out);
}
} // namespace

void PenDevice::BezierTo(POINT control1, POINT control2, POINT end)
{
    const CubicSegment curve{DoublePoint::FromPoint(m_position), DoublePoint::FromPoint(control1),
                             DoublePoint::FromPoint(control2), DoublePoint::FromPoint(end)};
    std::vector<POINT> points;
    FlattenCubic(curve, 0, points);
    for (const POINT& p : points)
        LineTo(p.x, p.y);
    m_position = end;
}
