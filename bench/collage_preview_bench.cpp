// A collage of eight 6000 x 4000 layers in the default 4 x 2 grid of 200-pixel cells without a
// featured photo: the routine alone, and the dialog's preview (the routine and the picture
// its preview area shows).

#include <memory>

#include <benchmark/benchmark.h>
#include <QImage>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "base/settings/profile.h"
#include "controls/DibPicture.h"

namespace {

struct EightLayers {
    EightLayers()
    {
        for (int i = 1; i < 8; ++i) {
            auto* layer = new CSprite;
            layer->SetLayerImage(new CDibImage(BenchPhotoImage(), TRUE));
            layer->AttachImageAtView(nullptr, nullptr);
            photo.doc.AddLayer(layer, -1, FALSE, FALSE);
        }
        WriteProfileInt("collage", "column", 4);
        WriteProfileInt("collage", "row", 2);
        WriteProfileInt("collage", "dimension", 200);
        WriteProfileInt("collage", "center", 0);
    }
    PhotoDocument photo;
};

void BM_CollageOfEightLayers(benchmark::State& state)
{
    EightLayers layers;
    for (auto _ : state) {
        std::unique_ptr<CDibImage> collage(layers.photo.doc.MakeCollage(nullptr, nullptr));
        benchmark::DoNotOptimize(collage.get());
    }
    ReportCopyRatio(state);
}

void BM_CollagePreviewOfEightLayers(benchmark::State& state)
{
    EightLayers layers;
    for (auto _ : state) {
        std::unique_ptr<CDibImage> collage(layers.photo.doc.MakeCollage(nullptr, nullptr));
        const QImage shown = DibPicture(*collage);
        benchmark::DoNotOptimize(shown.constBits());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_CollageOfEightLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollagePreviewOfEightLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
