// Selection masks on a 24-megapixel layer image (6000 x 4000): the contiguous colour fill and
// the lasso's scan conversion.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <cmath>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/selection/fuzzy_select.h"
#include "document/selection/scan_convert.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// Close greys broken by a scatter of dark pixels, so the fill winds around many obstacles.
CDibImage& speckled()
{
    static CDibImage image = [] {
        CDibImage made;
        made.CreateDIB(6000, 4000, 24);
        const LockedBits bits(made);
        for (int y = 0; y < 4000; ++y) {
            BYTE* row = bits.Row(y);
            for (int x = 0; x < 6000; ++x) {
                const bool stone = (x * 31 + y * 17) % 97 == 0;
                const BYTE v = stone ? 0 : static_cast<BYTE>(120 + (x * 7 + y * 13) % 9);
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            }
        }
        return made;
    }();
    return image;
}

void BM_FuzzySelectContiguous(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CChannel> mask(
            fuzzy_select_create_mask(nullptr, &speckled(), TRUE, 12, 1, 1, FALSE));
        benchmark::DoNotOptimize(mask.get());
    }
    ReportCopyRatio(state);
}

// A wavy closed lasso of 1000 points across most of the canvas.
std::vector<Vector2> lasso()
{
    std::vector<Vector2> points;
    for (int i = 0; i < 1000; ++i) {
        const double t = 2 * M_PI * i / 1000;
        const double r = 1700 + 250 * std::sin(7 * t);
        points.push_back({3000 + 1.5 * r * std::cos(t), 2000 + r * std::sin(t)});
    }
    return points;
}

void BM_ScanConvertLassoFactor3(benchmark::State& state)
{
    const std::vector<Vector2> points = lasso();
    for (auto _ : state) {
        ScanConverter* converter = scan_convert_new(6000, 4000, 3);
        scan_convert_add_points(converter, static_cast<unsigned>(points.size()), points.data());
        std::unique_ptr<CChannel> mask(scan_convert_to_mask(converter, nullptr));
        scan_convert_free(converter);
        benchmark::DoNotOptimize(mask.get());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_FuzzySelectContiguous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanConvertLassoFactor3)->Unit(benchmark::kMillisecond);
