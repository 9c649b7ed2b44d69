// Two-image composites, the displacement map, the wavelet decomposition and the bevelled
// frame on a 24-megapixel layer image.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/wavelet_decompose.h"
#include "image/DibImage.h"
#include "image/ops/trim_frame.h"

namespace {

void BM_CompositeDivide(benchmark::State& state)
{
    // The divisor is built once, since every round can read the same one; the image being divided
    // is copied anew with the clock stopped, so no round starts from an earlier quotient.
    CDibImage source(BenchPhotoImage(), TRUE);
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.CompositeDivide(&source, 0xFF));
    }
    ReportCopyRatio(state);
}

void BM_Displace(benchmark::State& state)
{
    // The photo as its own map: every pixel moves by up to 10 pixels.
    CDibImage& image = BenchPhotoImage();
    for (auto _ : state) {
        // The result belongs to the caller; the unique_ptr frees it at the end of each round, so
        // outputs of this size do not pile up.
        std::unique_ptr<CDibImage> result(
            image.Displace(nullptr, nullptr, &image, 10, 10, 0, 0, TRUE));
        benchmark::DoNotOptimize(result.get());
    }
    ReportCopyRatio(state);
}

// Each round builds its own one-layer document, so the decomposition never meets layers left by an
// earlier round.
void BM_WaveletFiveScales(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CImageDoc>();
        doc->SetCanvasSize(BenchPhotoImage().GetWidth(), BenchPhotoImage().GetHeight());
        // Neither this image nor its layer is deleted here; the raw pointer is used only while the
        // document holding the layer is alive.
        auto* image = new CDibImage(BenchPhotoImage(), TRUE);
        CSprite* layer = CreateLayerFromImage(nullptr, image, "Photo", 100, 0, nullptr, doc.get());
        doc->AddLayer(layer, -1, FALSE, FALSE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(WaveletDecompose(*image, doc.get(), nullptr, 5, FALSE));
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the scope, the teardown
        // would be timed.
        doc.reset();
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_AddFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(BenchPhotoImage(), TRUE);
        // For the 6000 x 4000 photo the outer size is 6120 x 4120, which leaves 60 pixels on each
        // side, matching the first two values.
        const FrameGeometry frame{60, 60, image.GetWidth() + 120, image.GetHeight() + 120, 20, 20};
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.AddFrame(&frame, RGB(200, 100, 0), nullptr, nullptr));
    }
    ReportCopyRatio(state);
}

// The photo inside a flat border of 100 pixels, cropped back to it by the corner's colour.
void BM_CropToContent(benchmark::State& state)
{
    // The border is added once, before the loop; each round then crops a copy, because cropping an
    // already cropped image would find no border left to remove.
    CDibImage framed(BenchPhotoImage(), TRUE);
    framed.AddBorder(100, 100, RGB(250, 250, 250), nullptr, nullptr);
    const TrimRect automatic;
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(framed, TRUE);
        RECT cropped{};
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            image.CropToContent(&automatic, kCropTopLeft, kTrimAllSides, 0, &cropped));
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_CompositeDivide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Displace)->Unit(benchmark::kMillisecond);
// Two rounds are fixed, which keeps the library from choosing a count by running time.
BENCHMARK(BM_WaveletFiveScales)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AddFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CropToContent)->Unit(benchmark::kMillisecond);
