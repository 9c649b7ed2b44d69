// 1000-dab clone and heal strokes with a 51-pixel generated brush on a 6000 x 4000 photo
// layer, each copying from 300 pixels above the stroke: the source rectangles, the brush
// mask composite and, for the heal, the relaxation solver of every dab.

#include <benchmark/benchmark.h>

#include "bench/brush_stroke.h"
#include "image/DibImage.h"
#include "tools/clone.h"
#include "tools/heal.h"

namespace {

constexpr double kSourceX = 1000.3, kSourceY = 1700.3;

void BM_CloneStroke1000Dabs(benchmark::State& state)
{
    RunBrushStroke(state, [](CDibImage* image) {
        return clone_stroke_with(nullptr, image, image, 0, kSourceX, kSourceY, 2,
                                 kBrushStrokeLine);
    });
}
BENCHMARK(BM_CloneStroke1000Dabs)->Unit(benchmark::kMillisecond);

void BM_HealStroke1000Dabs(benchmark::State& state)
{
    RunBrushStroke(state, [](CDibImage* image) {
        return heal_stroke_with(nullptr, image, image, kSourceX, kSourceY, 2, kBrushStrokeLine);
    });
}
BENCHMARK(BM_HealStroke1000Dabs)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
