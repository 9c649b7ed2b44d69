// Reading a 24-bit PNG of 6000 x 4000 pixels (the shared photo, written by our writer), and
// what libpng with zlib alone takes to decode the same file's rows: the codec's part of the
// read.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "formats/png/PngFile.h"
#include "image/DibImage.h"

namespace {

// A file made once for the run and removed when the program ends.
struct BenchFile {
    std::string path;
    ~BenchFile() { std::filesystem::remove(path); }
};

const std::string& saved_png()
{
    static const BenchFile file{[] {
        std::string made = (std::filesystem::temp_directory_path() /
                            ("velmora-bench-" + std::to_string(getpid()) + "-photo.png"))
                               .string();
        WritePngFile(made.c_str(), BenchPhotoDib(), nullptr, FALSE, FALSE, COLORREF(-1),
                     nullptr);
        return made;
    }()};
    return file.path;
}

void BM_PngRead6000x4000(benchmark::State& state)
{
    saved_png();
    for (auto _ : state)
        delete ReadPngFile(saved_png().c_str(), nullptr, nullptr, nullptr, nullptr);
    state.counters["file_MB"] = double(std::filesystem::file_size(saved_png())) / (1 << 20);
    ReportCopyRatio(state);
}

// Every row into one buffer as stored, from the file.
bool decode_rows_alone(FILE* file, std::vector<png_byte>* row)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    row->resize(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, row->data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngRead6000x4000LibpngAlone(benchmark::State& state)
{
    saved_png();
    std::vector<png_byte> row;
    for (auto _ : state) {
        FILE* file = std::fopen(saved_png().c_str(), "rb");
        benchmark::DoNotOptimize(file && decode_rows_alone(file, &row));
        if (file)
            std::fclose(file);
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_PngRead6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRead6000x4000LibpngAlone)->Unit(benchmark::kMillisecond);
