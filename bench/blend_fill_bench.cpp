// Gradient fills of a whole 6000 x 4000 layer: a linear and a radial ramp, a shapeburst fill
// with its distance map, and a supersampled spiral, which splits pixels wherever the spiral's
// seam runs.

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "tools/blend_fill.h"

namespace {

void fill(benchmark::State& state, int shape, int supersample)
{
    CImageDoc doc;
    CDibImage image;
    BenchPhotoImage().CopyRect(&image);
    image.SetDocument(&doc);
    for (auto _ : state)
        blend_gradient_fill(&image, &doc, BLEND_FG_BG_RGB, LAYER_MODE_NORMAL, shape, 100, 0,
                            BLEND_REPEAT_NONE, 0, supersample, 3, 0.2, 1000, 1500, 5000, 2500,
                            0, nullptr);
    ReportCopyRatio(state);
    blend_shapeburst_free();
}

void BM_BlendFillLinear(benchmark::State& state)
{
    fill(state, BLEND_SHAPE_LINEAR, 0);
}
void BM_BlendFillRadial(benchmark::State& state)
{
    fill(state, BLEND_SHAPE_RADIAL, 0);
}
void BM_BlendFillShapeburst(benchmark::State& state)
{
    fill(state, BLEND_SHAPE_SHAPEBURST_SPHERICAL, 0);
}
void BM_BlendFillSupersampledSpiral(benchmark::State& state)
{
    fill(state, BLEND_SHAPE_SPIRAL_CLOCKWISE, 1);
}
BENCHMARK(BM_BlendFillLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendFillRadial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendFillShapeburst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendFillSupersampledSpiral)->Unit(benchmark::kMillisecond);

} // namespace
