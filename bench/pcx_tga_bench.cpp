// Writing and reading 6000 x 4000 24-bit PCX and TGA files.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <filesystem>
#include <string>

#include "formats/pcx/PcxFile.h"
#include "formats/tga/TgaFile.h"
#include "image/dib.h"

namespace {

HGLOBAL photo_dib()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create_plain(6000, 4000, 24);
        GlobalLockGuard lock(made);
        BYTE* bits = dib_bits(lock.get());
        const std::size_t size = std::size_t(dib_stride(6000, 24)) * 4000;
        for (std::size_t i = 0; i < size; ++i)
            bits[i] = static_cast<BYTE>((i / 3 % 6000 / 50) * 7 + (i / 18000 / 40) * 3 + i % 3);
        return made;
    }();
    return dib;
}

std::string bench_path(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_PcxWrite(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.pcx");
    photo_dib();
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePcxFile(photo_dib(), path.c_str()));
    ReportCopyRatio(state);
}

void BM_PcxRead(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.pcx");
    WritePcxFile(photo_dib(), path.c_str());
    for (auto _ : state)
        GlobalFree(ReadPcxFile(nullptr, path.c_str(), nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

void BM_TgaWrite(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.tga");
    photo_dib();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteTgaFile(path.c_str(), photo_dib()));
    ReportCopyRatio(state);
}

void BM_TgaRead(benchmark::State& state)
{
    const std::string path = bench_path("velmora-bench.tga");
    WriteTgaFile(path.c_str(), photo_dib());
    CTga reader;
    for (auto _ : state)
        GlobalFree(reader.Read(nullptr, path.c_str(), nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

BENCHMARK(BM_PcxWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRead)->Unit(benchmark::kMillisecond);

} // namespace
