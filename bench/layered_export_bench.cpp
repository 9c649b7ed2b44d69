// Saving and printing a layered 6000 x 4000 photograph: the picture of its two visible layers
// written as a BMP without dialogs, and the same picture laid on the paper.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

#include "document/ImageDocSave.h"
#include "document/PaperComposite.h"
#include "image/ImageFormatRegistry.h"

namespace {

// The photo with a second copy above it at half opacity, so every save flattens.
struct TwoLayerPhoto : PhotoDocument {
    TwoLayerPhoto()
    {
        auto* upper = new CSprite;
        upper->SetLayerImage(new CDibImage(*image, TRUE));
        upper->AttachImageAtView(nullptr, nullptr);
        upper->SetOpacity(50, FALSE);
        doc.AddLayer(upper, -1, FALSE, FALSE);
    }
};

void BM_ExportTwoLayerPhotoToBmp(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "velmora-bench-layered.bmp").string();
    TwoLayerPhoto photo;
    SetCurrentSaveFormat(kSaveFormatBmp);
    const int mode = ExportModeOf(kSaveFormatBmp, 24);
    for (auto _ : state)
        benchmark::DoNotOptimize(photo.doc.ExportFlattenedImage(mode, path, FALSE, TRUE, 75));
    std::filesystem::remove(path);
    ReportCopyRatio(state);
}

void BM_TwoLayerPhotoOnPaper(benchmark::State& state)
{
    TwoLayerPhoto photo;
    for (auto _ : state) {
        const PaperImage paper = CompositeOnPaper(photo.doc);
        benchmark::DoNotOptimize(&paper);
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_ExportTwoLayerPhotoToBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoLayerPhotoOnPaper)->Unit(benchmark::kMillisecond);
