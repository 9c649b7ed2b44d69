// Tone operations and one-click corrections on a 24-megapixel layer image, and an auto-save of
// a one-layer document of it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "bench/photo_copy_run.h"

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {

// The operation works on the image it is handed, so it goes through the photo copy helper and not
// straight to the shared photo.
void BM_Equalize(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) { return image.Equalize(); });
}

void BM_ShadowsHighlightsDefaults(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) {
        return image.ShadowsHighlights(nullptr, nullptr, nullptr, nullptr);
    });
}

void BM_AdjustHsl(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) { return image.AdjustHSL(120, 80, 110); });
}

void BM_AutoGamma(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) { return image.AutoGamma(FALSE); });
}

void BM_Colorize(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) {
        return image.Colorize(30, 30, 30, 0, 200, 150, 90, 255);
    });
}

void BM_ColorTune(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) {
        return image.ColorTune(nullptr, RGB(200, 150, 90), 100, FALSE);
    });
}

void BM_DecorativeFrame(benchmark::State& state)
{
    // The frame is returned as a new image that the caller owns, so no photo copy is needed here.
    // Deleting the result on each pass keeps memory from growing, and that deletion is part of the
    // time.
    for (auto _ : state)
        delete BenchPhotoImage().MakeDecorativeFrame(nullptr, nullptr, 2);
    ReportCopyRatio(state);
}

// Reduce Noise through the selection frame: a copy of the selected rectangle, filtered and
// written back through the mask (a rectangle over the middle ninth of the photo).
void BM_ReduceNoiseThroughSelection(benchmark::State& state)
{
    // The filter changes the layer, so each pass starts from a new document and selection, set up
    // while the clock is stopped.
    for (auto _ : state) {
        state.PauseTiming();
        PhotoDocument photo;
        const int w = BenchPhotoImage().GetWidth(), h = BenchPhotoImage().GetHeight();
        photo.doc.SetSelection(CChannel::NewSelection(w, h, &photo.doc));
        // Integer division gives, for a 6000 x 4000 photo, a rectangle of 2000 x 1333 pixels at
        // (2000, 1333).
        photo.doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, w / 3, h / 3, w / 3, h / 3);
        state.ResumeTiming();
        // Running the filter as a menu command takes it through the document's own command
        // handling, and so through the selection, instead of calling the filter on an image
        // directly.
        photo.doc.ExecuteCommand(ID_FILTER_REDUCE_NOISE);
    }
    ReportCopyRatio(state);
}

// The copies go into a scratch home, not the user's auto-save folder.
void BM_AutoSave(benchmark::State& state)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / "velmora-bench-autosave";
    const char* savedHome = std::getenv("HOME");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string previous = savedHome ? savedHome : "";
    ::setenv("HOME", home.c_str(), 1);
    {
        // The inner scope destroys the document while HOME still points to the scratch folder, and
        // before that folder is deleted.
        PhotoDocument photo;
        for (auto _ : state)
            benchmark::DoNotOptimize(photo.doc.AutoSave());
    }
    ReportCopyRatio(state);
    ::setenv("HOME", previous.c_str(), 1);
    // Removes the scratch home with every copy saved in it, so this has to come after the last
    // save.
    std::filesystem::remove_all(home);
}

} // namespace

BENCHMARK(BM_Equalize)->Unit(benchmark::kMillisecond);
// The fixed count replaces the library's own choice of how often to repeat, so this benchmark
// makes a single timed pass.
BENCHMARK(BM_ShadowsHighlightsDefaults)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AdjustHsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoGamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colorize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecorativeFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReduceNoiseThroughSelection)->Unit(benchmark::kMillisecond)->Iterations(2);
// Two passes are enough to time a whole document being written, and they limit what piles up in
// the scratch home.
BENCHMARK(BM_AutoSave)->Unit(benchmark::kMillisecond)->Iterations(2);
