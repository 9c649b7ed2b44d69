// The effect engines on a 24-megapixel layer (6000 x 4000): bump map (the image its own
// map), the lighting render, make tile (with its snapshot), rainbow mapping and the lens
// flare. Each iteration restores the layer outside the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "effects/bumpmap_engine.h"
#include "effects/flare_engine.h"
#include "effects/lighting_engine.h"
#include "effects/rainbow_engine.h"
#include "effects/tile_engine.h"

namespace {

template <typename Engine>
void time_engine(benchmark::State& state, Engine engine)
{
    PhotoDocument photo;
    for (auto _ : state) {
        engine(photo);
        state.PauseTiming();
        if (!photo.doc.GetUndoArray().empty())
            photo.doc.UndoLast(FALSE, FALSE, nullptr); // the tile's snapshot
        else
            photo.image->CopyImageData(BenchPhotoImage());
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_BumpMapApply(benchmark::State& state)
{
    const BumpMapSettings settings;
    time_engine(state, [&](PhotoDocument& p) {
        bumpmap_apply(p.image, &p.doc, &settings, nullptr, FALSE, FALSE);
    });
}

void BM_LightingRender(benchmark::State& state)
{
    time_engine(state, [](PhotoDocument& p) { lighting_render_image(p.image, &p.doc); });
}

void BM_TileMakeSeamless(benchmark::State& state)
{
    time_engine(state, [](PhotoDocument& p) { tile_make_seamless(p.image, &p.doc); });
}

void BM_RainbowMapImage(benchmark::State& state)
{
    time_engine(state, [](PhotoDocument& p) {
        rainbow_map_image(p.image, &p.doc, RGB(0, 0, 0), RGB(255, 255, 255), 85, nullptr);
    });
}

void BM_FlareRender(benchmark::State& state)
{
    time_engine(state, [](PhotoDocument& p) { flare_render(p.image, &p.doc, 1500, 1000); });
}

} // namespace

BENCHMARK(BM_BumpMapApply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightingRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileMakeSeamless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainbowMapImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlareRender)->Unit(benchmark::kMillisecond)->UseRealTime();
