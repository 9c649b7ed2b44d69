// The layered photo recipes and exposure blending at their default settings on a
// 24-megapixel layer, merged into it; each run is undone outside the timing. The grey maps of
// the same photo.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

namespace {

// Runs an edit on a photo document, then takes it back with the timer paused, so that the next run
// meets the same photo. The recipe is a template argument, a pointer to a CImageDoc member, which
// lets one body serve all the recipes registered below; the colour inversion has a loop of its own
// with the same undo. The saturation mask and the desaturation work on images without a document
// and need no undo.
template <int (CImageDoc::*Apply)(HWND, CProgressCtrl*)> void BM_Recipe(benchmark::State& state)
{
    PhotoDocument photo;
    for (auto _ : state) {
        (photo.doc.*Apply)(nullptr, nullptr);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

int InvertColourOnly(CImageDoc& doc)
{
    return doc.ApplyInvertChannel(0);
}

void BM_InvertColorOnly(benchmark::State& state)
{
    PhotoDocument photo;
    for (auto _ : state) {
        InvertColourOnly(photo.doc);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_CreateSaturationMask(benchmark::State& state)
{
    // The mask is a new image and the photo is only read through a const reference, so no copy is
    // needed. Each mask is freed at the end of its pass, within the timing.
    const CDibImage& photo = BenchPhotoImage();
    for (auto _ : state) {
        std::unique_ptr<CDibImage> mask(photo.CreateSaturationMask());
        benchmark::DoNotOptimize(mask.get());
    }
    ReportCopyRatio(state);
}

void BM_DesaturateLuminance(benchmark::State& state)
{
    // The desaturation changes the image it is called on, so it gets a copy and leaves the shared
    // photo as it was. The copy is made once: each later pass starts from the result of the one
    // before.
    CDibImage image(BenchPhotoImage(), TRUE);
    for (auto _ : state)
        image.DesaturateLuminance(nullptr, 0);
    ReportCopyRatio(state);
}

} // namespace

// The routine's name is both the template argument and, as a string, the reported name: ApplyOrton
// is listed as BM_ApplyOrton. Real time counts the work of other threads too, which the main
// thread's CPU time would miss.
#define RECIPE_BENCH(routine)                                                                  \
    BENCHMARK_TEMPLATE(BM_Recipe, &CImageDoc::routine)                                         \
        ->Name("BM_" #routine)                                                                 \
        ->Unit(benchmark::kMillisecond)                                                        \
        ->UseRealTime()                                                                        \
        ->Iterations(1)

RECIPE_BENCH(ApplyVintageColorVariation);
RECIPE_BENCH(ApplyWaterPaint);
RECIPE_BENCH(ApplyColorPencil);
RECIPE_BENCH(ApplySoftFocus);
RECIPE_BENCH(ApplyOrton);
RECIPE_BENCH(ApplyLomo);
RECIPE_BENCH(ApplyVignette);
RECIPE_BENCH(ApplyBleachBypass);
RECIPE_BENCH(ApplyExposureBlending);
BENCHMARK(BM_InvertColorOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// No fixed count here: the library picks the number of iterations.
BENCHMARK(BM_CreateSaturationMask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesaturateLuminance)->Unit(benchmark::kMillisecond)->UseRealTime();
