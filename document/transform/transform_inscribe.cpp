// The largest axis-aligned rectangle inside a transformed quadrilateral: candidates are built
// from the vertices, the edge midpoints and the crossings of vertical and horizontal lines
// with the edges; the largest one whose four corners lie inside wins (the later one on ties).

#include "document/transform/transform_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Point {
    double x, y;
};

struct InscribeSearch {
    double quad[8];
    Point a, c; // best rectangle: top-left and bottom-right corners
    double area = 0;
    double aspect = 0;
};

Point mid(Point p, Point q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

bool vertical_cross(Point e1, Point e2, Point p, Point* out)
{
    return intersect_with_vertical(e1.x, e1.y, e2.x, e2.y, p.x, p.y, &out->x, &out->y);
}

bool horizontal_cross(Point e1, Point e2, Point p, Point* out)
{
    return intersect_with_horizontal(e1.x, e1.y, e2.x, e2.y, p.x, p.y, &out->x, &out->y);
}

// The rectangle spanned by the points becomes the best one when it fits and is not smaller.
void inscribe_try_rectangle(InscribeSearch& s, std::initializer_list<Point> points)
{
    double l = points.begin()->x, r = l, t = points.begin()->y, b = t;
    for (const Point& p : points) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    if (!point_in_quad(s.quad, l, t) || !point_in_quad(s.quad, r, t) ||
        !point_in_quad(s.quad, r, b) || !point_in_quad(s.quad, l, b))
        return;
    const double area = (r - l) * (b - t);
    if (area >= s.area) {
        s.area = area;
        s.a = {l, t};
        s.c = {r, b};
    }
}

// Steps across the quadrilateral from a: to the first edge along one axis, to the second along
// the other, to the third along the first again.
void chain(InscribeSearch& s, Point a, const Point (&edges)[3][2], bool verticalFirst)
{
    Point p = a;
    bool vertical = verticalFirst;
    for (const auto& edge : edges) {
        if (!(vertical ? vertical_cross : horizontal_cross)(edge[0], edge[1], p, &p))
            return;
        vertical = !vertical;
    }
    inscribe_try_rectangle(s, {a, p});
}

void inscribe_from_edge_chains(InscribeSearch& s, Point a, Point b, Point c, Point d)
{
    const Point forward[3][2] = {{b, c}, {c, d}, {d, a}};
    const Point backward[3][2] = {{d, c}, {c, b}, {b, a}};
    for (bool verticalFirst : {true, false}) {
        chain(s, a, forward, verticalFirst);
        chain(s, a, backward, verticalFirst);
    }
}

void inscribe_from_vertex_corner(InscribeSearch& s, Point a, Point b, Point c, Point d)
{
    const std::pair<Point, Point> edges[2] = {{b, c}, {c, d}};
    for (int i = 0; i < 2; ++i) {
        const auto& first = edges[i];
        const auto& second = edges[1 - i];
        Point v, h;
        if (vertical_cross(first.first, first.second, a, &v) &&
            horizontal_cross(second.first, second.second, a, &h))
            inscribe_try_rectangle(s, {a, v, h});
        if (horizontal_cross(first.first, first.second, a, &h) &&
            vertical_cross(second.first, second.second, a, &v))
            inscribe_try_rectangle(s, {a, v, h});
    }
}

void inscribe_from_vertex_pairs(InscribeSearch& s, Point a, Point b, Point c, Point d)
{
    inscribe_try_rectangle(s, {a, c});
    inscribe_try_rectangle(s, {b, d});
    Point v, h;
    if (vertical_cross(c, b, a, &v) && horizontal_cross(c, b, a, &h))
        inscribe_try_rectangle(s, {a, mid(v, h)});
}

void inscribe_from_edge_midpoints(InscribeSearch& s, Point a, Point b, Point c, Point d)
{
    const Point m = mid(a, b);
    const std::pair<Point, Point> neighbours[2] = {{d, a}, {b, c}};
    for (const auto& ev : neighbours)
        for (const auto& eh : neighbours) {
            Point v, h;
            if (vertical_cross(ev.first, ev.second, m, &v) &&
                horizontal_cross(eh.first, eh.second, m, &h))
                inscribe_try_rectangle(s, {m, v, h});
        }
}

void inscribe_with_aspect(InscribeSearch& s, Point a, Point b, Point c)
{
    Point starts[3] = {a, a, a};
    int count = 1;
    if (vertical_cross(b, c, a, &starts[count]))
        ++count;
    if (horizontal_cross(b, c, a, &starts[count]))
        ++count;
    for (int i = 0; i < count; ++i) {
        const Point start = starts[i];
        for (double slope : {1.0, -1.0}) {
            const Point along = {start.x + s.aspect, start.y + slope};
            for (int e = 0; e < 4; ++e) {
                Point hit;
                const double* e1 = &s.quad[2 * e];
                const double* e2 = &s.quad[(2 * e + 2) % 8];
                if (line_intersection(start.x, start.y, along.x, along.y, e1[0], e1[1], e2[0],
                                      e2[1], &hit.x, &hit.y))
                    inscribe_try_rectangle(s, {start, hit});
            }
        }
    }
}

// The horizontal extent of the quadrilateral at height y; false where it has none.
bool extent_at(const InscribeSearch& s, double y, double* left, double* right)
{
    bool found = false;
    for (int e = 0; e < 4; ++e) {
        const double x1 = s.quad[2 * e], y1 = s.quad[2 * e + 1];
        const double x2 = s.quad[(2 * e + 2) % 8], y2 = s.quad[(2 * e + 3) % 8];
        if (y < std::min(y1, y2) || y > std::max(y1, y2))
            continue;
        const double xs[2] = {y1 == y2 ? x1 : x1 + (y - y1) * (x2 - x1) / (y2 - y1),
                              y1 == y2 ? x2 : x1 + (y - y1) * (x2 - x1) / (y2 - y1)};
        for (double x : xs) {
            *left = found ? std::min(*left, x) : x;
            *right = found ? std::max(*right, x) : x;
            found = true;
        }
    }
    return found;
}

// Pairs of heights across the quadrilateral: a convex outline is at least as wide between two
// heights as at both of them, so the narrower of the two extents spans a rectangle that fits.
// This finds the large rectangles of slightly turned shapes, whose corners all lie on edges.
void inscribe_from_scanlines(InscribeSearch& s)
{
    constexpr int kSteps = 64;
    double top = s.quad[1], bottom = s.quad[1];
    for (int i = 3; i < 8; i += 2) {
        top = std::min(top, s.quad[i]);
        bottom = std::max(bottom, s.quad[i]);
    }
    for (int i = 0; i < kSteps; ++i)
        for (int j = i + 1; j <= kSteps; ++j) {
            const double t = top + (bottom - top) * i / kSteps;
            const double b = top + (bottom - top) * j / kSteps;
            double l1, r1, l2, r2;
            if (!extent_at(s, t, &l1, &r1) || !extent_at(s, b, &l2, &r2))
                continue;
            const double l = std::max(l1, l2), r = std::min(r1, r2);
            if (r <= l)
                continue;
            if (s.aspect == 0) {
                inscribe_try_rectangle(s, {{l, t}, {r, b}});
                continue;
            }
            const double w = std::min(r - l, (b - t) * s.aspect);
            const double x = (l + r - w) / 2;
            inscribe_try_rectangle(s, {{x, t}, {x + w, t + w / s.aspect}});
        }
}

// Puts the corners in order round the outline: the topmost first, then each time the corner
// at the smallest positive turn from the last one placed; finally the order is reversed.
void order_round_outline(Point (&p)[4])
{
    int top = 0;
    for (int i = 1; i < 4; ++i)
        if (p[i].y < p[top].y)
            top = i;
    std::swap(p[0], p[top]);
    for (int pos = 1; pos < 4; ++pos) {
        int best = 3;
        double bestAngle = 0;
        bool found = false;
        for (int k = pos; k < 4; ++k) {
            const double dx = p[k].x - p[pos - 1].x, dy = p[k].y - p[pos - 1].y;
            const double angle = std::atan2(dy, dx);
            if ((angle > 0 || (angle == 0 && dx > 0)) && (!found || angle < bestAngle)) {
                best = k;
                bestAngle = angle;
                found = true;
            }
        }
        std::swap(p[pos], p[best]);
    }
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

} // namespace

void bounds_inscribe_quad(const double corners[8], double aspect, int* x1, int* y1, int* x2,
                          int* y2)
{
    // Move everything into the positive quadrant for the search.
    double mx = 0, my = 0;
    for (int i = 0; i < 8; i += 2) {
        mx = std::min(mx, corners[i]);
        my = std::min(my, corners[i + 1]);
    }
    Point p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {corners[2 * i] - 2 * mx, corners[2 * i + 1] - 2 * my};
    order_round_outline(p);

    InscribeSearch s;
    for (int i = 0; i < 4; ++i) {
        s.quad[2 * i] = p[i].x;
        s.quad[2 * i + 1] = p[i].y;
    }
    s.aspect = aspect;
    for (int i = 0; i < 4; ++i) {
        const Point a = p[i], b = p[(i + 1) % 4], c = p[(i + 2) % 4], d = p[(i + 3) % 4];
        if (aspect != 0) {
            inscribe_with_aspect(s, a, b, c);
            continue;
        }
        inscribe_from_edge_chains(s, a, b, c, d);
        inscribe_from_vertex_corner(s, a, b, c, d);
        inscribe_from_vertex_pairs(s, a, b, c, d);
        inscribe_from_edge_midpoints(s, a, b, c, d);
    }
    inscribe_from_scanlines(s);
    if (s.area == 0) {
        bounds_enclose_quad(corners, x1, y1, x2, y2);
        return;
    }
    *x1 = static_cast<int>(std::floor(s.a.x + 0.5 + 2 * mx));
    *y1 = static_cast<int>(std::floor(s.a.y + 0.5 + 2 * my));
    *x2 = static_cast<int>(std::ceil(s.c.x - 0.5 + 2 * mx));
    *y2 = static_cast<int>(std::ceil(s.c.y - 0.5 + 2 * my));
}
