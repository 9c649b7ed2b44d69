#pragma once
// Evaluating a curve's cubic segments into whole-pixel points, by forward differencing.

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
