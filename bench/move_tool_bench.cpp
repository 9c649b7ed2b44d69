// The move tool dragging the 6000 x 4000 photo layer, and dragging the selected quarter of
// it, which floats those pixels at the first motion; each drag is undone outside the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_tool_view.h"
#include "bench/copy_baseline.h"

#include "document/Channel.h"
#include "tools/move_tool.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

namespace {

void Drag(ToolRecord* tool, ToolView* view, int x1, int y1, int x2, int y2)
{
    ToolMouseEvent e;
    e.x = x1;
    e.y = y1;
    tool->button_press(tool, &e, view);
    e.x = x2;
    e.y = y2;
    tool->motion(tool, &e, view);
    tool->button_release(tool, &e, view);
}

void RunDrags(benchmark::State& state, bool selectQuarter)
{
    PhotoDocument photo;
    CImageDoc& doc = photo.doc;
    if (selectQuarter) {
        doc.SetSelection(CChannel::NewSelection(doc.GetWidth(), doc.GetHeight(), &doc));
        CDibImage* mask = doc.GetSelection()->GetImage();
        for (int y = 1000; y < 3000; ++y)
            for (int x = 1500; x < 4500; ++x)
                mask->SetPixel(x, y, 255);
        doc.GetSelection()->InvalidateBounds();
    }
    BenchToolView view(&doc);
    move_options_reload();
    ToolRecord* tool = tools_select(TOOL_TYPE_MOVE);
    for (auto _ : state) {
        state.PauseTiming();
        // A press inside the framed selection drags the selected pixels.
        move_tool_show_bounds(tool, &view);
        state.ResumeTiming();
        Drag(tool, &view, 3000, 2000, 3040, 2030);
        state.PauseTiming();
        doc.UndoLast(TRUE, FALSE, nullptr);
        state.ResumeTiming();
    }
    tools_destroy_current();
    ReportCopyRatio(state);
}

void BM_MoveToolLayerDrag(benchmark::State& state)
{
    RunDrags(state, false);
}
BENCHMARK(BM_MoveToolLayerDrag)->Unit(benchmark::kMillisecond);

void BM_MoveToolSelectionDrag(benchmark::State& state)
{
    RunDrags(state, true);
}
BENCHMARK(BM_MoveToolSelectionDrag)->Unit(benchmark::kMillisecond);

} // namespace
