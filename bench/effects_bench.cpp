// Filter commands on a 24-megapixel layer (6000 x 4000): Find Edges through the direct-filter
// road (whole-image snapshot, edges, inversion) and one colour preset (snapshot, two working
// copies, four curves, merge). Each iteration undoes the last so the layer stays the photo.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {

void time_command(benchmark::State& state, UINT command)
{
    PhotoDocument photo;
    for (auto _ : state) {
        photo.doc.ExecuteCommand(command);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_FindEdgesDirectFilter(benchmark::State& state)
{
    time_command(state, ID_FILTER_FIND_EDGES);
}

void BM_ColorPresetNature(benchmark::State& state)
{
    time_command(state, ID_PRESET_NATURE);
}

} // namespace

BENCHMARK(BM_FindEdgesDirectFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorPresetNature)->Unit(benchmark::kMillisecond)->UseRealTime();
