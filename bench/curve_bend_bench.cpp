// Warp: the 24-megapixel layer bent by an upper outline with a bump at (0.5, 0.6) (about 600
// rows added above), smoothing and edge antialiasing on; undone outside the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

#include "effects/curve_bend.h"

namespace {

void BM_CurveBendApply(benchmark::State& state)
{
    PhotoDocument photo;
    CurveBendState bend;
    bend.points[kCurveBendUpper][8][0] = 0.5;
    bend.points[kCurveBendUpper][8][1] = 0.6;
    for (auto _ : state) {
        CDibImage* image = photo.doc.GetActiveLayer()->GetImage();
        benchmark::DoNotOptimize(curve_bend_apply(bend, image, FALSE));
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_CurveBendApply)->Unit(benchmark::kMillisecond)->UseRealTime();
