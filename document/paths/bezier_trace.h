#pragma once
// Evaluating a curve's cubic segments into whole-pixel points, by forward differencing.

#include <cmath>
#include <functional>

struct BezierCurve;
struct BezierPoint;

// Coordinate spaces of the evaluation.
inline constexpr int BEZIER_SPACE_IMAGE = 1;
inline constexpr int BEZIER_SPACE_IMAGE_X3 = 2; // three times image scale, for sub-pixels
inline constexpr int BEZIER_SPACE_WINDOW = 3;

inline constexpr int BEZIER_TRACE_BATCH = 256;

struct BezierTracePoint {
    int x, y;
};

// Forward differencing over one segment: the four points from `first` along next, one step
// per call of Next.
class BezierSegmentStepper {
public:
    // Start value and the three forward differences of one axis.
    struct Axis {
        double value, first, second, third;
    };

    BezierSegmentStepper(const BezierPoint* first, int subdivisions, int space);
    // The start point, truncated.
    BezierTracePoint Start() const
    {
        return {static_cast<int>(m_x.value), static_cast<int>(m_y.value)};
    }
    // Advances one step; the point rounded half away from zero.
    BezierTracePoint Next()
    {
        for (Axis* axis : {&m_x, &m_y}) {
            axis->value += axis->first;
            axis->first += axis->second;
            axis->second += axis->third;
        }
        return {static_cast<int>(std::lround(m_x.value)), static_cast<int>(std::lround(m_y.value))};
    }

private:
    Axis m_x{}, m_y{};
};

// Receives the points of a segment in batches of at most BEZIER_TRACE_BATCH; a batch does
// not repeat the last point of the one before.
using BezierBatchFn = std::function<void(const BezierTracePoint* points, int count)>;

// Evaluates the segment of the four points from `first` along next with `subdivisions`
// steps: the start truncated, then each step rounded half away from zero when it moved.
void bezier_segment_trace(const BezierPoint* first, int subdivisions, int space,
                          const BezierBatchFn& batch);
// Calls `segment` with the first point of every segment of the stroke starting at `first`.
void bezier_stroke_for_each_segment(BezierPoint* first,
                                    const std::function<void(BezierPoint*)>& segment);
// Calls `stroke` with the first point of every stroke that has a segment (more than three
// points); shorter strokes are passed over, and the strokes after them still count.
void bezier_curve_for_each_traced_stroke(const BezierCurve* curve,
                                         const std::function<void(BezierPoint*)>& stroke);
// Evaluates every segment of every traced stroke with 1000 subdivisions; `strokeStart` is
// called before each stroke's first batch. Returns the number of strokes traced.
int bezier_curve_trace(const BezierCurve* curve, int space, const BezierBatchFn& batch,
                       const std::function<void()>& strokeStart = {});
