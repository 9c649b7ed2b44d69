#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/ops/convolution.h"
#include "image/ops/separable_kernel.h"
#include "vector_levels.h"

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

// The byte at j of the middle row by the double formula: the products in kernel order from
// 0.0, divided, rounded half up and clamped, pixels wrapping along the row.
BYTE formula_byte(const std::vector<double>& kernel, double divisor, const std::vector<BYTE> (&rows)[3],
                  int width, int channels, int j)
{
    const int x = j / channels, i = j % channels;
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int column = (x + c - 1 + width) % width;
            sum += kernel[r * 3 + c] * double(rows[r][column * channels + i]);
        }
    const double rounded = sum / divisor + 0.5;
    return BYTE(rounded >= 0.5 ? std::min(rounded, 255.0) : 0.0);
}

double sum_of(const std::vector<double>& kernel)
{
    double sum = 0.0;
    for (double w : kernel)
        sum += w;
    return sum != 0.0 ? sum : 1.0;
}

class SeparableKernelForms : public VectorLevelTest {};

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

// At each vector level, the plain path and the one the level takes give the double formula's
// byte wherever they are sure, over rows whose lengths leave tails, with results on both
// sides of the clamps; the plain and 256-bit paths give the same bytes and leave the same
// bytes in doubt.
TEST_P(SeparableKernelForms, EveryPathGivesTheFormulasSureBytes)
{
    std::mt19937 random(26);
    // Whole and half results throughout, so many bytes are in doubt.
    const std::vector<double> halves = {0, 0, 0, 0, 1, 1, 0, 0, 0};
    const std::vector<double> kernels[] = {sharpen_kernel(3), halves,
                                           outer_product({1, -2, 0.5}, {0.3, 1, -0.7}, 2.5)};
    const SeparablePath fastest = fastest_separable_path();
    for (const std::vector<double>& kernel : kernels) {
        const double divisor = sum_of(kernel);
        SeparableKernel k;
        ASSERT_TRUE(separable_kernel(kernel.data(), divisor, k));
        for (int channels : {1, 3})
            for (int width : {3, 11, 22, 23, 700}) {
                SCOPED_TRACE(testing::Message() << width << " x " << channels << " bytes");
                const int count = width * channels;
                // Values from the whole range, and from a narrow one that keeps results inside.
                std::uniform_int_distribution<int> value(width % 2 ? 0 : 96, width % 2 ? 255 : 160);
                std::vector<BYTE> rows[3];
                for (auto& row : rows) {
                    row.resize(count);
                    for (BYTE& v : row)
                        v = BYTE(value(random));
                }
                std::vector<BYTE> outs[3];
                std::vector<int> doubts[3];
                for (SeparablePath path : {SeparablePath::Plain, fastest}) {
                    if (path == fastest && fastest == SeparablePath::Plain && !outs[0].empty())
                        continue;
                    SCOPED_TRACE(int(path));
                    std::vector<float> values[3], sums[3];
                    for (int r = 0; r < 3; ++r) {
                        values[r].resize(count);
                        sums[r].resize(count);
                        sum_row_across(k, rows[r].data(), nullptr, width, channels,
                                       values[r].data(), sums[r].data(), path);
                    }
                    // Asked for a copy of the bytes, the row pass gives it and the same sums.
                    std::vector<BYTE> copy(count);
                    std::vector<float> copyingOwn(count), copyingSums(count);
                    sum_row_across(k, rows[0].data(), nullptr, width, channels,
                                   copyingOwn.data(), copyingSums.data(), copy.data(), path);
                    EXPECT_EQ(copy, rows[0]);
                    EXPECT_EQ(copyingSums, sums[0]);
                    EXPECT_EQ(copyingOwn, values[0]);
                    const float* sumRows[3] = {sums[0].data(), sums[1].data(), sums[2].data()};
                    std::vector<BYTE>& out = outs[int(path)];
                    std::vector<int>& unsure = doubts[int(path)];
                    out.resize(count);
                    unsure.resize(count);
                    unsure.resize(sum_rows_down(k, sumRows, values[1].data(), count, out.data(),
                                                unsure.data(), path));
                    EXPECT_TRUE(std::is_sorted(unsure.begin(), unsure.end()));
                    int differing = 0;
                    for (int j = 0, d = 0; j < count; ++j) {
                        if (d < int(unsure.size()) && unsure[d] == j) {
                            ++d;
                            continue;
                        }
                        differing += out[j] != formula_byte(kernel, divisor, rows, width,
                                                            channels, j);
                    }
                    EXPECT_EQ(differing, 0);
                    // Only results near a step are left in doubt.
                    if (kernel != halves) {
                        EXPECT_LE(unsure.size() * 20, std::size_t(count) + 40);
                    }
                }
                if (fastest == SeparablePath::Bits256) {
                    EXPECT_EQ(outs[int(SeparablePath::Bits256)], outs[int(SeparablePath::Plain)]);
                    EXPECT_EQ(doubts[int(SeparablePath::Bits256)],
                              doubts[int(SeparablePath::Plain)]);
                }
            }
    }
}

VELMORA_VECTOR_LEVELS(SeparableKernelForms);
