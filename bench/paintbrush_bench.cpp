// A 1000-dab paintbrush stroke with a 100-pixel generated brush on a 6000 x 4000 layer: the
// polyline stroke, the fade and pressure rules, the foreground fill and the composite of
// every dab.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "pixel/pixel_funcs.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"
#include "tools/paintbrush.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr float kRadius = 50;      // a 101-pixel mask
constexpr int kSpacingPercent = 5; // 5 pixels per dab: 5000 pixels make 1000 dabs

void BM_PaintbrushStroke1000Dabs(benchmark::State& state)
{
    pixel_funcs_init();
    brush_masks_init();
    CImageDoc doc;
    CDibImage image;
    image.CreateDIB(kWidth, kHeight, 24);
    image.FillRGB(255, 255, 255);
    image.SetDocument(&doc);
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(kRadius, 0.5f, 0, 1));
    brush->GetBrush()->SetSpacing(kSpacingPercent);
    current_generated_brush = brush.get();
    generated_brush_active = 1;

    const double line[] = {500.3, 2000.3, 5500.3, 2000.3};
    for (auto _ : state)
        benchmark::DoNotOptimize(paintbrush_stroke(nullptr, &image, 2, line));
    ReportCopyRatio(state);
    const PaintCore* core = paint_core_headless();
    state.counters["dabs"] = static_cast<int>(core->distance / core->spacing + 0.5);

    generated_brush_active = 0;
    current_generated_brush = nullptr;
    paintbrush_options_free();
    brush_masks_exit();
}
BENCHMARK(BM_PaintbrushStroke1000Dabs)->Unit(benchmark::kMillisecond);

} // namespace
