// The intelligent lasso's edge map of the 6000 x 4000 photo and one 2000-pixel piece of its
// live wire, and the crop tool cropping the photo document (undone outside the timing).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/bench_tool_view.h"
#include "bench/copy_baseline.h"

#include "tools/crop/crop_tool.h"
#include "tools/scissors/scissors_map.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

namespace {

// Times two stages of the lasso and one crop. The gradient map is built from the shared photo in
// the first benchmark; the second builds it once before its loop and searches it for one piece of
// the curve. The crop benchmark drives the real tool through its press, motion and release
// handlers with the clock paused, then times only the apply step.
void BM_ScissorsGradientMap(benchmark::State& state)
{
    CDibImage& photo = BenchPhotoImage();
    for (auto _ : state) {
        ScissorsMap map;
        scissors_gradient_map_new(&photo, &map);
        benchmark::DoNotOptimize(map.cells.data());
    }
    ReportCopyRatio(state);
}
BENCHMARK(BM_ScissorsGradientMap)->Unit(benchmark::kMillisecond);

void BM_ScissorsPiece2000(benchmark::State& state)
{
    ScissorsMap map;
    scissors_gradient_map_new(&BenchPhotoImage(), &map);
    // Declared outside the loop, so storage the search has grown can be reused by later passes.
    std::vector<std::uint32_t> search;
    for (auto _ : state) {
        // The ends are 1600 across and 1200 down apart, a straight distance of 2000 pixels. The
        // piece is made anew each pass and starts with no points.
        LassoCurve piece{1000, 1000, 2600, 2200, {}};
        scissors_compute_piece(map, &piece, &search);
        benchmark::DoNotOptimize(piece.points.data());
    }
    ReportCopyRatio(state);
}
BENCHMARK(BM_ScissorsPiece2000)->Unit(benchmark::kMillisecond);

void BM_CropToolCrop(benchmark::State& state)
{
    PhotoDocument photo;
    BenchToolView view(&photo.doc);
    ToolRecord* tool = tools_select(TOOL_TYPE_CROP);
    for (auto _ : state) {
        state.PauseTiming();
        // The drag runs from (500, 400) to (5500, 3600), a rectangle of 5000 x 3200.
        ToolMouseEvent e;
        e.x = 500;
        e.y = 400;
        tool->button_press(tool, &e, &view);
        e.x = 5500;
        e.y = 3600;
        tool->motion(tool, &e, &view);
        tool->button_release(tool, &e, &view);
        state.ResumeTiming();
        crop_tool_apply(tool);
        state.PauseTiming();
        photo.doc.UndoLast(TRUE, FALSE, nullptr);
        state.ResumeTiming();
    }
    // The tool goes before the view and the document, which are destroyed when the function
    // returns.
    tools_destroy_current();
    ReportCopyRatio(state);
}
BENCHMARK(BM_CropToolCrop)->Unit(benchmark::kMillisecond);

} // namespace
