/*
 * Converts stored paths into linked Bezier curves and back, and traces the curves into pixel
 * points. A path is a flat list in which a special point kind starts each further stroke; a curve
 * keeps each stroke as its own chain of points, joined into a ring when closed. The conversion
 * tests compare points, counts and links, and the trace tests collect the batches handed to a
 * callback and hold them against exact values.
 */
#include "document/paths/bezier_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/paths/bezier_trace.h"

namespace {

struct Pt {
    int kind;
    double x, y;
};

// Builds a path from literal points and returns it to the caller, who frees it with path_free. The
// state is 4 for a closed path and 2 for an open one; the first test expects the 4 to reach the
// curve.
PathRecord* MakePath(const std::vector<Pt>& points, int closed)
{
    auto* path = new PathRecord;
    path->points = new PathPointList;
    for (const Pt& p : points)
        path->points->AddTail(path_point_new(p.kind, p.x, p.y));
    path->closed = closed;
    path->state = closed ? 4 : 2;
    return path;
}

// Copies a list into plain values for comparison; a null list gives an empty vector.
std::vector<Pt> Points(const PathPointList* list)
{
    std::vector<Pt> out;
    for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;) {
        const PathPoint* p = list->GetNext(pos);
        out.push_back({p->kind, p->x, p->y});
    }
    return out;
}

constexpr int A = PATH_POINT_ANCHOR, C = PATH_POINT_CONTROL, S = PATH_POINT_STROKE_START;

TEST(BezierCurve, PathsMakeRingedStrokesAndComeBackPointForPoint)
{
    // Two closed strokes of six points each. The two controls at the end of a stroke shape the
    // segment back to its first anchor, and the second stroke opens with S where the first opens
    // with A.
    const std::vector<Pt> twoStrokes = {{A, 0, 0},  {C, 5, 0},   {C, 10, 5}, {A, 10, 10},
                                        {C, 5, 10}, {C, 0, 5},   {S, 20, 20}, {C, 30, 20},
                                        {C, 30, 30}, {A, 20, 30}, {C, 20, 25}, {C, 20, 22}};
    PathRecord* path = MakePath(twoStrokes, 1);
    BezierCurve* curve = bezier_curve_from_path(path, false);
    EXPECT_EQ(curve->count, 12);
    EXPECT_EQ(curve->state, 4);
    // For a ring of six points the count is 5, while the open chain of five in the next test also
    // gives 5, so the result must not be read as the number of points in a closed stroke.
    EXPECT_EQ(bezier_stroke_point_count(curve->points), 5); // a ring of six
    // Moving to the next stroke lands on its first point, (20, 20), and gives null after the last
    // stroke.
    BezierPoint* second = bezier_stroke_next(curve->points);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x, 20);
    EXPECT_EQ(second->prev->y, 22); // closed into a ring too
    EXPECT_EQ(bezier_stroke_next(second), nullptr);
    EXPECT_EQ(curve->cur_anchor, curve->points);

    // The list made from the curve is separate from the original path, so list, curve and path are
    // each freed.
    PathPointList* back = path_points_from_bezier(curve);
    const std::vector<Pt> got = Points(back);
    ASSERT_EQ(got.size(), twoStrokes.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, twoStrokes[i].kind) << i;
        EXPECT_EQ(got[i].x, twoStrokes[i].x) << i;
    }
    path_points_free(back);
    bezier_curve_free(curve);
    path_free(path);
}

TEST(BezierCurve, AnOpenPathClosesOnlyWhenAskedAndCoordinatesRound)
{
    // An open path of two anchors ends with one trailing control. The fractions in the first
    // anchor show the rounding to whole numbers: 1.5 becomes 2 and 2.4 also becomes 2.
    PathRecord* path = MakePath({{A, 1.5, 2.4}, {C, 5, 0}, {C, 9, 0}, {A, 10, 10}, {C, 12, 10}}, 0);
    BezierCurve* open = bezier_curve_from_path(path, false);
    EXPECT_EQ(open->closed, 0);
    EXPECT_EQ(open->points->x, 2);
    EXPECT_EQ(open->points->y, 2);
    EXPECT_EQ(bezier_stroke_point_count(open->points), 5);
    BezierCurve* closed = bezier_curve_from_path(path, true);
    EXPECT_EQ(closed->closed, 1);
    // Closing needs two controls between the last anchor and the first, and the path has one, so a
    // sixth point is added to the five.
    EXPECT_EQ(closed->count, 6);
    EXPECT_EQ(closed->last->x, 2); // the closing control sits on the first anchor
    EXPECT_EQ(closed->points->prev, closed->last);
    bezier_curve_free(open);
    bezier_curve_free(closed);
    path_free(path);

    // Without points there is nothing to close, so the curve stays open even though the path says
    // closed and closing is asked for. A null path, by contrast, gives no curve at all.
    PathRecord* empty = MakePath({}, 1);
    BezierCurve* none = bezier_curve_from_path(empty, true);
    EXPECT_EQ(none->points, nullptr);
    EXPECT_EQ(none->closed, 0);
    EXPECT_EQ(path_points_from_bezier(none), nullptr);
    bezier_curve_free(none);
    path_free(empty);
    EXPECT_EQ(bezier_curve_from_path(nullptr, true), nullptr);
}

