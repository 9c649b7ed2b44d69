// Quick mask on a 24-megapixel canvas (6000 x 4000): the selection into the "Qmask" channel
// and back, and a selection file written and read again.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/SelectionFile.h"
#include "image/DibImage.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A document of one layer with an elliptical selection.
std::unique_ptr<CImageDoc> SelectedDocument()
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(kWidth, kHeight);
    auto* image = new CDibImage;
    image->CreateDIB(kWidth, kHeight, 24);
    doc->AddLayer(CreateLayerFromImage(nullptr, image, "Layer", 100, 0, nullptr, doc.get()), -1,
                  FALSE, FALSE);
    doc->SetSelection(CChannel::NewSelection(kWidth, kHeight, doc.get()));
    doc->GetSelection()->CombineEllipse(CHANNEL_OP_ADD, 500, 400, 5000, 3200, TRUE);
    doc->DisableUndo();
    return doc;
}

void BM_QuickMaskOnOff(benchmark::State& state)
{
    std::unique_ptr<CImageDoc> doc = SelectedDocument();
    for (auto _ : state) {
        doc->OnQuickMask();
        doc->OnQuickMask();
        // With undo off nothing refers to the removed "Qmask" channels any more.
        state.PauseTiming();
        for (CChannel* removed : doc->GetDeletedChannels())
            delete removed;
        doc->GetDeletedChannels().clear();
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}
BENCHMARK(BM_QuickMaskOnOff)->Unit(benchmark::kMillisecond);

void BM_SelectionFileRoundTrip(benchmark::State& state)
{
    std::unique_ptr<CImageDoc> doc = SelectedDocument();
    for (auto _ : state) {
        const std::vector<BYTE> bytes = WriteSelectionBytes(doc->GetSelection());
        std::unique_ptr<CChannel> read(ReadSelectionBytes(bytes.data(), bytes.size(), doc.get()));
        benchmark::DoNotOptimize(read.get());
    }
    ReportCopyRatio(state);
}
BENCHMARK(BM_SelectionFileRoundTrip)->Unit(benchmark::kMillisecond);
} // namespace
