// Bucket fills of a 24-megapixel layer (6000 x 4000): a contiguous fill grown from the centre
// over the whole photo, a global fill of every pixel like the seed (colour mask, then fill
// through it) and a contiguous pattern fill. Each iteration undoes its step so the layer
// stays the photo.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/select_shapes.h"
#include "image/DibImage.h"
#include "tools/bucket_fill.h"
#include "tools/patterns.h"

namespace {

constexpr int kSeedX = 3000;
constexpr int kSeedY = 2000;

void undo(benchmark::State& state, PhotoDocument& photo)
{
    state.PauseTiming();
    photo.doc.UndoLast(FALSE, FALSE, nullptr);
    state.ResumeTiming();
}

void contiguous(benchmark::State& state, int kind)
{
    PhotoDocument photo;
    patterns_load_all();
    for (auto _ : state) {
        bucket_fill_region(&photo.doc, photo.image, kind, 0, 100, 255, kSeedX, kSeedY, 0, 1,
                           current_pattern_image(), nullptr, BUCKET_MASK_COLOR, 1);
        undo(state, photo);
    }
    patterns_free_all();
    ReportCopyRatio(state);
}

void BM_BucketFillContiguous(benchmark::State& state)
{
    contiguous(state, BUCKET_FILL_FOREGROUND);
}

void BM_BucketFillPattern(benchmark::State& state)
{
    contiguous(state, BUCKET_FILL_PATTERN);
}

void BM_BucketFillGlobal(benchmark::State& state)
{
    PhotoDocument photo;
    BYTE seed[4] = {};
    photo.image->GetPixelClamped(kSeedX, kSeedY, seed);
    seed[3] = 255;
    for (auto _ : state) {
        std::unique_ptr<CChannel> mask(BuildColorMask(photo.image, seed, TRUE, 40, &photo.doc));
        bucket_fill_region(&photo.doc, photo.image, BUCKET_FILL_FOREGROUND, 0, 100, 40, kSeedX,
                           kSeedY, 0, 0, nullptr, mask.get(), BUCKET_MASK_COLOR, 1);
        undo(state, photo);
    }
    ReportCopyRatio(state);
}

BENCHMARK(BM_BucketFillContiguous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BucketFillGlobal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BucketFillPattern)->Unit(benchmark::kMillisecond);

} // namespace
