// Saving a 24-megapixel image (6000 x 4000) at a palette depth: the exact palette of an
// image with few colours, and the own entry of transparent pixels.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/copy_baseline.h"

#include "image/ExportImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"
#include "image/export/ExactPalette.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// 200 colours in bands of 30 columns, as a scan of a palette image would hold them.
HGLOBAL few_colours()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create(kWidth, kHeight, 24);
        GlobalLockGuard lock(made);
        for (int row = 0; row < kHeight; ++row) {
            BYTE* pixel = dib_stored_pixel_ptr(lock.get(), 0, row);
            for (int x = 0; x < kWidth; ++x, pixel += 3) {
                const int n = (x / 30 + row / 40) % 200;
                pixel[0] = BYTE(n);
                pixel[1] = BYTE(n * 7);
                pixel[2] = BYTE(255 - n);
            }
        }
        return made;
    }();
    return dib;
}

// A photograph's worth of colours: the exact palette gives up at once.
HGLOBAL many_colours()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create(kWidth, kHeight, 24);
        GlobalLockGuard lock(made);
        for (int row = 0; row < kHeight; ++row) {
            BYTE* pixel = dib_stored_pixel_ptr(lock.get(), 0, row);
            for (int x = 0; x < 3 * kWidth; ++x)
                pixel[x] = BYTE((x * 7 + row * 13) ^ (x >> 5));
        }
        return made;
    }();
    return dib;
}

// Transparent in a corner and along a stripe.
const std::vector<BYTE>& cut_out()
{
    static const std::vector<BYTE> alpha = [] {
        std::vector<BYTE> made(std::size_t(kWidth) * kHeight, 255);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x < 1500 && y < 1000) || (x + y) % 97 == 0)
                    made[std::size_t(y) * kWidth + x] = 0;
        return made;
    }();
    return alpha;
}

int no_write(ImageSaveRequest&)
{
    return 1;
}

void BM_ReduceToExactPalette(benchmark::State& state)
{
    for (auto _ : state) {
        HGLOBAL reduced = ReduceToExactPalette(few_colours(), 8);
        benchmark::DoNotOptimize(reduced);
        GlobalFree(reduced);
    }
    ReportCopyRatio(state);
}

void BM_ReduceToHistogramPalette(benchmark::State& state)
{
    for (auto _ : state) {
        HGLOBAL reduced =
            ConvertDibDepth(many_colours(), BI_RGB, 8, FALSE, kPaletteHistogram, 0, nullptr);
        benchmark::DoNotOptimize(reduced);
        GlobalFree(reduced);
    }
    ReportCopyRatio(state);
}

// Floyd-Steinberg error diffusion to a histogram palette of 256 colours, then the indices.
void BM_DitherTo256Colours(benchmark::State& state)
{
    for (auto _ : state) {
        HGLOBAL reduced =
            ConvertDibDepth(many_colours(), BI_RGB, 8, TRUE, kPaletteHistogram, 0, nullptr);
        benchmark::DoNotOptimize(reduced);
        GlobalFree(reduced);
    }
    ReportCopyRatio(state);
}

// The whole preparation of a GIF with transparent pixels, short of writing it.
void BM_ExportGifWithTransparency(benchmark::State& state)
{
    RegisterImageWriter(kSaveFormatGif, &no_write);
    for (auto _ : state) {
        state.PauseTiming();
        ImageSaveRequest request;
        request.dib = dib_copy(few_colours());
        state.ResumeTiming();
        request.format = kSaveFormatGif;
        request.targetBits = 8;
        request.alpha = const_cast<BYTE*>(cut_out().data());
        request.keepAlpha = 1;
        benchmark::DoNotOptimize(ExportImage(&request));
        GlobalFree(request.dib);
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_ReduceToExactPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceToHistogramPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DitherTo256Colours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGifWithTransparency)->Unit(benchmark::kMillisecond);
