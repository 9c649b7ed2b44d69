// Writing and reading an 8-bit GIF of 6000 x 4000 pixels.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "formats/gif/GifFile.h"
#include "image/export/ConvertDibDepth.h"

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

// The same image as the first frame of a screen 64 pixels larger each way, at (32, 32): the
// frame is placed on the screen's canvas.
void BM_GifReadFrameOnLargerScreen(benchmark::State& state)
{
    const std::string path = gif_path();
    WriteGifFile(path.c_str(), eight_bit_photo(), FALSE, FALSE, 0, nullptr);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const char screen[4] = {char((6000 + 64) & 0xFF), char((6000 + 64) >> 8),
                                char((4000 + 64) & 0xFF), char((4000 + 64) >> 8)};
        file.seekp(6);
        file.write(screen, 4);
        // The image descriptor follows the 13-byte header and the 768-byte colour table.
        const char place[4] = {32, 0, 32, 0};
        file.seekp(13 + 768 + 1);
        file.write(place, 4);
    }
    for (auto _ : state)
        GlobalFree(ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

BENCHMARK(BM_GifWrite8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifReadFrameOnLargerScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifRead8Bit)->Unit(benchmark::kMillisecond);

} // namespace
