// Filters on a 24-megapixel layer image (6000 x 4000).

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

CDibImage& photo()
{
    static CDibImage image = [] {
        CDibImage made;
        made.CreateDIB(6000, 4000, 24);
        const LockedBits bits(made);
        for (int y = 0; y < 4000; ++y) {
            BYTE* row = bits.Row(y);
            for (int x = 0; x < 3 * 6000; ++x)
                row[x] = static_cast<BYTE>((x * 7 + y * 13) ^ (x >> 5));
        }
        return made;
    }();
    return image;
}

void BM_Invert(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(photo().Invert());
    ReportCopyRatio(state);
}

void BM_Desaturate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(photo(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.Desaturate());
    }
    ReportCopyRatio(state);
}

void BM_FindVerticalEdges3x3(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(photo(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.FindVerticalEdges());
    }
    ReportCopyRatio(state);
}

void BM_Emboss(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(photo(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.Emboss(TRUE, 30, 45, 20));
    }
    ReportCopyRatio(state);
}

} // namespace

void BM_QuarterTurn(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(photo(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(state.range(0) == 180 ? image.Rotate180() : image.Rotate90());
    }
    ReportCopyRatio(state);
}

BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurn)->ArgName("degrees")->Arg(90)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Desaturate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindVerticalEdges3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond);
