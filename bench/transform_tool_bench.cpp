// The rotate tool on a 24-megapixel layer (6000 x 4000, 24 bits with alpha): applying a
// 10 degree turn as the tool does, and drawing one live preview frame of it at 25 %.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "bench/bench_images.h"
#include "bench/bench_tool_view.h"
#include "bench/copy_baseline.h"

#include "base/settings/app_settings.h"
#include "canvas/CairoCanvas.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "tools/tool_record.h"
#include "tools/tool_view.h"
#include "tools/transform/transform_modes.h"
#include "tools/transform/transform_preview.h"
#include "tools/transform/transform_tool.h"

namespace {

// The document and what the tool asks of its view, at a given zoom.
// The transform tools work on the active layer's own image.
class BenchView : public BenchToolView {
public:
    using BenchToolView::BenchToolView;
    CDibImage* GetActiveImage() override
    {
        CSprite* layer = m_doc->GetActiveLayer();
        return layer ? layer->GetImage() : nullptr;
    }
};

// A document holding a copy of the shared photograph, with alpha, as its one layer.
std::unique_ptr<CImageDoc> PhotoDocument()
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(6000, 4000);
    doc->DisableUndo();
    auto* image = new CDibImage(BenchPhotoImage(), TRUE);
    image->CreateAlpha(255);
    auto* layer = new CSprite;
    layer->SetLayerImage(image);
    layer->AttachImageAtView(nullptr, nullptr);
    doc->AddLayer(layer, -1, FALSE, FALSE);
    image->SetDocument(doc.get());
    return doc;
}

// A rotate tool bound to the view, turned by 10 degrees.
ToolRecord* TurnedRotateTool(BenchView* view)
{
    if (!transform_tool_options)
        transform_tool_options = transform_options_new();
    transform_tool_options->fit_canvas = 0;
    ToolRecord* tool = rotate_tool_new();
    transform_tool_bind(tool, view);
    rotate_tool_set_angle(10, tool);
    return tool;
}

void FreeTool(ToolRecord* tool)
{
    transform_tool_free(tool);
    delete tool;
}

void BM_TransformToolApplyRotate10(benchmark::State& state)
{
    const int interpolation = g_appSettings.interpolation;
    g_appSettings.interpolation = INTERP_BICUBIC;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CImageDoc> doc = PhotoDocument();
        BenchView view(doc.get(), 1.0f);
        ToolRecord* tool = TurnedRotateTool(&view);
        state.ResumeTiming();
        transform_tool_commit(tool, &view);
        state.PauseTiming();
        FreeTool(tool);
        doc.reset();
        state.ResumeTiming();
    }
    g_appSettings.interpolation = interpolation;
    ReportCopyRatio(state);
}

void BM_TransformPreviewFrameRotate10At25Percent(benchmark::State& state)
{
    std::unique_ptr<CImageDoc> doc = PhotoDocument();
    BenchView view(doc.get(), 0.25f);
    ToolRecord* tool = TurnedRotateTool(&view);
    const std::unique_ptr<TransformPreview> preview(transform_preview_new(tool));
    RECT area;
    transform_preview_view_bounds(preview.get(), &view, &area);
    CairoGraphicsWin32 canvas;
    canvas_create_image(&canvas, CAIRO_FORMAT_ARGB32, area.right - area.left,
                        area.bottom - area.top);
    for (auto _ : state)
        transform_preview_draw(preview.get(), &view, &canvas, area.left, area.top);
    canvas_destroy_all(&canvas);
    FreeTool(tool);
    ReportCopyRatio(state);
}

BENCHMARK(BM_TransformToolApplyRotate10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TransformPreviewFrameRotate10At25Percent)->Unit(benchmark::kMillisecond);

} // namespace
