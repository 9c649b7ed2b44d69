// The Save Image preview of a 6000 x 4000 photograph with transparent areas, reduced to 256
// colours with transparency kept: the work image rebuilt and the picture shown made, as
// every change of matte or Transparency does.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/ImageDoc.h"
#include "document/SaveImageWork.h"
#include "image/DibImage.h"

namespace {

// The photograph with a transparent corner and a soft stripe.
const CDibImage& cut_out_photo()
{
    static const CDibImage image = [] {
        CDibImage made(BenchPhotoImage());
        BYTE* alpha = made.CreateAlpha(255);
        for (int y = 0; y < made.GetHeight(); ++y)
            for (int x = 0; x < made.GetWidth(); ++x)
                if (x < 1500 && y < 1000)
                    alpha[std::size_t(y) * made.GetWidth() + x] = (x + y) % 97 == 0 ? 128 : 0;
        return made;
    }();
    return image;
}

void BM_SaveImageRebuildPreview(benchmark::State& state)
{
    CImageDoc doc;
    const CDibImage& source = cut_out_photo();
    for (auto _ : state) {
        CDibImage work, preview;
        BuildSaveImage(&doc, source, TRUE, RGB(255, 255, 255), TRUE, work);
        MakeSaveImagePreview(work, preview);
        benchmark::DoNotOptimize(preview.GetHandle());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_SaveImageRebuildPreview)->Unit(benchmark::kMillisecond);
