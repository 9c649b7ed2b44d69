// A 1000-dab brush stroke on a 6000 x 4000 layer: stroke start copy, brush masks, canvas and
// compositing of every dab.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <algorithm>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "pixel/pixel_funcs.h"
#include "tests/tools/solid_dab.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"

namespace {

// Times a whole stroke per pass: begin at one point, interpolate 5000 pixels to the right, end.
// The brush is a solid 50 x 50 mask made current before the loop, and the paint core reaches the
// image through the paint hook set on it. The pixel functions and brush masks are set up before
// anything paints, and the core and image are reused by each pass.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kBrushSize = 50;
constexpr int kSpacingPercent = 10; // 5 pixels per dab: 5000 pixels make 1000 dabs

// Called through core.paint with a phase. Phases other than the dab one return at once, so a
// stroke's start and end paint nothing here.
void paint_black_dab(PaintCore* core, CDibImage* image, int phase)
{
    if (phase != PAINT_PHASE_DAB)
        return;
    paint_solid_dab(core, image,
                    SolidDab{{0, 0, 0, 255}, 255, 200, BRUSH_SOFT, PAINT_APPLY_CONSTANT});
}

void BM_PaintStroke1000Dabs(benchmark::State& state)
{
    pixel_funcs_init();
    brush_masks_init();
    CImageDoc doc;
    CDibImage image;
    image.CreateDIB(kWidth, kHeight, 24);
    image.FillRGB(255, 255, 255);
    image.SetDocument(&doc);
    TempBuffer* mask = mask_buffer_new(kBrushSize, kBrushSize);
    std::fill(mask->data, mask->data + kBrushSize * kBrushSize, BYTE(255));
    CGBrush brush(mask, kSpacingPercent);
    SetCurrentBrush(&brush);

    PaintCore core;
    core.paint = paint_black_dab;
    int dabs = 0;
    for (auto _ : state) {
        const PaintPoint from{500.3, 2000.3, 0.5, 0, 0};
        paint_core_begin_stroke(&core, nullptr, &image, from.x, from.y);
        // All three points start equal, then only current moves, so the interpolation has exactly
        // 5000 pixels between last and current to fill.
        core.start = core.last = core.current = from;
        core.current.x += 5000;
        paint_core_interpolate_stroke(&core, &image);
        paint_core_end_stroke(&core, &image);
        // Adding 0.5 before the cast rounds instead of truncating: a distance of 5000 at a spacing
        // of 5 gives 1000.
        dabs = static_cast<int>(core.distance / core.spacing + 0.5);
    }
    ReportCopyRatio(state);
    state.counters["dabs"] = dabs;
    // The current brush points at a local object, so it is cleared before that object goes out of
    // scope.
    SetCurrentBrush(nullptr);
    paint_core_release_buffers();
    brush_masks_exit();
}
BENCHMARK(BM_PaintStroke1000Dabs)->Unit(benchmark::kMillisecond);

} // namespace
