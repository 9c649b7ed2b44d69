// Spherize and glass with their default settings on a 24-megapixel layer, each undone outside
// the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

namespace {

void time_distortion(benchmark::State& state, int (CImageDoc::*apply)(HWND, CProgressCtrl*))
{
    PhotoDocument photo;
    for (auto _ : state) {
        (photo.doc.*apply)(nullptr, nullptr);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_Spherize(benchmark::State& state)
{
    time_distortion(state, &CImageDoc::ApplySpherize);
}

void BM_Glass(benchmark::State& state)
{
    time_distortion(state, &CImageDoc::ApplyGlass);
}

} // namespace

BENCHMARK(BM_Spherize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Glass)->Unit(benchmark::kMillisecond)->UseRealTime();
