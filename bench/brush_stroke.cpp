/*
 * Times a caller's stroke on a private copy of the photo, with a generated brush made current
 * through globals, then reports the copy ratio and dab count. The stroke receives only the image,
 * so the globals must be set before the loop.
 */
#include "bench/brush_stroke.h"

#include <memory>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "pixel/pixel_funcs.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"

namespace {
constexpr float kRadius = 25;      // a 51-pixel mask
constexpr int kSpacingPercent = 5; // 2.5 pixels per dab: 2500 pixels make 1000 dabs
} // namespace

void RunBrushStroke(benchmark::State& state, BrushStroke stroke)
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
    // Adding 0.5 makes the cast round to nearest: 2500 / 2.5 + 0.5 = 1000.5 becomes 1000.
    state.counters["dabs"] = static_cast<int>(core->distance / core->spacing + 0.5);

    // The global is a bare pointer to the brush owned here, so it is cleared before the unique_ptr
    // frees it on return.
    generated_brush_active = 0;
    current_generated_brush = nullptr;
    brush_masks_exit();
}
