// The framing recipes at their default settings on a 24-megapixel photo: the photo frame and
// the drop shadow (both grow the canvas), the watermark, the texturizer and Round Corners
// (radius 16), each undone outside the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/Channel.h"
#include "tools/patterns.h"

namespace {

// Times recipes that change a whole photo document, with a selection channel as large as the
// canvas set beforehand. The benchmark functions each wrap their recipe in a small lambda and pass
// it to time_recipe, which builds the document, runs the recipe on the clock and undoes it off the
// clock. The macro registers the recipes that share one signature; the other two are registered by
// hand.
struct FramedPhoto : PhotoDocument {
    FramedPhoto()
    {
        doc.SetSelection(CChannel::NewSelection(doc.GetWidth(), doc.GetHeight(), &doc));
    }
};

template <class Run> void time_recipe(benchmark::State& state, Run run)
{
    FramedPhoto photo;
    for (auto _ : state) {
        run(photo.doc);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

// Apply is a template argument, so the lambda can use it without capturing anything.
template <int (CImageDoc::*Apply)(HWND, CProgressCtrl*)> void BM_Framing(benchmark::State& state)
{
    time_recipe(state, [](CImageDoc& doc) { (doc.*Apply)(nullptr, nullptr); });
}

void BM_Texturizer(benchmark::State& state)
{
    // The patterns are loaded before the timed loop and freed after it, so neither step counts
    // towards the result.
    patterns_load_all();
    time_recipe(state, [](CImageDoc& doc) { doc.ApplyTexturizer(nullptr, nullptr); });
    patterns_free_all();
}

void BM_RoundCorners(benchmark::State& state)
{
    time_recipe(state, [](CImageDoc& doc) { doc.RoundLayerCorners(16); });
}

} // namespace

// The macro argument serves twice: as the member to run and, turned into text, as the row's name.
#define FRAMING_BENCH(routine)                                                                 \
    BENCHMARK_TEMPLATE(BM_Framing, &CImageDoc::routine)                                        \
        ->Name("BM_" #routine)                                                                 \
        ->Unit(benchmark::kMillisecond)                                                        \
        ->UseRealTime()                                                                        \
        ->Iterations(1)

FRAMING_BENCH(ApplyPhotoFrame);
FRAMING_BENCH(ApplyPhotoDropShadow);
FRAMING_BENCH(ApplyWatermark);
BENCHMARK(BM_Texturizer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RoundCorners)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
