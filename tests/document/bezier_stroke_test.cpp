/*
 * Checks how a path's strokes become polylines for a painter, together with the test for collinear
 * offsets. Each stroke is traced in batches and thinned, so straight runs shrink to their ends
 * while bends stay. The painter callback receives a point count and x, y pairs, already shifted by
 * the layer's offset when an image is given.
 */
#include "document/paths/bezier_stroke.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/paths/bezier_curve.h"
#include "image/DibImage.h"

namespace {

constexpr int A = PATH_POINT_ANCHOR, C = PATH_POINT_CONTROL;

TEST(BezierStroke, CollinearOffsets)
{
    // Two offsets count as collinear when they have the same direction as well as the same slope:
    // (2, 4) fits (1, 2) but not (-1, -2). A zero offset fits the one it is paired with here. The
    // last pair needs exact arithmetic, as 10 / 3 cut to an integer would equal the slope 3 of (1,
    // 3).
    const struct {
        int ax, ay, bx, by;
        bool collinear;
    } cases[] = {
        {3, 4, 3, 4, true},    {0, 5, 0, 2, true},    {0, -5, 0, -2, true},  {0, 5, 0, -2, false},
        {0, 0, 0, 3, true},    {0, 5, 1, 5, false},   {5, 0, 2, 0, true},    {-5, 0, -2, 0, true},
        {5, 0, -2, 0, false},  {5, 0, 5, 1, false},   {2, 4, 1, 2, true},    {-2, -4, -1, -2, true},
        {2, 4, -1, -2, false}, {4, 2, 2, 1, true},    {6, 2, 4, 1, false},   {3, 9, 1, 3, true},
        {3, 10, 1, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bezier_offsets_collinear(c.ax, c.ay, c.bx, c.by), c.collinear)
            << c.ax << "," << c.ay << " / " << c.bx << "," << c.by;
}

// The polylines a path's strokes hand to the painter.
std::vector<std::vector<double>> Stroke(const PathRecord* path, const CDibImage* image)
{
    std::vector<std::vector<double>> lines;
    path_stroke(image, path, [&](int count, const double* xy) {
        // The count is in points and each point has two coordinates, so 2 * count numbers are
        // copied.
        lines.emplace_back(xy, xy + 2 * count);
    });
    return lines;
}

// Builds a one-segment path: two anchors with their controls, then a trailing control placed on
// the end anchor. The caller frees it.
PathRecord* Segment(double x1, double y1, double c1x, double c1y, double c2x, double c2y,
                    double x2, double y2)
{
    auto* path = new PathRecord;
    path->points = new PathPointList;
    for (const PathPoint& p : {PathPoint{A, x1, y1}, PathPoint{C, c1x, c1y},
                               PathPoint{C, c2x, c2y}, PathPoint{A, x2, y2},
                               PathPoint{C, x2, y2}})
        path->points->AddTail(path_point_new(p.kind, p.x, p.y));
    return path;
}

TEST(BezierStroke, AStraightSegmentPassesOnlyTheEndsOfEachBatch)
{
    // 900 points in three times scale: batches of 256, 256, 256 and 133.
    PathRecord* path = Segment(0, 10, 100, 10, 200, 10, 300, 10);
    const auto lines = Stroke(path, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // Positions are thirds of a pixel, so the batches start at 0, 256, 512 and 768 and end at 255,
    // 511, 767 and 900, each divided by 3. Eight points remain of the whole line, and the first
    // batch ends at 255 / 3 = 85.
    const std::vector<double> expected = {0,         10, 255 / 3.0, 10, 256 / 3.0, 10,
                                          511 / 3.0, 10, 512 / 3.0, 10, 767 / 3.0, 10,
                                          768 / 3.0, 10, 300,       10};
    ASSERT_EQ(lines[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(lines[0][i], expected[i]) << i;
    path_free(path);
}

TEST(BezierStroke, CurvesKeepTheirBendsAndTheLayerOffsetIsTakenOff)
{
    PathRecord* path = Segment(0, 0, 0, 100, 100, 100, 100, 0);
    CDibImage image;
    image.CreateDIB(10, 10, 24);
    image.SetOffset(5, 7);
    const auto lines = Stroke(path, &image);
    ASSERT_EQ(lines.size(), 1u);
    // More than 40 numbers means more than 20 points, far beyond the two ends that a straight
    // batch would leave.
    EXPECT_GT(lines[0].size(), 40u);
    // The offset (5, 7) is subtracted from each point: the start (0, 0) becomes (-5, -7) and the
    // end x becomes 100 - 5 = 95.
    EXPECT_DOUBLE_EQ(lines[0][0], -5);
    EXPECT_DOUBLE_EQ(lines[0][1], -7);
    EXPECT_DOUBLE_EQ(lines[0][lines[0].size() - 2], 95);
    path_free(path);

    PathRecord* dot = Segment(0, 0, 0, 0, 0, 0, 0, 0);
    // Taking off the trailing control leaves the bare four points of one segment, all in one
    // place, and no line is painted for them.
    delete dot->points->RemoveTail();
    EXPECT_TRUE(Stroke(dot, nullptr).empty()); // four points still make one batch of one point
    path_free(dot);
}

} // namespace
