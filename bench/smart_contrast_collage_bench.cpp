// Auto Local Contrast (the automatic smart contrast run) and the smart contrast with its
// default steps, merged and leaving its layers, on a 24-megapixel layer, each undone outside
// the timing; and a collage of three 6000 x 4000 layers (a featured photo and two cells of
// 1000 pixels).

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "base/settings/profile.h"

namespace {

void time_smart_contrast(benchmark::State& state, int automatic)
{
    PhotoDocument photo;
    for (auto _ : state) {
        photo.doc.ApplySmartContrast(nullptr, nullptr, automatic);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_AutoLocalContrast(benchmark::State& state)
{
    time_smart_contrast(state, 1);
}

void BM_SmartContrastDefaults(benchmark::State& state)
{
    time_smart_contrast(state, 0);
}

void BM_SmartContrastUnmerged(benchmark::State& state)
{
    WriteProfileInt("smart contrast", "merge", 0);
    time_smart_contrast(state, 0);
    WriteProfileInt("smart contrast", "merge", 1);
}

void BM_MakeCollage(benchmark::State& state)
{
    PhotoDocument photo;
    for (int i = 0; i < 2; ++i) {
        auto* layer = new CSprite;
        layer->SetLayerImage(new CDibImage(BenchPhotoImage(), TRUE));
        layer->AttachImageAtView(nullptr, nullptr);
        photo.doc.AddLayer(layer, -1, FALSE, FALSE);
    }
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    WriteProfileInt("collage", "dimension", 1000);
    for (auto _ : state) {
        std::unique_ptr<CDibImage> collage(photo.doc.MakeCollage(nullptr, nullptr));
        benchmark::DoNotOptimize(collage.get());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_AutoLocalContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmartContrastDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmartContrastUnmerged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeCollage)->Unit(benchmark::kMillisecond)->UseRealTime();
