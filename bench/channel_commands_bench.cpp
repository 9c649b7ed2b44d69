// The channel commands on a 24-megapixel canvas (6000 x 4000): a shown channel veiling the
// composite, Desaturate, transparency by colour through an elliptical selection, and red eye
// taken out of the whole image.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"
#include "document/Channel.h"

namespace {
// The photo document with undo off and a shown alpha channel of an ellipse.
std::unique_ptr<PhotoDocument> ChannelDocument()
{
    auto photo = std::make_unique<PhotoDocument>();
    CImageDoc& doc = photo->doc;
    doc.DisableUndo();
    const BYTE red[3] = {0, 0, 255};
    CChannel* channel =
        CChannel::NewChannel(doc.GetWidth(), doc.GetHeight(), "Alpha", 127, red, &doc);
    channel->CombineEllipse(CHANNEL_OP_ADD, 500, 400, 5000, 3200, TRUE);
    doc.AddChannel(channel);
    return photo;
}

void SelectEllipse(CImageDoc& doc)
{
    doc.SetSelection(CChannel::NewSelection(doc.GetWidth(), doc.GetHeight(), &doc));
    doc.GetSelection()->CombineEllipse(CHANNEL_OP_ADD, 500, 400, 5000, 3200, TRUE);
}

void BM_CompositeWithChannelOverlay(benchmark::State& state)
{
    std::unique_ptr<PhotoDocument> photo = ChannelDocument();
    CImageDoc& doc = photo->doc;
    for (auto _ : state)
        doc.CompositeRegion(0, 0, doc.GetWidth(), doc.GetHeight());
    ReportCopyRatio(state);
}
BENCHMARK(BM_CompositeWithChannelOverlay)->Unit(benchmark::kMillisecond);

void BM_DocumentDesaturate(benchmark::State& state)
{
    std::unique_ptr<PhotoDocument> photo = ChannelDocument();
    photo->doc.EndChannelEditing();
    SelectEllipse(photo->doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(photo->doc.Desaturate());
    ReportCopyRatio(state);
}
BENCHMARK(BM_DocumentDesaturate)->Unit(benchmark::kMillisecond);

void BM_TransparencyByColorSelected(benchmark::State& state)
{
    std::unique_ptr<PhotoDocument> photo = ChannelDocument();
    photo->doc.EndChannelEditing();
    SelectEllipse(photo->doc);
    for (auto _ : state)
        photo->doc.CreateTransparencyByColor(RGB(128, 128, 128), FALSE, 40, TRUE);
    ReportCopyRatio(state);
}
BENCHMARK(BM_TransparencyByColorSelected)->Unit(benchmark::kMillisecond);
void BM_RemoveRedEyeWholeImage(benchmark::State& state)
{
    PhotoDocument photo;
    CDibImage& image = *photo.image;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            image.RemoveRedEye(50, 0, 0, image.GetWidth(), image.GetHeight(), 0));
    ReportCopyRatio(state);
}
BENCHMARK(BM_RemoveRedEyeWholeImage)->Unit(benchmark::kMillisecond);
} // namespace
