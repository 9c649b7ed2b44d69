// The octree quantiser, seed fill, motion trail, nearest scaling, ordered dithering and
// bitmap smoothing on 6000 x 4000 pixels.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "bench/photo_copy_run.h"
#include "image/DibImage.h"
#include "image/bitmap_smoothing.h"
#include "image/octree_quantize.h"

namespace {

// Times separate pixel routines, each with the input it needs. Those that change their image
// either get a fresh copy of the shared photo through RunOnPhotoCopy or, like the flood fill, are
// arranged so that each pass has full work to do. The octree calls share state outside their
// arguments and must run in order: init, classify, reduce and map, free. The free ends each pass
// so that the next init starts anew.
void BM_OctreeQuantize256(benchmark::State& state)
{
    for (auto _ : state) {
        octree_init(256);
        octree_classify(BenchPhotoImage());
        benchmark::DoNotOptimize(octree_reduce_and_map());
        octree_free();
    }
    ReportCopyRatio(state);
}

// The whole image is one area: each run fills it with the other of two colours.
void BM_FloodFillWhole(benchmark::State& state)
{
    CDibImage image;
    image.CreateDIB(6000, 4000, 24);
    COLORREF colours[2] = {RGB(0, 0, 0), RGB(250, 120, 30)};
    int current = 0;
    for (auto _ : state) {
        // The seed is the centre of the image. The first pass replaces black with (250, 120, 30)
        // and the second turns it back.
        benchmark::DoNotOptimize(
            image.FloodFill(colours[1 - current], 0, colours[current], 3000, 2000, 2));
        // Without this flip the next pass would look for a colour that the image no longer holds.
        current = 1 - current;
    }
    ReportCopyRatio(state);
}

void BM_MotionTrail8(benchmark::State& state)
{
    // The lambda takes the copy by reference, so a trail is not laid over that of an earlier pass.
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.MotionTrail(30, 8); });
}

void BM_ScaleNearestToHalf(benchmark::State& state)
{
    for (auto _ : state) {
        // The result is a new DIB that the caller must free; the photo itself is not changed and
        // needs no copy.
        HGLOBAL scaled = BenchPhotoImage().ScaleNearest(3000, 2000, 6000, 4000);
        benchmark::DoNotOptimize(scaled);
        GlobalFree(scaled);
    }
    ReportCopyRatio(state);
}

void BM_DitherToMonochrome(benchmark::State& state)
{
    // A second pass over the same image would start from one already reduced to monochrome, hence
    // the copy for each pass.
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.DitherToMonochrome(1); });
}

void BM_AntialiasBitmap(benchmark::State& state)
{
    // The surface is made once, outside the timing, and is owned here: it is destroyed only after
    // the last pass.
    cairo_surface_t* bitmap = BenchPhotoImage().CreateDibSection();
    for (auto _ : state)
        benchmark::DoNotOptimize(AntialiasBitmap(bitmap, nullptr));
    cairo_surface_destroy(bitmap);
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_OctreeQuantize256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionTrail8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleNearestToHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DitherToMonochrome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AntialiasBitmap)->Unit(benchmark::kMillisecond);
