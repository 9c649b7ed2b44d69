// Writing and reading 6000 x 4000 24-bit PCX and TGA files (and 32-bit TGA with alpha).

#include <benchmark/benchmark.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include <filesystem>
#include <string>
#include <vector>

#include "formats/pcx/PcxFile.h"
#include "formats/tga/TgaFile.h"
#include "image/dib.h"

namespace {

// Times the PCX and TGA writers and readers on files in the system's temporary directory. Each
// read benchmark first writes its own file outside the timing, so it does not depend on a write
// benchmark having run, and removes it at the end. The write benchmarks use the same names as the
// plain read ones and write over the same file in each pass. The alpha benchmark times a write and
// a read together.
std::string bench_path(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_PcxWrite(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.pcx");
    // Asks for the photo once ahead of the loop, so that any work its first request takes is not
    // timed.
    BenchPhotoDib();
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePcxFile(BenchPhotoDib(), path.c_str()));
    ReportCopyRatio(state);
}

void BM_PcxRead(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.pcx");
    WritePcxFile(BenchPhotoDib(), path.c_str());
    // Freeing the returned DIB is part of the timed pass; without it each pass would keep another
    // full image in memory.
    for (auto _ : state)
        GlobalFree(ReadPcxFile(nullptr, path.c_str(), nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

void BM_TgaWrite(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.tga");
    BenchPhotoDib();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteTgaFile(path.c_str(), BenchPhotoDib()));
    ReportCopyRatio(state);
}

void BM_TgaRead(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.tga");
    WriteTgaFile(path.c_str(), BenchPhotoDib());
    // One reader serves all the passes, so its construction is not timed.
    CTga reader;
    for (auto _ : state)
        GlobalFree(reader.Read(nullptr, path.c_str(), nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

// A 32-bit file with alpha: written from the photo and a plane, read back with the plane.
void BM_TgaWriteReadWithAlpha(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench-alpha.tga");
    HGLOBAL dib = BenchPhotoDib();
    BITMAPINFOHEADER header;
    dib_get_info_header(dib, &header);
    // One byte per pixel, 24,000,000 for a 6000 x 4000 photo. The cast needs a positive height: a
    // negative one would become a huge size.
    std::vector<BYTE> alpha(std::size_t(header.biWidth) * std::size_t(header.biHeight));
    // The cast wraps modulo 256: pixel 36 gets 252 and pixel 37 gets 3. As 7 is odd, every 256
    // pixels run through all 256 alpha values.
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = BYTE(i * 7);
    CTga reader;
    std::vector<BYTE> back;
    for (auto _ : state) {
        // The write must come first in the pass, since the read takes the file just written.
        benchmark::DoNotOptimize(WriteTgaFile(path.c_str(), dib, alpha.data()));
        GlobalFree(reader.Read(nullptr, path.c_str(), nullptr, &back));
    }
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

BENCHMARK(BM_PcxWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaWriteReadWithAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRead)->Unit(benchmark::kMillisecond);

} // namespace
