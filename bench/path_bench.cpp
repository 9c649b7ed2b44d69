// Paths on a 6000 x 4000 canvas: the antialiased mask of a closed 200-segment path and the
// flattening of that path into the polylines a paint tool strokes.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <cmath>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/bezier_mask.h"
#include "document/paths/bezier_stroke.h"
#include "image/DibImage.h"

namespace {

// A closed wavy ring of 200 cubic segments across most of the canvas.
PathRecord* WavyPath()
{
    // The caller owns the path and its point list and releases them with path_free.
    auto* path = new PathRecord;
    path->points = new PathPointList;
    path->closed = 1;
    path->state = 4;
    const int segments = 200;
    auto at = [](double t, double* x, double* y) {
        // The radius swings between 1450 and 1950, so x stays within 75 to 5925 and y within 50 to
        // 3950. Even with the 40-pixel offset of the control points the ring keeps inside the
        // canvas.
        const double r = 1700 + 250 * std::sin(7 * t);
        *x = 3000 + 1.5 * r * std::cos(t);
        *y = 2000 + r * std::sin(t);
    };
    // Each pass adds one anchor and two controls, 600 points in all. The end of a segment is not
    // added, since it is the next segment's anchor; the last one ends at a full turn, back on the
    // first anchor, and the closed flag joins them.
    for (int i = 0; i < segments; ++i) {
        double x, y, nx, ny;
        const double step = 2 * M_PI / segments;
        at(i * step, &x, &y);
        at((i + 1) * step, &nx, &ny);
        path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, x, y));
        // The controls sit at one and two thirds of the way in x and are pushed 40 pixels in
        // opposite y directions, which bends each segment into an S, so it cannot be flattened to
        // a single line.
        path->points->AddTail(path_point_new(PATH_POINT_CONTROL, x + (nx - x) / 3, y + 40));
        path->points->AddTail(path_point_new(PATH_POINT_CONTROL, nx - (nx - x) / 3, ny - 40));
    }
    return path;
}

void BM_PathMaskAntialiased(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    auto* layer = new CSprite;
    layer->m_pImage = new CDibImage;
    layer->m_pImage->CreateDIB(6000, 4000, 24);
    layer->AttachImageAtView(nullptr, nullptr);
    doc.SetActiveLayer(doc.AddLayer(layer, -1, FALSE, FALSE));
    PathRecord* path = WavyPath();
    // The curve is built once, before the loop, so the timing covers the mask alone and not the
    // conversion from the path.
    BezierCurve* curve = bezier_curve_from_path(path, false);
    for (auto _ : state) {
        bezier_curve_to_mask(curve, &doc, 1000, true);
        benchmark::DoNotOptimize(curve->mask);
    }
    ReportCopyRatio(state);
    bezier_curve_free(curve);
    path_free(path);
}

void BM_PathStrokeFlattening(benchmark::State& state)
{
    PathRecord* path = WavyPath();
    long points = 0;
    // The callback receives each polyline with its point count. Summing the counts gives the
    // flattening a result that is used after the loop.
    for (auto _ : state)
        path_stroke(nullptr, path, [&points](int count, const double*) { points += count; });
    benchmark::DoNotOptimize(points);
    ReportCopyRatio(state);
    path_free(path);
}

} // namespace

BENCHMARK(BM_PathMaskAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathStrokeFlattening)->Unit(benchmark::kMillisecond);