// De Casteljau's construction of a cubic's point at t.
void DeCasteljau(const double* xs, double t, double* out)
{
    double p[4] = {xs[0], xs[1], xs[2], xs[3]};
    // Each level blends neighbouring points and leaves one fewer, 4 to 3 to 2 to 1, so the result
    // ends up in p[0]. Working upwards in place is possible because p[i + 1] is read before it is
    // overwritten.
    for (int level = 3; level > 0; --level)
        for (int i = 0; i < level; ++i)
            p[i] = (1 - t) * p[i] + t * p[i + 1];
    *out = p[0];
}

TEST(BezierTrace, ForwardDifferencesFollowTheCurveInBatches)
{
    // The control points are far apart, which makes the curve long enough to fill more than one
    // batch.
    const double xs[4] = {3, 40, 400, 700}, ys[4] = {5, 600, -200, 300};
    PathRecord* path = MakePath({{A, xs[0], ys[0]}, {C, xs[1], ys[1]}, {C, xs[2], ys[2]},
                                 {A, xs[3], ys[3]}, {C, 0, 0}},
                                0);
    BezierCurve* curve = bezier_curve_from_path(path, false);
    std::vector<BezierTracePoint> points;
    std::vector<int> batchSizes;
    bezier_segment_trace(curve->points, 1000, BEZIER_SPACE_IMAGE,
                         [&](const BezierTracePoint* batch, int count) {
                             batchSizes.push_back(count);
                             points.insert(points.end(), batch, batch + count);
                         });
    // More than 256 points means at least two batches, so the check that all but the last are full
    // has something to test.
    ASSERT_GT(points.size(), 256u);
    for (size_t i = 0; i + 1 < batchSizes.size(); ++i)
        EXPECT_EQ(batchSizes[i], 256);
    EXPECT_EQ(points.front().x, 3);
    EXPECT_EQ(points.back().x, 700);
    EXPECT_EQ(points.back().y, 300);
    // Every step of 1/1000 lands within a pixel of the exact curve at its parameter.
    size_t next = 1;
    for (int i = 1; i <= 1000 && next < points.size(); ++i) {
        double x, y;
        DeCasteljau(xs, i / 1000.0, &x);
        DeCasteljau(ys, i / 1000.0, &y);
        // The index moves on only at a match, and the steps run forward once. Reaching the end
        // therefore shows that the points lie on the curve and also come in the right order; steps
        // that emitted no point are simply passed by.
        if (std::lround(x) == points[next].x && std::lround(y) == points[next].y)
            ++next;
    }
    EXPECT_EQ(next, points.size()) << "every emitted point lies on the exact curve";
    bezier_curve_free(curve);
    path_free(path);
}

TEST(BezierTrace, AShortStrokeIsPassedOverAndTheStrokesAfterItStillTrace)
{
    // A one-anchor closed stroke (three points) between two squares.
    PathRecord* path = MakePath({{A, 0, 0},   {C, 0, 0},   {C, 10, 0},  {A, 10, 0},  {C, 10, 0},
                                 {C, 10, 10}, {A, 10, 10}, {C, 10, 10}, {C, 0, 10},  {A, 0, 10},
                                 {C, 0, 10},  {C, 0, 0},   {S, 50, 50}, {C, 50, 50}, {C, 50, 50},
                                 {S, 20, 20}, {C, 20, 20}, {C, 30, 20}, {A, 30, 20}, {C, 30, 20},
                                 {C, 30, 30}, {A, 30, 30}, {C, 30, 30}, {C, 20, 30}, {A, 20, 30},
                                 {C, 20, 30}, {C, 20, 20}},
                                1);
    BezierCurve* curve = bezier_curve_from_path(path, false);
    int maxX = 0;
    const int strokes = bezier_curve_trace(curve, BEZIER_SPACE_IMAGE,
                                           [&](const BezierTracePoint* batch, int count) {
                                               for (int i = 0; i < count; ++i)
                                                   maxX = std::max(maxX, batch[i].x);
                                           });
    // The three-point stroke is not counted. A largest x of 30 shows both halves of the rule: the
    // short stroke at x = 50 was never traced, and the last square, the only one reaching 30, was.
    EXPECT_EQ(strokes, 2);
    EXPECT_EQ(maxX, 30);
    bezier_curve_free(curve);
    path_free(path);
}

} // namespace
