#pragma once
// Times an operation on a fresh copy of the shared photo each iteration (the copy itself is
// not timed) and reports the ratio to the copy baseline.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "image/DibImage.h"

template <class Operation> void RunOnPhotoCopy(benchmark::State& state, Operation&& operation)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(operation(image));
    }
    ReportCopyRatio(state);
}
