// The marks of a 1920-pixel ruler beside a 6000 x 4000 image at 1/16, 100 % and 1600 %,
// scrolled to the middle: only what falls on the ruler is laid out, so the cost stays flat.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"
#include "view/RulerScale.h"

namespace {

void BM_RulerLayout(benchmark::State& state)
{
    const double zoom = state.range(0) > 0 ? double(state.range(0)) : -1.0 / state.range(0);
    RulerLayout layout;
    layout.zoom = zoom;
    layout.bandEnd = int(zoom * 6000 * 100);
    layout.scroll = int(zoom * 3000);
    layout.clientLength = 1920;
    for (auto _ : state) {
        RulerMarks marks = ComputeRulerMarks(layout);
        benchmark::DoNotOptimize(marks.ticks.data());
    }
    ReportCopyRatio(state);
}

} // namespace

// Positive: the zoom factor; negative: one over it.
BENCHMARK(BM_RulerLayout)->Arg(-16)->Arg(1)->Arg(16);
