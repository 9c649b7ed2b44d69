// Filter commands on a 24-megapixel layer (6000 x 4000): Find Edges through the direct-filter
// road (whole-image snapshot, edges, inversion), one colour preset (snapshot, two working
// copies, four curves, merge), Invert Luminosity (snapshot, working copy, inverse in value
// mode, merge) and Frame & Border with its default settings as "Apply Last Filter/Effect"
// runs it (frame layer of the canvas size, canvas grown). Each iteration undoes the last so
// the layer stays the photo.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/command_executor.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {

template <typename Run> void time_undone(benchmark::State& state, Run run)
{
    PhotoDocument photo;
    for (auto _ : state) {
        run(photo.doc);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void time_command(benchmark::State& state, UINT command)
{
    time_undone(state, [command](CImageDoc& doc) { doc.ExecuteCommand(command); });
}

void BM_FindEdgesDirectFilter(benchmark::State& state)
{
    time_command(state, ID_FILTER_FIND_EDGES);
}

void BM_ColorPresetNature(benchmark::State& state)
{
    time_command(state, ID_PRESET_NATURE);
}

void BM_InvertLuminosity(benchmark::State& state)
{
    time_command(state, ID_EFFECT_INVERT_LUMINOSITY);
}

void BM_FrameAndBorder(benchmark::State& state)
{
    time_undone(state, [](CImageDoc& doc) {
        RunCommandOnDocument(doc, ID_FILTER_FRAME_AND_BORDER, nullptr, nullptr);
    });
}

} // namespace

BENCHMARK(BM_FindEdgesDirectFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorPresetNature)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvertLuminosity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameAndBorder)->Unit(benchmark::kMillisecond)->UseRealTime();
