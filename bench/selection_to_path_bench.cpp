// Selection to path on a 6000 x 4000 canvas: a disc, and 1000 small blobs.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/selection/selection_to_path.h"
#include "platform/crt_random.h"

namespace {

// Times the conversion for whatever selection the caller has put into the document. The document
// is reused, so each pass has to leave it without paths for the next.
void RunSelectionToPath(benchmark::State& state, CImageDoc& doc)
{
    for (auto _ : state) {
        PathRecord* path = selection_to_path(&doc);
        benchmark::DoNotOptimize(path);
        state.PauseTiming();
        // The list holds plain pointers, so the paths are freed before it is cleared. The active
        // index is then reset to -1, because it would otherwise refer to an entry that is gone.
        for (PathRecord* p : doc.GetPathList())
            path_free(p);
        doc.GetPathList().clear();
        doc.SetActivePathIndex(-1);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_SelectionToPathDisc(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    doc.SetSelection(CChannel::NewSelection(6000, 4000, &doc));
    // Equal width and height make the ellipse a disc of 3600 pixels across, from x 1000 to 4600
    // and y 200 to 3800.
    doc.GetSelection()->CombineEllipse(CHANNEL_OP_REPLACE, 1000, 200, 3600, 3600, FALSE);
    RunSelectionToPath(state, doc);
}

void BM_SelectionToPathBlobs(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    doc.SetSelection(CChannel::NewSelection(6000, 4000, &doc));
    // The fixed seed restarts the random sequence, so repeated runs trace the same blobs and their
    // times can be compared.
    crt_srand(1000);
    // Sizes run from 20 to 79 and positions stay below 5900 and 3900, so the furthest blob ends at
    // 5899 + 79 = 5978 across and 3899 + 79 = 3978 down, inside the canvas. Blobs that overlap
    // merge, so there can be fewer outlines than 1000.
    for (int i = 0; i < 1000; ++i)
        doc.GetSelection()->CombineEllipse(CHANNEL_OP_ADD, crt_rand() % 5900, crt_rand() % 3900,
                                           20 + crt_rand() % 60, 20 + crt_rand() % 60, FALSE);
    RunSelectionToPath(state, doc);
}

} // namespace

BENCHMARK(BM_SelectionToPathDisc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionToPathBlobs)->Unit(benchmark::kMillisecond);
