// The Gaussian kernel blur that the shadows and highlights adjustment runs (deviation 10,
// the kernel sized by its 1/255 search) and the one unsharp masking by kernel takes, on the
// 6000 x 4000 photo; and the recursive Gaussian blur on images of 1 to 64 megapixels, in
// single precision (deviation 2) and in double (radius 10), whose time per megapixel should
// not grow with the image.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "bench/photo_copy_run.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

void BM_GaussianKernelBlurSigma10(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) { return image.GaussianKernelBlur(0, 10); });
}

void BM_UnsharpMaskByKernelRadius10(benchmark::State& state)
{
    RunOnPhotoCopy(state, [](CDibImage& image) {
        return image.UnsharpMaskByKernel(10, 10.0 / 3, 0.5, 0.05);
    });
}

// A 3:2 image of about `megapixels` million pixels, tiled from the photo.
void FillFromPhoto(CDibImage& image, int megapixels)
{
    const int width = int(std::lround(std::sqrt(megapixels * 1.5e6)));
    const int height = int(std::lround(megapixels * 1e6 / width));
    image.CreateDIB(width, height, 24);
    const CDibImage& photo = BenchPhotoImage();
    LockedBits from(photo), to(image);
    const int photoRow = photo.GetWidth() * 3;
    for (int y = 0; y < height; ++y) {
        BYTE* row = to.Row(y);
        const BYTE* source = from.Row(y % photo.GetHeight());
        for (int x = 0; x < width * 3; x += photoRow)
            std::memcpy(row + x, source, std::size_t(std::min(photoRow, width * 3 - x)));
    }
}

// The radius whose working deviation is 2 (the single-precision recursion) and radius 10
// (the double one).
const double kRadiusOfSigma2 = 2 * std::sqrt(2 * std::log(255.0)) - 1;

// Recursive Gaussian blur; "ms_per_MP" is the time per million pixels.
void BM_GaussianBlurRecursiveByMegapixels(benchmark::State& state)
{
    const int megapixels = int(state.range(0));
    const double radius = state.range(1) == 2 ? kRadiusOfSigma2 : double(state.range(1));
    CDibImage original;
    FillFromPhoto(original, megapixels);
    for (auto _ : state) {
        state.PauseTiming();
        CDibImage image(original, TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.GaussianBlur(nullptr, nullptr, radius, radius, 0));
    }
    const double pixels = double(original.GetWidth()) * original.GetHeight();
    state.counters["ms_per_MP"] = benchmark::Counter(
        pixels / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_GaussianKernelBlurSigma10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsharpMaskByKernelRadius10)->Unit(benchmark::kMillisecond);
// Radius 2 stands for the radius of deviation 2.
BENCHMARK(BM_GaussianBlurRecursiveByMegapixels)
    ->ArgNames({"megapixels", "radius"})
    ->ArgsProduct({{1, 4, 16, 64}, {2, 10}})
    ->Unit(benchmark::kMillisecond);
