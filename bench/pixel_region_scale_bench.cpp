// Scaling a 6000 x 4000 region to half size with each interpolation.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "pixel/temp_buffer.h"

namespace {

// Scales one patterned region into a buffer of half its width and height, so a quarter of its
// pixels. Both buffers are allocated before the loop, and each pass overwrites the same target.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void BM_ScaleRegionToHalf(benchmark::State& state)
{
    const int interpolation = static_cast<int>(state.range(0));
    TempBufferPtr source =
        make_temp_buffer_ptr(temp_buffer_new(kWidth, kHeight, 3, 0, 0, nullptr, false));
    // The shifted index changes every 2048 bytes, which keeps the pattern from being a plain
    // repeat of the 256-byte cycle of i * 7.
    for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight * 3; ++i)
        source->data[i] = static_cast<BYTE>((i * 7) ^ (i >> 11));
    TempBufferPtr half =
        make_temp_buffer_ptr(temp_buffer_new(kWidth / 2, kHeight / 2, 3, 0, 0, nullptr, false));
    PixelRegion src, dst;
    pixel_region_attach_temp_buffer(&src, source.get(), 0, 0, kWidth, kHeight);
    pixel_region_attach_temp_buffer(&dst, half.get(), 0, 0, kWidth / 2, kHeight / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(pixel_region_scale(&src, &dst, interpolation));
    ReportCopyRatio(state);
}

// Runs every integer from the first constant to the last, so the interpolation constants must be
// consecutive.
BENCHMARK(BM_ScaleRegionToHalf)
    ->ArgName("interpolation")
    ->DenseRange(INTERPOLATION_NEAREST, INTERPOLATION_LANCZOS)
    ->Unit(benchmark::kMillisecond);

} // namespace
