/*
 * Turns curves and stored paths into polylines and hands each stroke to a painter callback. Traced
 * points are gathered at three times image scale, long straight runs are thinned to their ends,
 * and the rest is scaled back and shifted into the image's own coordinates. Stored paths go
 * through a temporary curve that is freed after painting.
 */
#include "document/paths/bezier_stroke.h"

#include <cstdlib>
#include <vector>

#include "document/paths/bezier_curve.h"
#include "document/paths/bezier_trace.h"
#include "image/DibImage.h"

namespace {
// Zero has no sign here, so a zero on either side gives false.
bool SameSign(int a, int b)
{
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

// One stroke's polyline in three times image scale.
class PolylineChunk {
public:
    // Skips a repeat of the last point, so segments that share an endpoint do not produce a
    // zero-length step.
    void Append(const BezierTracePoint& point)
    {
        if (!m_points.empty() && m_points.back().x == point.x && m_points.back().y == point.y)
            return;
        m_points.push_back(point);
    }
    // Thins the batch's points from start to end, the start already appended.
    void Thin(const BezierTracePoint* batch, int start, int end)
    {
        if (end - start == 1) {
            Append(batch[end]);
        } else if (end - start < 32) {
            // Spans under 32 steps are copied whole, without a straightness test.
            for (int i = start + 1; i <= end; ++i)
                m_points.push_back(batch[i]);
        } else {
            const int middle = (start + end) / 2;
            const int ax = batch[end].x - batch[start].x, ay = batch[end].y - batch[start].y;
            // The whole span is compared with both of its halves. Offsets of (300, 100) overall
            // and (150, 50) for each half agree, so only the end point is kept.
            if (bezier_offsets_collinear(ax, ay, batch[middle].x - batch[start].x,
                                         batch[middle].y - batch[start].y) &&
                bezier_offsets_collinear(ax, ay, batch[end].x - batch[middle].x,
                                         batch[end].y - batch[middle].y)) {
                m_points.push_back(batch[end]);
            } else {
                // The first half ends by appending the middle point, which meets the second half's
                // need for an already appended start.
                Thin(batch, start, middle);
                Thin(batch, middle, end);
            }
        }
    }
    // The points in image coordinates of an image placed at (offsetX, offsetY).
    std::vector<double> ImagePoints(int offsetX, int offsetY) const
    {
        std::vector<double> xy;
        xy.reserve(m_points.size() * 2);
        for (const BezierTracePoint& point : m_points) {
            // Dividing by 3.0 keeps the fractions: a traced x of 100 with an offset of 10 becomes
            // about 23.33.
            xy.push_back(point.x / 3.0 - offsetX);
            xy.push_back(point.y / 3.0 - offsetY);
        }
        return xy;
    }
    bool IsEmpty() const { return m_points.empty(); }

private:
    std::vector<BezierTracePoint> m_points;
};
} // namespace

// True for offsets pointing the same way; opposite directions give false. The slopes are compared
// exactly, with no tolerance.
bool bezier_offsets_collinear(int ax, int ay, int bx, int by)
{
    if (ax == bx && ay == by)
        return true;
    // A zero y counts as positive here, so (0, 0) matches (0, 5) but not (0, -5).
    if (ax == 0 || bx == 0)
        return ax == 0 && bx == 0 && ((ay >= 0 && by >= 0) || (ay < 0 && by < 0));
    if (ay == 0 || by == 0)
        return ay == 0 && by == 0 && SameSign(ax, bx);
    if (!SameSign(ax, bx))
        return false;
    // Divides by the larger part of the first offset: (3, 1) and (6, 2) both give 1/3. The tests
    // above have ruled out zero divisors.
    if (std::abs(ay) < std::abs(ax))
        return static_cast<double>(ay) / ax == static_cast<double>(by) / bx;
    return static_cast<double>(ax) / ay == static_cast<double>(bx) / by;
}

void bezier_curve_stroke(const BezierCurve* curve, const CDibImage* image,
                         const PolylinePainter& paint)
{
    // Without an image the offset stays 0 and the points are only scaled.
    int offsetX = 0, offsetY = 0;
    if (image)
        image->GetOffset(offsetX, offsetY);
    bezier_curve_for_each_traced_stroke(curve, [&](BezierPoint* first) {
        // A fresh chunk per stroke keeps separate strokes from being joined by a line.
        PolylineChunk chunk;
        bezier_stroke_for_each_segment(first, [&](BezierPoint* segment) {
            bezier_segment_trace(segment, 1000, BEZIER_SPACE_IMAGE_X3,
                                 [&](const BezierTracePoint* points, int count) {
                                     // An empty batch has no points[0], and a single point has no
                                     // span to thin.
                                     if (count < 2)
                                         return;
                                     chunk.Append(points[0]);
                                     chunk.Thin(points, 0, count - 1);
                                 });
        });
        if (chunk.IsEmpty())
            return;
        const std::vector<double> xy = chunk.ImagePoints(offsetX, offsetY);
        // The painter gets the number of points, half the number of doubles. The array dies after
        // the call, so the pointer must not be kept.
        paint(static_cast<int>(xy.size() / 2), xy.data());
    });
}

void path_stroke(const CDibImage* image, const PathRecord* path, const PolylinePainter& paint)
{
    // Passing false leaves an open last stroke open, so no closing line is painted. A null path
    // gives a null curve and paints nothing.
    BezierCurve* curve = bezier_curve_from_path(path, false);
    if (!curve)
        return;
    bezier_curve_stroke(curve, image, paint);
    bezier_curve_free(curve);
}
