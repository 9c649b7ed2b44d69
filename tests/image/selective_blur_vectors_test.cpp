#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/ops/selective_blur.h"
#include "image/ops/selective_blur_vectors.h"
#include "platform/parallel_for.h"
#include "platform/processor_features.h"
#include "vector_levels.h"

namespace {

// A gradient with noise, so that small deltas keep some neighbours and drop others.
std::vector<BYTE> noisy_gradient(int width, int height, int bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-30, 30);
    std::vector<BYTE> buffer(std::size_t(width) * height * bytes + 16);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c) {
                const int v = (x * 5 + y * 3 + c * 60) % 256 + noise(random);
                buffer[(std::size_t(y) * width + x) * bytes + c] = BYTE(std::clamp(v, 0, 255));
            }
    return buffer;
}

class SelectiveBlurVectors : public VectorLevelTest {};

// The vector form of each level, on every number of threads, gives the plain loop's bytes for
// sizes narrower and wider than their lanes and bands, kernels of one pixel to 25, and deltas
// that keep nothing, some neighbours and all of them. Without 256-bit vectors the form
// declines, and the blur takes the plain loop.
TEST_P(SelectiveBlurVectors, GiveThePlainLoopsBytes)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {5, 3}, {17, 9}, {40, 70}, {131, 37}};
    const double radii[] = {0.5, 2.0, 5.0, 12.3};
    const int deltas[] = {-3, 0, 12, 40, 255, 100000};
    const int threadCounts[] = {1, 3, 0};
    unsigned seed = 1;
    for (const Size& size : sizes)
        for (int bytes : {1, 3}) {
            const std::vector<BYTE> source = noisy_gradient(size.width, size.height, bytes, seed++);
            for (double radius : radii) {
                const int n = int(radius + 1);
                std::vector<double> w(static_cast<std::size_t>(n));
                SelectiveBlurKernel(radius, w.data(), n);
                for (int delta : deltas) {
                    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", "
                                                    << bytes << " bytes, radius " << radius
                                                    << ", delta " << delta);
                    std::vector<BYTE> expected(source.size());
                    SelectiveBlurRegionPlain(source.data(), expected.data(), size.width,
                                             size.height, w.data(), n, bytes, FALSE, delta, TRUE,
                                             nullptr);
                    const std::vector<std::uint16_t> k = SelectiveBlurIntegerWeights(w.data(), n);
                    for (int threads : threadCounts) {
                        SetParallelWorkerCount(threads);
                        std::vector<BYTE> result(source.size());
                        const bool vectors = SelectiveBlurOpaqueVectors(
                            source.data(), result.data(), size.width, size.height, k.data(), n,
                            bytes, delta, {}, true);
                        ASSERT_EQ(vectors, VectorLevelInUse() >= VectorLevel::Avx2);
                        if (vectors) {
                            ASSERT_EQ(result, expected) << threads << " threads";
                        }
                    }
                    SetParallelWorkerCount(0);
                }
            }
        }
}

VELMORA_VECTOR_LEVELS(SelectiveBlurVectors);

} // namespace
