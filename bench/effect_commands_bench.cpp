// The effect commands users wait for, run the way the menu runs them on a 24-megapixel
// photo: the document command with the dialog's settings (Motion Blur at 45 degrees over 60
// pixels, the rest at their defaults; HSV Noise has no dialog), with the layers, composites
// and undo step it makes, on a document with the empty selection every opened document has.
// Each run is undone outside the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "effects/command_executor.h"
#include "res/command_ids.h"

namespace {

template <UINT Command> void BM_EffectCommand(benchmark::State& state)
{
    PhotoDocument photo;
    photo.doc.SetSelection(CChannel::NewSelection(photo.doc.GetWidth(), photo.doc.GetHeight(),
                                                  &photo.doc));
    for (auto _ : state) {
        RunCommandOnDocument(photo.doc, Command, nullptr, nullptr);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_MotionBlurCommand(benchmark::State& state)
{
    const std::string section = DefaultSection();
    WriteProfileReal(section.c_str(), "motion angle", 45.0);
    WriteProfileInt(section.c_str(), "motion distance", 60);
    WriteProfileInt(section.c_str(), "motion type", 0);
    BM_EffectCommand<ID_FILTER_MOTION_BLUR>(state);
}

} // namespace

#define EFFECT_COMMAND_BENCH(name, command)                                                    \
    BENCHMARK_TEMPLATE(BM_EffectCommand, command)                                              \
        ->Name("BM_" name "Command")                                                           \
        ->Unit(benchmark::kMillisecond)                                                        \
        ->UseRealTime()

BENCHMARK(BM_MotionBlurCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
EFFECT_COMMAND_BENCH("SmartSharpen", ID_FILTER_SMART_SHARPEN);
EFFECT_COMMAND_BENCH("AutoLocalContrast", ID_ADJUST_AUTO_LOCAL_CONTRAST);
EFFECT_COMMAND_BENCH("PhotoDropShadow", ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS);
EFFECT_COMMAND_BENCH("PhotoFrame", ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE);
EFFECT_COMMAND_BENCH("FrameAndBorder", ID_FILTER_FRAME_AND_BORDER);
EFFECT_COMMAND_BENCH("VintagePhoto", ID_EFFECT_VINTAGE_PHOTO);
EFFECT_COMMAND_BENCH("AddNoise", ID_FILTER_ADD_NOISE);
EFFECT_COMMAND_BENCH("SoftOrton", ID_EFFECT_SOFT_ORTON);
EFFECT_COMMAND_BENCH("HsvNoise", ID_FILTER_HSV_NOISE);
