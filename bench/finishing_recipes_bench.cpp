// The photo finishing recipes and Old Photo at their default settings on a 24-megapixel
// layer; each run is undone outside the timing.

#include <benchmark/benchmark.h>

#include "adjust/old_photo.h"
#include "bench/bench_document.h"
#include "bench/copy_baseline.h"
#include "document/ImageDoc.h"

namespace {

// Times one recipe per benchmark row. Each recipe is wrapped as a plain function taking the
// document and handed in as the template argument Run, so the one timing loop serves them all. A
// single PhotoDocument lives through the loop: Run changes it while the clock is on, then the undo
// puts it back with the clock paused, ready for the next pass.
template <auto Run> void BM_Finishing(benchmark::State& state)
{
    PhotoDocument photo;
    for (auto _ : state) {
        Run(photo.doc);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

// Turns a member with the common two-argument signature into the function BM_Finishing calls; both
// arguments are null, so no window or progress bar is passed.
template <int (CImageDoc::*Apply)(HWND, CProgressCtrl*)> void Plain(CImageDoc& doc)
{
    (doc.*Apply)(nullptr, nullptr);
}

// Needs its own wrapper because the third argument keeps this routine from matching Plain's
// signature.
void JaggedFrame(CImageDoc& doc)
{
    doc.ApplyDecorativeFrame(nullptr, nullptr, 0);
}

void OldPhoto(CImageDoc& doc)
{
    old_photo_apply(&doc);
}

} // namespace

#define FINISHING_BENCH(name, run)                                                             \
    BENCHMARK_TEMPLATE(BM_Finishing, run)                                                      \
        ->Name("BM_" name)                                                                     \
        ->Unit(benchmark::kMillisecond)                                                        \
        ->UseRealTime()                                                                        \
        ->Iterations(1)

FINISHING_BENCH("VelviaSaturation", Plain<&CImageDoc::ApplyVelviaSaturation>);
FINISHING_BENCH("HolgaBW", Plain<&CImageDoc::ApplyHolgaBW>);
FINISHING_BENCH("OldPolaroid", Plain<&CImageDoc::ApplyOldPolaroid>);
FINISHING_BENCH("VintagePhoto", Plain<&CImageDoc::ApplyVintagePhoto>);
FINISHING_BENCH("JaggedFrame", JaggedFrame);
FINISHING_BENCH("FilmGrain", Plain<&CImageDoc::ApplyFilmGrain>);
FINISHING_BENCH("RainbowGradient", Plain<&CImageDoc::ApplyRainbowGradient>);
FINISHING_BENCH("PerspectiveReflection", Plain<&CImageDoc::ApplyPerspectiveReflection>);
FINISHING_BENCH("OldPhoto", OldPhoto);
