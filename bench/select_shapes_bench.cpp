// The view's selection and shape work on a 6000 x 4000 image: the colour mask of every pixel
// that the global magic wand builds, the same mask feathered into the selection as selecting
// by colour range does, and a filled shape applied through an elliptical selection at half
// opacity.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/select_shapes.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"

namespace {

void BM_ColorMaskWholeImage(benchmark::State& state)
{
    const BYTE seed[4] = {120, 130, 140, 0};
    for (auto _ : state) {
        std::unique_ptr<CChannel> mask(BuildColorMask(&BenchPhotoImage(), seed, TRUE, 30, nullptr));
        benchmark::DoNotOptimize(mask.get());
    }
    ReportCopyRatio(state);
}

void BM_SelectByColorFeathered(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    doc.SetSelection(CChannel::NewSelection(6000, 4000, &doc));
    doc.DisableUndo();
    const BYTE colour[4] = {120, 130, 140, 255};
    for (auto _ : state) {
        std::unique_ptr<CChannel> mask(BuildColorMask(&BenchPhotoImage(), colour, TRUE, 30, &doc));
        CombineMaskIntoSelection(&doc, mask.get(), CHANNEL_OP_REPLACE, 5.0, 0, 0);
    }
    ReportCopyRatio(state);
}

void BM_FillShapeThroughEllipseHalfOpacity(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(6000, 4000);
    doc.SetSelection(CChannel::NewSelection(6000, 4000, &doc));
    doc.GetSelection()->CombineEllipse(CHANNEL_OP_ADD, 500, 500, 5000, 3000, TRUE);
    doc.DisableUndo();
    CDibImage image;
    BenchPhotoImage().CopyRect(&image);
    image.SetDocument(&doc);
    for (auto _ : state)
        doc.FillSelectionBlended(&image, FILL_BACKGROUND, FALSE, nullptr, 127, LAYER_MODE_NORMAL, 0,
                                 0);
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_ColorMaskWholeImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectByColorFeathered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillShapeThroughEllipseHalfOpacity)->Unit(benchmark::kMillisecond);
