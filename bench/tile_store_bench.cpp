// A 6000 x 4000 tiled image (3 bytes) written and read back through a 64 MiB tile cache,
// so most tiles travel through the swap file.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <vector>

#include "pixel/swap_file.h"
#include "pixel/tile_cache.h"
#include "pixel/tile_store.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void BM_TiledImageThroughSmallCache(benchmark::State& state)
{
    std::vector<BYTE> pixels(std::size_t(kWidth) * kHeight * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>((i * 7) ^ (i >> 11));
    swap_file_init();
    tile_cache_init(64u << 20, 0);
    for (auto _ : state) {
        TiledImage* image = tiled_image_new(kWidth, kHeight, 3);
        tiled_image_write_rect(image, 0, 0, kWidth - 1, kHeight - 1, pixels.data(), kWidth * 3);
        tiled_image_read_rect(image, 0, 0, kWidth - 1, kHeight - 1, pixels.data(), kWidth * 3);
        tiled_image_unref(image);
    }
    ReportCopyRatio(state);
    tile_cache_exit();
    swap_file_exit();
}

BENCHMARK(BM_TiledImageThroughSmallCache)->Unit(benchmark::kMillisecond);

} // namespace
