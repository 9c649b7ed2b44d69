// Adjustments previewed through an image map on a 24-megapixel layer (6000 x 4000), as a
// dialog previews while a control moves: each apply puts the area back, runs the table over it
// and pastes the result through the selection. The map's first apply, which saves the area,
// happens before the timing.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "adjust/curves.h"
#include "adjust/image_map.h"
#include "adjust/lut_builders.h"
#include "adjust/threshold.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

namespace {

void time_previews(benchmark::State& state, PhotoDocument& photo, ImageMapCallback callback,
                   void* userData)
{
    ImageMap* map = image_map_new(nullptr, &photo.doc, photo.image, 0);
    image_map_apply(map, callback, userData);
    for (auto _ : state)
        image_map_apply(map, callback, userData);
    image_map_abort(map);
    ReportCopyRatio(state);
}

void BM_LevelsThroughImageMap(benchmark::State& state)
{
    PhotoDocument photo;
    const double gamma[5] = {1.2, 0.8, 1, 1.5, 1};
    const int lowIn[5] = {10, 0, 20, 0, 0}, highIn[5] = {240, 255, 230, 255, 255};
    const int lowOut[5] = {0, 5, 0, 0, 0}, highOut[5] = {255, 250, 255, 255, 255};
    std::unique_ptr<Lut, decltype(&lut_free)> lut(
        lut_setup_levels(lut_new(), gamma, lowIn, highIn, lowOut, highOut, 3), lut_free);
    time_previews(state, photo, lut_apply_region_callback, lut.get());
}

void BM_CurveThroughImageMap(benchmark::State& state)
{
    PhotoDocument photo;
    std::unique_ptr<CurvesState, decltype(&curves_state_free)> curves(curves_state_new(),
                                                                      curves_state_free);
    curves->image = photo.image;
    curves->points[0][8] = {128, 192};
    curves_calculate_curve(curves.get());
    time_previews(state, photo, lut_apply_region_callback, curves->lut);
}

void BM_ThresholdPreview(benchmark::State& state)
{
    PhotoDocument photo;
    ThresholdState threshold;
    threshold.low = 100;
    threshold.high = 200;
    time_previews(state, photo, threshold_region, &threshold);
}

void BM_PosterizePreview(benchmark::State& state)
{
    PhotoDocument photo;
    std::unique_ptr<Lut, decltype(&lut_free)> lut(lut_setup_posterize(lut_new(), 4, 3), lut_free);
    time_previews(state, photo, lut_apply_region_callback, lut.get());
}

} // namespace

BENCHMARK(BM_LevelsThroughImageMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveThroughImageMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThresholdPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosterizePreview)->Unit(benchmark::kMillisecond);
