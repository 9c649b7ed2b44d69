// The filters browser's base image: the 6000 x 4000 layer fitted into the preview area
// (360 x 280 gives 360 x 240) and scaled down once as the browser opens.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "dialogs/BrowserPreview.h"
#include "image/DibImage.h"

namespace {

void BM_BrowserBaseImage(benchmark::State& state)
{
    const CDibImage& photo = BenchPhotoImage();
    for (auto _ : state) {
        const SIZE size = FitPreviewSize(photo.GetWidth(), photo.GetHeight(), {360, 280});
        std::unique_ptr<CDibImage> base = ScalePreviewImage(photo, size.cx, size.cy);
        benchmark::DoNotOptimize(base.get());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_BrowserBaseImage)->Unit(benchmark::kMillisecond)->UseRealTime();
