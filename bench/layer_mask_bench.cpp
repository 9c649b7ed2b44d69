// Layer previews and masks on a 24-megapixel layer (6000 x 4000) with alpha.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// Builds a synthetic layer instead of using the shared photo, then times two operations on it.
// NewPhotoLayer fills colour and alpha from simple formulas, so the pixels are the same on every
// run, and adds the layer to the caller's document. Each benchmark then resets the state its
// operation uses up: the preview's cache flag, or the mask.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A layer of patterned pixels and alpha in a document of its size.
CSprite* NewPhotoLayer(CImageDoc& doc)
{
    auto* image = new CDibImage;
    image->CreateDIB(kWidth, kHeight, 24);
    image->CreateAlpha(255);
    {
        const LockedBits bits(*image);
        for (int y = 0; y < kHeight; ++y) {
            // A row is written as 18000 bytes, three per pixel. At x = 100, y = 2 the formula
            // gives 726 ^ 3 = 725, stored as 213.
            BYTE* row = bits.Row(y);
            for (int x = 0; x < 3 * kWidth; ++x)
                row[x] = static_cast<BYTE>((x * 7 + y * 13) ^ (x >> 5));
        }
    }
    BYTE* alpha = image->GetAlphaPlane();
    // Since 31 is odd, any 256 pixels in a row take every alpha value once. The largest product,
    // about 744 million, still fits an int.
    for (int i = 0; i < kWidth * kHeight; ++i)
        alpha[i] = static_cast<BYTE>(i * 31);
    auto* layer = new CSprite;
    layer->SetLayerImage(image);
    layer->AttachImageAtOrigin(nullptr, &doc);
    doc.SetCanvasSize(kWidth, kHeight);
    doc.DisableUndo();
    return doc.AddLayer(layer, -1, FALSE, FALSE);
}

void BM_LayerPreview112(benchmark::State& state)
{
    CImageDoc doc;
    CSprite* layer = NewPhotoLayer(doc);
    for (auto _ : state) {
        // Marks the cached preview as stale, so that later passes do not just measure a cached
        // answer.
        layer->GetImage()->m_bPreviewCacheValid = FALSE;
        benchmark::DoNotOptimize(layer->GetPreview(112, 112));
    }
    ReportCopyRatio(state);
}

void BM_ApplyFullSizeMask(benchmark::State& state)
{
    CImageDoc doc;
    CSprite* layer = NewPhotoLayer(doc);
    for (auto _ : state) {
        state.PauseTiming();
        // Applying takes the mask off the layer, so each pass attaches a new one off the clock.
        layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
        state.ResumeTiming();
        layer->RemoveLayerMask(MASK_REMOVE_APPLY, FALSE);
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_LayerPreview112)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFullSizeMask)->Unit(benchmark::kMillisecond);
