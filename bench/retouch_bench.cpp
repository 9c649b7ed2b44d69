// 1000-dab blur, dodge and smudge strokes with a 51-pixel generated brush on a 6000 x 4000
// photo layer: the kernel pass, the tone table over the stroke's starting pixels and the
// accumulation blend of every dab, each put back through the brush mask.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "pixel/paint_core.h"
#include "pixel/pixel_funcs.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"
#include "tools/convolve.h"
#include "tools/dodgeburn.h"
#include "tools/smudge.h"

namespace {

constexpr float kRadius = 25;      // a 51-pixel mask
constexpr int kSpacingPercent = 5; // 2.5 pixels per dab: 2500 pixels make 1000 dabs
const double kLine[] = {1000.3, 2000.3, 3500.3, 2000.3};

using Stroke = BYTE (*)(CDibImage* image);

void RunStroke(benchmark::State& state, Stroke stroke)
{
    pixel_funcs_init();
    brush_masks_init();
    CImageDoc doc;
    CDibImage image(BenchPhotoImage(), TRUE);
    image.SetDocument(&doc);
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(kRadius, 0.5f, 0, 1));
    brush->GetBrush()->SetSpacing(kSpacingPercent);
    current_generated_brush = brush.get();
    generated_brush_active = 1;

    for (auto _ : state)
        benchmark::DoNotOptimize(stroke(&image));
    ReportCopyRatio(state);
    const PaintCore* core = paint_core_headless();
    state.counters["dabs"] = static_cast<int>(core->distance / core->spacing + 0.5);

    generated_brush_active = 0;
    current_generated_brush = nullptr;
    brush_masks_exit();
}

void BM_BlurStroke1000Dabs(benchmark::State& state)
{
    RunStroke(state, [](CDibImage* image) {
        return convolve_stroke_with(nullptr, image, 50, CONVOLVE_BLUR, 2, kLine);
    });
}
BENCHMARK(BM_BlurStroke1000Dabs)->Unit(benchmark::kMillisecond);

void BM_DodgeStroke1000Dabs(benchmark::State& state)
{
    RunStroke(state, [](CDibImage* image) {
        return dodgeburn_stroke_with(nullptr, image, 50, DODGEBURN_DODGE, DODGEBURN_MIDTONES, 2,
                                     kLine);
    });
}
BENCHMARK(BM_DodgeStroke1000Dabs)->Unit(benchmark::kMillisecond);

void BM_SmudgeStroke1000Dabs(benchmark::State& state)
{
    RunStroke(state,
              [](CDibImage* image) { return smudge_stroke_with(nullptr, image, 50, 2, kLine); });
}
BENCHMARK(BM_SmudgeStroke1000Dabs)->Unit(benchmark::kMillisecond);

} // namespace
