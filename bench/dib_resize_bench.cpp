// Whole-DIB resizing of a 24-megapixel image (6000 x 4000, 24 bits).

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include "image/dib.h"
#include "image/dib_resize.h"

namespace {

HGLOBAL photo_dib()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create_plain(6000, 4000, 24);
        GlobalLockGuard lock(made);
        BYTE* bits = dib_bits(lock.get());
        const LONG stride = dib_stride(6000, 24);
        for (int y = 0; y < 4000; ++y)
            for (int x = 0; x < 3 * 6000; ++x)
                bits[std::size_t(stride) * y + x] = static_cast<BYTE>((x * 7 + y * 13) ^ (x >> 5));
        return made;
    }();
    return dib;
}

void BM_DibResizeNearestHalf(benchmark::State& state)
{
    photo_dib();
    for (auto _ : state)
        GlobalFree(dib_resize(photo_dib(), 3000, 2000, 0));
    ReportCopyRatio(state);
}

void BM_DibResizeLanczosTwoThirds(benchmark::State& state)
{
    photo_dib();
    for (auto _ : state)
        GlobalFree(dib_resize(photo_dib(), 4000, 2667, kResizeFiltered));
    ReportCopyRatio(state);
}

BENCHMARK(BM_DibResizeNearestHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DibResizeLanczosTwoThirds)->Unit(benchmark::kMillisecond);

} // namespace
