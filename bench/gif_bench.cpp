// Writing and reading an 8-bit GIF of 6000 x 4000 pixels.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "formats/export/ConvertDibDepth.h"
#include "formats/gif/GifFile.h"

namespace {

std::string gif_path()
{
    return (std::filesystem::temp_directory_path() /
            ("velmora-bench-" + std::to_string(getpid()) + ".gif"))
        .string();
}

// The shared photo reduced to a histogram palette of 256 colours, undithered.
HGLOBAL eight_bit_photo()
{
    static HGLOBAL dib =
        ConvertDibDepth(BenchPhotoDib(), BI_RGB, 8, FALSE, kPaletteHistogram, 0, nullptr);
    return dib;
}

void BM_GifWrite8Bit(benchmark::State& state)
{
    const std::string path = gif_path();
    eight_bit_photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteGifFile(path.c_str(), eight_bit_photo(), FALSE, FALSE, 0, nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

void BM_GifRead8Bit(benchmark::State& state)
{
    const std::string path = gif_path();
    WriteGifFile(path.c_str(), eight_bit_photo(), FALSE, FALSE, 0, nullptr);
    for (auto _ : state)
        GlobalFree(ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

BENCHMARK(BM_GifWrite8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifRead8Bit)->Unit(benchmark::kMillisecond);

} // namespace
