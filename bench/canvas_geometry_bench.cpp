// Canvas geometry of a two-layer 6000 x 4000 document (the bench photo and a copy of it with
// alpha): a quarter turn of the canvas, a canvas grown to 6400 x 4400 with the layers padded,
// and Scale Image to half and double size, bicubic and Lanczos3, and with Lanczos3 to a
// quarter and to two thirds.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"
#include "document/transform/transform_resample.h"

namespace {

std::unique_ptr<PhotoDocument> TwoLayerDocument()
{
    auto photo = std::make_unique<PhotoDocument>();
    photo->doc.DisableUndo();
    auto* top = new CSprite;
    auto* image = new CDibImage(*photo->image, TRUE);
    image->CreateAlpha(200);
    top->SetLayerImage(image);
    top->AttachImageAtView(nullptr, nullptr);
    photo->doc.AddLayer(top, -1, FALSE, FALSE);
    image->SetDocument(&photo->doc);
    return photo;
}

void BM_CanvasRotate90(benchmark::State& state)
{
    std::unique_ptr<PhotoDocument> photo = TwoLayerDocument();
    for (auto _ : state)
        photo->doc.RotateCanvas(0);
    ReportCopyRatio(state);
}

// Each round works on a fresh document: the operations change it.
template <class Work> void OnFreshDocuments(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<PhotoDocument> photo = TwoLayerDocument();
        state.ResumeTiming();
        work(photo->doc);
        state.PauseTiming();
        photo.reset();
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_CanvasGrowTo6400x4400(benchmark::State& state)
{
    OnFreshDocuments(state, [](CImageDoc& doc) {
        const BYTE white[4] = {255, 255, 255, 255};
        doc.ResizeCanvas(6400, 4400, 200, 200, FALSE, TRUE, 53033, white);
    });
}

void BM_ScaleImage(benchmark::State& state)
{
    const double factor = state.range(0) / 100.0;
    const int interpolation = static_cast<int>(state.range(1));
    OnFreshDocuments(state, [factor, interpolation](CImageDoc& doc) {
        doc.ScaleImage(interpolation, static_cast<int>(6000 * factor),
                       static_cast<int>(4000 * factor));
    });
}

// Scale Image with Lanczos to two thirds of each side (4000 x 2667).
void BM_ScaleImageLanczosTwoThirds(benchmark::State& state)
{
    OnFreshDocuments(state, [](CImageDoc& doc) { doc.ScaleImage(INTERP_LANCZOS3, 4000, 2667); });
}

} // namespace

BENCHMARK(BM_CanvasRotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasGrowTo6400x4400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleImage)
    ->ArgNames({"percent", "interpolation"})
    ->Args({50, INTERP_BICUBIC})
    ->Args({200, INTERP_BICUBIC})
    ->Args({50, INTERP_LANCZOS3})
    ->Args({200, INTERP_LANCZOS3})
    ->Args({25, INTERP_LANCZOS3})
    ->Args({25, INTERP_BICUBIC})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleImageLanczosTwoThirds)->Unit(benchmark::kMillisecond);
