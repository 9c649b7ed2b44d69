// Copy Merged of a small selection on a layered 6000 x 4000 photograph: the selected part of
// the picture the three visible layers make.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

#include "document/Channel.h"
#include "pixel/layer_modes.h"

namespace {

// The photo with two copies above it, in multiply at half opacity and in screen behind a
// mask, and a 256 x 256 selection in the middle of the canvas.
struct ThreeLayerPhoto : PhotoDocument {
    ThreeLayerPhoto()
    {
        AddCopy(LAYER_MODE_MULTIPLY, 50);
        CSprite* masked = AddCopy(LAYER_MODE_SCREEN, 100);
        masked->AddLayerMask(masked->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE), FALSE);
        const int width = doc.GetWidth();
        const int height = doc.GetHeight();
        doc.SetSelection(CChannel::NewSelection(width, height, &doc));
        doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, width / 2 - 128, height / 2 - 128,
                                        256, 256);
    }

    CSprite* AddCopy(int mode, int opacity)
    {
        auto* layer = new CSprite;
        layer->SetLayerImage(new CDibImage(*image, TRUE));
        layer->AttachImageAtView(nullptr, nullptr);
        layer->StoreBlendMode(mode);
        layer->SetOpacity(opacity, FALSE);
        return doc.AddLayer(layer, -1, FALSE, FALSE);
    }
};

void BM_CopyMergedSmallSelection(benchmark::State& state)
{
    ThreeLayerPhoto photo;
    for (auto _ : state) {
        const std::unique_ptr<CDibImage> copy(photo.doc.CopyMergedSelection());
        benchmark::DoNotOptimize(copy.get());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_CopyMergedSmallSelection)->Unit(benchmark::kMillisecond);
