// Composites of two 6000 x 4000 layers with the common modes, on one thread.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <random>

#include "pixel/pixel_funcs.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/temp_buffer.h"

namespace {

// Combines a backdrop and a layer of generated pixels over the whole canvas. Both are made before
// the loop and attached to regions, which refer to the buffers' own memory. The result goes back
// into the backdrop, so each pass combines the layer with what the pass before left. One benchmark
// varies mode and layer type at an opacity of 200, the other uses opaque layers at 255.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A layer of random colours; with alpha, its plane runs through every value.
TempBufferPtr make_layer(bool alpha, unsigned seed)
{
    // Four channels with alpha, three without. The colours still fill three bytes per pixel in
    // data, as the alpha lies in a plane of its own.
    TempBufferPtr layer =
        make_temp_buffer_ptr(temp_buffer_new(kWidth, kHeight, alpha ? 4 : 3, 0, 0, nullptr, false));
    // A fixed seed gives the same pixels in each run of the program; the callers pass 1 and 2 so
    // that the two layers differ.
    std::minstd_rand random(seed);
    std::size_t pixels = std::size_t(kWidth) * kHeight;
    for (std::size_t i = 0; i < pixels * 3; ++i)
        layer->data[i] = static_cast<BYTE>(random() >> 8);
    // The cast wraps modulo 256, so the values go 0, 7, 14 up to 252 at pixel 36, then 3.
    if (alpha)
        for (std::size_t i = 0; i < pixels; ++i)
            layer->alpha[i] = static_cast<BYTE>(i * 7);
    return layer;
}

void BM_CombineLayers(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const int type = static_cast<int>(state.range(1));
    // The type must match the buffers: both layers get an alpha plane for the alpha type and
    // neither does otherwise.
    const bool alpha = type == COMBINE_ALPHA_ALPHA;
    pixel_funcs_init();
    TempBufferPtr backdrop = make_layer(alpha, 1);
    TempBufferPtr layer = make_layer(alpha, 2);
    PixelRegion src1, src2;
    pixel_region_attach_temp_buffer(&src1, backdrop.get(), 0, 0, kWidth, kHeight);
    pixel_region_attach_temp_buffer(&src2, layer.get(), 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 200, mode, kAffectAll, type);
        benchmark::DoNotOptimize(backdrop->data[0]);
    }
    ReportCopyRatio(state);
    // The product is taken in 64 bits: at 24,000,000 pixels a pass, 90 passes would already
    // overflow a 32-bit int.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// Opaque layers at full strength: normal and replace come down to row copies.
void BM_CombineFullStrength(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    pixel_funcs_init();
    TempBufferPtr backdrop = make_layer(false, 1);
    TempBufferPtr layer = make_layer(false, 2);
    PixelRegion src1, src2;
    pixel_region_attach_temp_buffer(&src1, backdrop.get(), 0, 0, kWidth, kHeight);
    pixel_region_attach_temp_buffer(&src2, layer.get(), 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 255, mode, kAffectAll,
                             COMBINE_OPAQUE_OPAQUE);
        benchmark::DoNotOptimize(backdrop->data[0]);
    }
    ReportCopyRatio(state);
}

void combine_args(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "type"});
    // Two types by five modes make ten runs. The order {mode, type} must agree with the names
    // above and with range(0) and range(1) in the benchmark.
    for (int type : {COMBINE_OPAQUE_OPAQUE, COMBINE_ALPHA_ALPHA})
        for (int mode : {LAYER_MODE_NORMAL, LAYER_MODE_MULTIPLY, LAYER_MODE_SCREEN,
                         LAYER_MODE_OVERLAY, LAYER_MODE_DISSOLVE})
            b->Args({mode, type});
}

} // namespace

BENCHMARK(BM_CombineLayers)->Apply(combine_args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineFullStrength)
    ->ArgName("mode")
    ->Arg(LAYER_MODE_NORMAL)
    ->Arg(LAYER_MODE_REPLACE)
    ->Unit(benchmark::kMillisecond);
