// Filters on a 24-megapixel layer image (6000 x 4000).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "bench/bench_images.h"

#include "bench/copy_baseline.h"
#include "bench/photo_copy_run.h"

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/unsharp_mask.h"

namespace {

// Times single image filters. Invert runs directly on the shared photo, while the other filters
// get a copy of it, made either in a paused stretch of the loop or through RunOnPhotoCopy, so that
// one filter's output does not become another's input. The filter's result goes to DoNotOptimize
// or back out of the lambda, and the registrations at the end choose the unit, the arguments and
// the clock for each row.
void BM_Invert(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchPhotoImage().Invert());
    ReportCopyRatio(state);
}

void BM_Desaturate(benchmark::State& state)
{
    // The copy is declared inside the loop, so every pass filters fresh pixels. Copying 24
    // megapixels is kept off the clock, but the copy is destroyed at the end of the pass, after
    // timing has resumed.
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.Desaturate());
    }
    ReportCopyRatio(state);
}

void BM_FindVerticalEdges3x3(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.FindVerticalEdges());
    }
    ReportCopyRatio(state);
}

void BM_Emboss(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.Emboss(TRUE, 30, 45, 20));
    }
    ReportCopyRatio(state);
}

// Differs from the run-length row below only in the last argument, 0 here and 1 there, so the two
// rows compare the methods at the same radius.
void BM_GaussianBlurRecursive10(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.GaussianBlur(nullptr, nullptr, 10, 10, 0); });
}

void BM_GaussianBlurRunLength10(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.GaussianBlur(nullptr, nullptr, 10, 10, 1); });
}

// The radius whose working deviation is 2: v = |r| + 1 = 2 sqrt(2 ln 255).
const double kRadiusOfSigma2 = 2 * std::sqrt(2 * std::log(255.0)) - 1;

// The radius works out at about 5.66: ln 255 is 5.541, the root of twice that is 3.329, and
// doubling it and taking 1 away gives 5.658.
void BM_GaussianBlurSigma2(benchmark::State& state)
{
    // The method comes from the registration, which runs this function once with 0 and once with
    // 1, the same values the two radius 10 rows pass.
    const int method = int(state.range(0));
    RunOnPhotoCopy(state, [method](CDibImage& i) {
        return i.GaussianBlur(nullptr, nullptr, kRadiusOfSigma2, kRadiusOfSigma2, method);
    });
}

void BM_Blur7x7(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.Blur(); });
}

void BM_Mean3x3(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.MeanFilter(); });
}

// Sharpen of radius 1 convolves with a 3 x 3 kernel of doubles.
void BM_Sharpen3x3(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.Sharpen(1, nullptr); });
}

void BM_RotateSmooth10Degrees(benchmark::State& state)
{
    // The angle is passed in radians: 10 degrees is about 0.1745.
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.RotateByAngle(10 * std::numbers::pi / 180, TRUE); });
}

void BM_UnsharpMask5(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return UnsharpMask(nullptr, &i, 5, 1.0, 0, 0, nullptr); });
}

// Radius 60 at 0.4, as the local contrast step runs it: the three-box form.
void BM_UnsharpMask60(benchmark::State& state)
{
    RunOnPhotoCopy(state,
                   [](CDibImage& i) { return UnsharpMask(nullptr, &i, 60, 0.4, 0, 0, nullptr); });
}

void BM_Median1(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.Median(1); });
}

void BM_ReduceNoise(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.ReduceNoise(); });
}

void BM_OilPaint5(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& i) { return i.OilPaint(5); });
}

} // namespace

// One function covers both turns, with the angle in degrees as the benchmark argument.
void BM_QuarterTurn(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        // Only 180 selects Rotate180; any other argument would time Rotate90, so a new angle needs
        // its own branch here as well as an Arg below.
        benchmark::DoNotOptimize(state.range(0) == 180 ? image.Rotate180() : image.Rotate90());
    }
    ReportCopyRatio(state);
}

// Rows with UseRealTime are measured by the wall clock, which also covers work done on other
// threads. The rows without it go by the CPU time of the benchmark's own thread, so the two kinds
// should not be compared directly.
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurn)->ArgName("degrees")->Arg(90)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Desaturate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindVerticalEdges3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurRecursive10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlurRunLength10)->Unit(benchmark::kMillisecond)->UseRealTime();
// Yields two rows, labelled method:0 and method:1.
BENCHMARK(BM_GaussianBlurSigma2)->ArgName("method")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blur7x7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mean3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sharpen3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateSmooth10Degrees)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsharpMask5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsharpMask60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Median1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OilPaint5)->Unit(benchmark::kMillisecond);
