// A text layer covering a 6000 x 4000 canvas: its lines measured and rendered antialiased
// (three times the size in 1-bit, reduced to coverage) into its text image.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <cstdio>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"

namespace {

void BM_TextLayerRenderAntialiased(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    TextLayerSettings settings;
    settings.font.lfHeight = -1150;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    settings.antialias = TRUE;
    // Three lines of about 5800 x 1300 pixels each.
    CSprite* layer = doc.CreateTextLayer(settings, "Velmo\r\nTexts\r\nLayer", 100, 1100, FALSE);
    for (auto _ : state) {
        FitTextLayer(layer, &doc);
        benchmark::DoNotOptimize(layer->GetImage());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_TextLayerRenderAntialiased)->Unit(benchmark::kMillisecond);
