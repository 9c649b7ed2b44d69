#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/ops/convolution.h"
#include "image/ops/separable_kernel.h"

namespace {

std::vector<double> outer_product(const std::vector<double>& a, const std::vector<double>& b,
                                  double centre)
{
    std::vector<double> kernel(9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            kernel[i * 3 + j] = a[i] * b[j];
    kernel[4] = centre;
    return kernel;
}

double sum_of(const std::vector<double>& kernel)
{
    double sum = 0.0;
    for (double w : kernel)
        sum += w;
    return sum != 0.0 ? sum : 1.0;
}

} // namespace

// Kernels split when their weights off the centre are an outer product, wherever its largest
// weight lies, and not when they are not, or when the bound would be too loose to pay.
TEST(SeparableKernel, SplitsOuterProductsOnly)
{
    std::vector<double> perturbed = outer_product({1, 2, 3}, {0.5, -1, 2}, 4);
    perturbed[0] += 1e-3;
    std::vector<double> nearZeroSum = outer_product({1, 1, 1}, {1, 1, 1}, 1);
    nearZeroSum[4] = -8 + 1e-4;
    struct Case {
        const char* name;
        std::vector<double> kernel;
        bool splits;
    };
    const Case cases[] = {
        {"sharpen", sharpen_kernel(3), true},
        {"weighted blur", weighted_blur_kernel(3), true},
        {"detect edges", detect_edges_kernel(3), true},
        {"gaussian", gaussian_kernel(3, 0.8), true},
        {"largest in a corner", outer_product({1, 2, 3}, {0.5, -1, 2}, 4), true},
        {"largest beside the centre in its row", outer_product({1, 3, 1}, {0.5, -1, 2}, 9), true},
        {"largest beside the centre in its column", outer_product({1, 0.2, 3}, {0.5, 2, 1}, 9),
         true},
        {"a zero row", outer_product({0, 1, 2}, {1, 2, 1}, 1), true},
        {"a lone weight beside the centre", {0, 0, 0, 0, 1, 1, 0, 0, 0}, true},
        {"only the centre", {0, 0, 0, 0, 1, 0, 0, 0, 0}, true},
        {"tiny but even", std::vector<double>(9, 1e-40), true},
        {"emboss edges", emboss_edges_kernel(3), false},
        {"off by a thousandth", perturbed, false},
        {"sum near zero", nearZeroSum, false},
        {"huge beside small", outer_product({1e300, 1, 1}, {1, 1, 1}, 1), false},
    };
    for (const Case& c : cases) {
        SeparableKernel k;
        EXPECT_EQ(separable_kernel(c.kernel.data(), sum_of(c.kernel), k), c.splits) << c.name;
    }
}

// The vector path and the plain one give the same bytes and leave the same bytes in doubt,
// over rows whose length leaves a tail and results on both sides of the clamps.
TEST(SeparableKernel, BothPathsAgree)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    // Whole and half results throughout, so many bytes are in doubt.
    const std::vector<double> halves = {0, 0, 0, 0, 1, 1, 0, 0, 0};
    const std::vector<double> kernels[] = {sharpen_kernel(3), halves,
                                           outer_product({1, -2, 0.5}, {0.3, 1, -0.7}, 2.5)};
    for (const std::vector<double>& kernel : kernels)
        for (int count : {1, 31, 32, 33, 1000}) {
            SCOPED_TRACE(testing::Message() << count << " bytes");
            SeparableKernel k;
            ASSERT_TRUE(separable_kernel(kernel.data(), sum_of(kernel), k));
            // Row sums as the row pass makes them: from whole byte values.
            std::vector<float> rows[4];
            for (auto& row : rows) {
                row.resize(count);
                for (float& v : row)
                    v = float(int(value(random)));
            }
            std::vector<float> sums[3];
            for (int r = 0; r < 3; ++r) {
                sums[r].resize(count);
                for (int j = 0; j < count; ++j)
                    sums[r][j] = k.across[0] * rows[r][j] + k.across[1] * rows[(r + 1) % 3][j] +
                                 k.across[2] * rows[3][j];
            }
            const float* sumRows[3] = {sums[0].data(), sums[1].data(), sums[2].data()};
            std::vector<BYTE> fast(count), plain(count);
            std::vector<int> fastUnsure(count), plainUnsure(count);
            const int fastDoubtful =
                sum_rows_down(k, sumRows, rows[1].data(), count, fast.data(), fastUnsure.data());
            const int plainDoubtful = sum_rows_down_plain(k, sumRows, rows[1].data(), count,
                                                          plain.data(), plainUnsure.data());
            EXPECT_EQ(fast, plain);
            ASSERT_EQ(fastDoubtful, plainDoubtful);
            fastUnsure.resize(fastDoubtful);
            plainUnsure.resize(plainDoubtful);
            EXPECT_EQ(fastUnsure, plainUnsure);
        }
}
