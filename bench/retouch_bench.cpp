// 1000-dab blur, dodge and smudge strokes with a 51-pixel generated brush on a 6000 x 4000
// photo layer: the kernel pass, the tone table over the stroke's starting pixels and the
// accumulation blend of every dab, each put back through the brush mask.

#include <benchmark/benchmark.h>

#include "bench/brush_stroke.h"
#include "image/DibImage.h"
#include "tools/convolve.h"
#include "tools/dodgeburn.h"
#include "tools/smudge.h"

namespace {

void BM_BlurStroke1000Dabs(benchmark::State& state)
{
    RunBrushStroke(state, [](CDibImage* image) {
        return convolve_stroke_with(nullptr, image, 50, CONVOLVE_BLUR, 2, kBrushStrokeLine);
    });
}
BENCHMARK(BM_BlurStroke1000Dabs)->Unit(benchmark::kMillisecond);

void BM_DodgeStroke1000Dabs(benchmark::State& state)
{
    RunBrushStroke(state, [](CDibImage* image) {
        return dodgeburn_stroke_with(nullptr, image, 50, DODGEBURN_DODGE, DODGEBURN_MIDTONES, 2,
                                     kBrushStrokeLine);
    });
}
BENCHMARK(BM_DodgeStroke1000Dabs)->Unit(benchmark::kMillisecond);

void BM_SmudgeStroke1000Dabs(benchmark::State& state)
{
    RunBrushStroke(state, [](CDibImage* image) {
        return smudge_stroke_with(nullptr, image, 50, 2, kBrushStrokeLine);
    });
}
BENCHMARK(BM_SmudgeStroke1000Dabs)->Unit(benchmark::kMillisecond);

} // namespace
