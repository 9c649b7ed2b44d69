// Flattening layers and writing an effect back through a feathered selection, on 6000 x 4000.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A layer holding a copy of the shared photo, with a half-transparent alpha plane unless
// `opaque`.
CSprite* AddPhotoLayer(CImageDoc& doc, bool opaque)
{
    // Each layer gets its own copy of the photo, so the alpha plane added below never reaches the
    // shared image that the other benchmarks read.
    auto* image = new CDibImage(BenchPhotoImage(), TRUE);
    if (!opaque)
        image->CreateAlpha(128);
    auto* layer = new CSprite;
    layer->SetLayerImage(image);
    layer->AttachImageAtOrigin(nullptr, &doc);
    return doc.AddLayer(layer, -1, FALSE, FALSE);
}

void BM_FlattenThreeLayers(benchmark::State& state)
{
    // Flattening uses up the layers, so every pass needs a new document. Building it, with three
    // photo copies and a mask, happens while the clock is stopped.
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CImageDoc>();
        doc->SetCanvasSize(kWidth, kHeight);
        doc->DisableUndo();
        AddPhotoLayer(*doc, true);
        AddPhotoLayer(*doc, false);
        CSprite* top = AddPhotoLayer(*doc, false);
        // Only the top layer carries a mask, so one run covers an opaque layer, a half-transparent
        // one and one with both alpha and a mask.
        top->AttachMask(top->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->FlattenImage());
        state.PauseTiming();
        // The document is released here, with the clock stopped, rather than at the end of the
        // loop body, where freeing its images would count as flattening time.
        doc.reset();
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_PasteBackFeatheredEllipse(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(kWidth, kHeight);
    doc.DisableUndo();
    AddPhotoLayer(doc, true);
    doc.SetSelection(CChannel::NewSelection(kWidth, kHeight, &doc));
    CChannel* selection = doc.GetSelection();
    // The ellipse sits in a box of 5000 x 3000 pixels at (500, 500), which leaves a margin of 500
    // on every side for the feathering to spread into.
    selection->CombineEllipse(CHANNEL_OP_ADD, 500, 500, kWidth - 1000, kHeight - 1000, TRUE);
    // The selection is both source and target, and the replace operation puts the soft-edged mask
    // in place of the hard one instead of adding to it.
    selection->FeatherInto(selection, 40, 40, CHANNEL_OP_REPLACE, 0, 0);
    // An unchanged copy of the photo stands for the result of an effect, so the time measured is
    // that of the write-back alone.
    const std::unique_ptr<CDibImage> processed(new CDibImage(BenchPhotoImage(), TRUE));
    for (auto _ : state)
        doc.PasteBackThroughSelection(processed.get(), 0, 0, kWidth, kHeight, 0);
    ReportCopyRatio(state);
}

// The same into the layer's mask being edited: one grey byte a pixel.
void BM_PasteBackFeatheredEllipseOnMask(benchmark::State& state)
{
    CImageDoc doc;
    doc.SetCanvasSize(kWidth, kHeight);
    doc.DisableUndo();
    CSprite* layer = AddPhotoLayer(doc, true);
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
    doc.SetSelection(CChannel::NewSelection(kWidth, kHeight, &doc));
    CChannel* selection = doc.GetSelection();
    selection->CombineEllipse(CHANNEL_OP_ADD, 500, 500, kWidth - 1000, kHeight - 1000, TRUE);
    selection->FeatherInto(selection, 40, 40, CHANNEL_OP_REPLACE, 0, 0);
    // The source is copied from the mask's own image, so it has the mask's size and pixel format.
    // The mask must therefore be attached before this line.
    const std::unique_ptr<CDibImage> processed(
        new CDibImage(*layer->GetLayerMask()->GetImage(), TRUE));
    for (auto _ : state)
        doc.PasteBackThroughSelection(processed.get(), 0, 0, kWidth, kHeight, 0);
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_FlattenThreeLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteBackFeatheredEllipse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteBackFeatheredEllipseOnMask)->Unit(benchmark::kMillisecond);
