// Peak memory of opening a 24-megapixel JPEG and saving it again as JPEG, measured in a child
// process so that nothing the other benchmarks hold counts. Reports the peak growth of the
// resident set ("peak_MB"), the size of the file opened ("file_MB") and the peak's ratio to
// the decoded image plus that file ("x_image_and_file"). Beside it, the time of the save
// alone, and of the same file made the way other programs make it: libjpeg's own one-pass
// optimisation, which buffers every coefficient of the image.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_encode.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/large_blocks.h"
#include "res/file_type_codes.h"

namespace {

namespace fs = std::filesystem;

std::string jpeg_path(const char* name)
{
    return (fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when missing.
long status_kb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Opens and saves the file in a child; the growth of its resident set at the peak, in kB,
// or -1 when the child failed.
long open_and_save_peak_kb(const std::string& source, const std::string& target)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Blocks the parent kept would be reused here without growing the resident set.
        ReleaseKeptLargeBlocks();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak restarts from now
        const long before = status_kb("VmRSS");
        long growth = -1;
        {
            CDibImage image;
            if (image.LoadFile(source.c_str(), FILETYPE_JPEG) == 1 &&
                image.SaveToFile(target.c_str(), kSaveFormatJpeg) == 1)
                growth = status_kb("VmHWM") - before;
        }
        const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    long growth = -1;
    if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

void BM_JpegOpenAndSavePeakMemory(benchmark::State& state)
{
    const std::string source = jpeg_path("open.jpg");
    const std::string target = jpeg_path("saved.jpg");
    WriteJpegFile(BenchPhotoDib(), source.c_str(), 75, FALSE, nullptr, 0, 0);
    long peak = 0;
    for (auto _ : state)
        peak = open_and_save_peak_kb(source, target);
    const double decoded = 6000.0 * 4000 * 3;
    const double peakBytes = peak * 1024.0;
    state.counters["peak_MB"] = peakBytes / (1 << 20);
    state.counters["file_MB"] = double(fs::file_size(source)) / (1 << 20);
    state.counters["x_image_and_file"] = peakBytes / (decoded + double(fs::file_size(source)));
    ReportCopyRatio(state);
    fs::remove(source);
    fs::remove(target);
}

BENCHMARK(BM_JpegOpenAndSavePeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_JpegSave(benchmark::State& state)
{
    const std::string target = jpeg_path("save.jpg");
    BenchPhotoDib();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteJpegFile(BenchPhotoDib(), target.c_str(), 75, FALSE, nullptr, 0, 0));
    ReportCopyRatio(state);
    fs::remove(target);
}

BENCHMARK(BM_JpegSave)->Unit(benchmark::kMillisecond);

void BM_JpegSaveLibjpegOnePass(benchmark::State& state)
{
    const std::string target = jpeg_path("one-pass.jpg");
    BenchPhotoDib();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            write_jpeg_dib_in_one_pass(target.c_str(), BenchPhotoDib(), {75, FALSE, 0, 0}, {}));
    ReportCopyRatio(state);
    fs::remove(target);
}

BENCHMARK(BM_JpegSaveLibjpegOnePass)->Unit(benchmark::kMillisecond);

} // namespace
