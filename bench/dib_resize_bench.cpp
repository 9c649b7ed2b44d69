// Whole-DIB resizing of a 24-megapixel image (6000 x 4000, 24 bits).

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "image/dib.h"
#include "image/dib_resize.h"

namespace {

void BM_DibResizeNearestHalf(benchmark::State& state)
{
    // Called once before the loop so that any work done only on first use stays out of the timing.
    BenchPhotoDib();
    for (auto _ : state)
        GlobalFree(dib_resize(BenchPhotoDib(), 3000, 2000, 0));
    ReportCopyRatio(state);
}

void BM_DibResizeLanczosTwoThirds(benchmark::State& state)
{
    BenchPhotoDib();
    for (auto _ : state)
        GlobalFree(dib_resize(BenchPhotoDib(), 4000, 2667, kResizeFiltered));
    ReportCopyRatio(state);
}

BENCHMARK(BM_DibResizeNearestHalf)->Unit(benchmark::kMillisecond);
// Wall time is used because the default CPU time covers the main thread alone and would miss work
// done on others.
BENCHMARK(BM_DibResizeLanczosTwoThirds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
