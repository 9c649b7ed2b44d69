// The transform core on a 24-megapixel layer (6000 x 4000, 24 bits with alpha): resampling by
// a matrix, exact flips and turns, a new canvas, seam carving, and area averaging of rows.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/transform/content_scale.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_place.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "image/dib_area_resample.h"
#include "pixel/matrix3.h"

namespace {

// The shared photograph with an opaque alpha plane, as the transforms give layers.
CDibImage& LayerWithAlpha()
{
    // The copy is made on first use and shared by the benchmarks that call this. It is held by
    // pointer and never deleted, so no destructor runs for it at program exit.
    static CDibImage* image = [] {
        auto* copy = new CDibImage(BenchPhotoImage(), TRUE);
        copy->CreateAlpha(255);
        return copy;
    }();
    return *image;
}

// Shared by the rotation and the scaling, which differ only in the matrix. The result is a new
// image, deleted inside the timed part, while x and y merely receive the position that the call
// reports.
void Resample(benchmark::State& state, const Matrix3& m)
{
    CDibImage& source = LayerWithAlpha();
    for (auto _ : state) {
        int x, y;
        delete transform_image(nullptr, &source, 0, 0, &m, TRANSFORM_FORWARD, INTERP_BICUBIC, 3,
                               BOUNDS_ENCLOSE, 0, &x, &y, FALSE);
    }
    ReportCopyRatio(state);
}

void BM_TransformRotate10Bicubic(benchmark::State& state)
{
    Matrix3 m = kMatrix3Identity;
    // The centre of the turn, (3000, 2000), is the middle of the layer. The angle is converted to
    // radians: 10 degrees is about 0.1745.
    matrix3_build_rotate_about(&m, 3000, 2000, 10 * M_PI / 180);
    Resample(state, m);
}

void BM_TransformScale45Percent(benchmark::State& state)
{
    Matrix3 m = kMatrix3Identity;
    // At this factor 6000 x 4000 pixels come down to 2700 x 1800.
    matrix3_scale(&m, 0.45, 0.45);
    Resample(state, m);
}

void BM_TransformFlipHorizontal(benchmark::State& state)
{
    CDibImage& source = LayerWithAlpha();
    for (auto _ : state) {
        int x, y;
        // The mirror axis at 3000 is half the width, so the flipped layer covers the same area as
        // before.
        delete image_flip(&source, &source, 0, 0, 0, 3000, FALSE, &x, &y);
    }
    ReportCopyRatio(state);
}

void BM_TransformQuarterTurn(benchmark::State& state)
{
    CDibImage& source = LayerWithAlpha();
    for (auto _ : state) {
        int x, y;
        delete image_rotate_quarter(&source, &source, 0, 0, 0, 3000, 2000, FALSE, &x, &y);
    }
    ReportCopyRatio(state);
}

void BM_TransformCanvasGrow(benchmark::State& state)
{
    // The resize changes the image it is given, so a fresh copy is made for each pass with the
    // clock stopped. Otherwise every pass after the first would start from a canvas already grown.
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(LayerWithAlpha(), TRUE);
        state.ResumeTiming();
        // The offset of 50 centres the old picture: 50 + 6000 + 50 = 6100 across and 50 + 4000 +
        // 50 = 4100 down.
        transform_resize_canvas(&image, 6100, 4100, 50, 50, FALSE, 0, nullptr);
    }
    ReportCopyRatio(state);
}

void BM_ContentScaleOnePercentNarrower(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        // The three calls belong together in this order. The run is given no image, so it works on
        // the one passed to begin, which must stay alive until end.
        content_scale_begin(nullptr, &image);
        // One percent of 6000 is 60 columns, which leaves 5940. The height stays the same, so only
        // the width is carved.
        content_scale_run(5940, 4000);
        content_scale_end();
    }
    ReportCopyRatio(state);
}

void BM_AreaShrinkHalf(benchmark::State& state)
{
    CDibImage& source = BenchPhotoImage();
    const BYTE* bits = source.GetBits();
    // Half the source stride times 2000 rows holds the reduced picture: 18,000 / 2 * 2000 =
    // 18,000,000 bytes, the same as 3000 * 2000 * 3. A further 4096 bytes are spare.
    std::vector<BYTE> out(static_cast<std::size_t>(source.GetStride()) / 2 * 2000 + 4096);
    for (auto _ : state)
        area_shrink_rgb(bits, 6000, 4000, out.data(), 3000, 2000);
    // Releases the lock behind the pointer from GetBits. It has to wait until after the loop,
    // since every pass reads through that pointer.
    GlobalUnlock(source.GetHandle());
    ReportCopyRatio(state);
}

BENCHMARK(BM_TransformRotate10Bicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformScale45Percent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformFlipHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformQuarterTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformCanvasGrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentScaleOnePercentNarrower)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AreaShrinkHalf)->Unit(benchmark::kMillisecond);

} // namespace
