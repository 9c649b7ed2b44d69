// The navigator and the selection tray following a 6000 x 4000 document: the navigator's
// full update (its thumbnail fitted into a 150 x 150 frame and rendered from the composite)
// and the tray's thumbnail of the document. Each pass starts from a composite the view has
// already made, as the palettes find it at their idle pass.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"
#include "palettes/NavigatorDlg.h"
#include "palettes/TrayItem.h"

namespace {

constexpr int kNavigatorFrame = 150;

void BM_NavigatorFullUpdate(benchmark::State& state)
{
    PhotoDocument photo;
    CImageDoc& doc = photo.doc;
    doc.CompositeRegion(0, 0, doc.GetWidth(), doc.GetHeight());
    CNavigatorMap map;
    map.SetFrameClient(kNavigatorFrame, kNavigatorFrame);
    for (auto _ : state) {
        map.ComputeRatio(doc.GetWidth(), doc.GetHeight());
        benchmark::DoNotOptimize(RenderNavigatorThumbnail(doc, map));
        map.PlaceRectangle(POINT{1000, 800}, SIZE{1600, 1000}, 1.0f, doc.GetWidth(), doc.GetHeight());
    }
    ReportCopyRatio(state);
}
BENCHMARK(BM_NavigatorFullUpdate)->Unit(benchmark::kMillisecond);

void BM_TrayThumbnail(benchmark::State& state)
{
    PhotoDocument photo;
    photo.doc.CompositeRegion(0, 0, photo.doc.GetWidth(), photo.doc.GetHeight());
    TrayItem item;
    item.document = &photo.doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(item.MakeThumbnail());
    ReportCopyRatio(state);
}
BENCHMARK(BM_TrayThumbnail)->Unit(benchmark::kMillisecond);

} // namespace
