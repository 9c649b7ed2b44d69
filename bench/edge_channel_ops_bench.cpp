// Edge detection, selective blur and channel operations on a 24-megapixel layer image.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/edge_detect.h"
#include "image/ops/op_frame.h"

namespace {

// Runs `operation` on a fresh copy of the photo each time; the copy is not timed.
template <class Operation> void time_on_copy(benchmark::State& state, Operation&& operation)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Declared inside the loop, so an operation that changes its image never works on the
        // previous round's result.
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        operation(image);
    }
}

void BM_FindEdgesSobel(benchmark::State& state)
{
    // The settings are global; resetting them keeps the result independent of whatever ran earlier
    // in the process.
    g_edgeDetectSettings = EdgeDetectSettings{};
    time_on_copy(state, [](CDibImage& image) { image.FindEdges(nullptr, 0); });
}

void BM_SelectiveBlurRadius5(benchmark::State& state)
{
    time_on_copy(state, [](CDibImage& image) {
        benchmark::DoNotOptimize(image.SelectiveBlur(nullptr, nullptr, 5.0, 40, FALSE));
    });
    ReportCopyRatio(state);
}

void BM_Level(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchPhotoImage().Level(nullptr, kChannelAll, 20, 230, 1.2));
}

// The second conversion starts from what the first left in the same image, so the figure is the
// cost of both directions together.
void BM_LabRoundTrip(benchmark::State& state)
{
    time_on_copy(state, [](CDibImage& image) {
        image.ConvertRGBToLab();
        benchmark::DoNotOptimize(image.ConvertLabToRGB());
    });
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_FindEdgesSobel)->Unit(benchmark::kMillisecond);
// A single round is fixed, so the figure is one sample, not an average over a count the library
// picks.
BENCHMARK(BM_SelectiveBlurRadius5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Level)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabRoundTrip)->Unit(benchmark::kMillisecond);
