#include "image/ops/symmetric_taps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "image/ops/unsharp_mask.h"
#include "vector_levels.h"

namespace {

// Tap inputs as columns: sample q of tap t at columns[t][q].
struct Columns {
    std::vector<std::vector<BYTE>> taps;
    std::vector<const BYTE*> pointers;

    Columns(int n, std::size_t count) : taps(n, std::vector<BYTE>(count))
    {
        for (const auto& t : taps)
            pointers.push_back(t.data());
    }
};

// The double sum in tap order, rounded halves away, as the line blur has always taken it.
BYTE reference(const std::vector<double>& kernel, const Columns& c, std::size_t q)
{
    double sum = 0;
    for (std::size_t t = 0; t < kernel.size(); ++t)
        sum += kernel[t] * c.taps[t][q];
    return BYTE(round_half_away(sum));
}

// The sums at the vector level in force give the reference bytes.
void expect_reference_bytes(const std::vector<double>& kernel, const Columns& c)
{
    const std::size_t count = c.taps[0].size();
    const SymmetricTaps taps(kernel.data(), int(kernel.size()));
    std::vector<BYTE> out(count);
    taps.Sum(c.pointers.data(), out.data(), count);
    for (std::size_t q = 0; q < count; ++q)
        ASSERT_EQ(out[q], reference(kernel, c, q)) << q;
}

// Each test runs at every vector level, so every way the taps can run is held to the bytes.
class SymmetricTapsForms : public VectorLevelTest {};

} // namespace

TEST_P(SymmetricTapsForms, RandomSamplesGiveTheDoubleSumsBytes)
{
    std::mt19937 random(7);
    for (double radius : {0.0, 1.5, 5.0, 9.9}) {
        SCOPED_TRACE(radius);
        const auto kernel = MakeGaussKernel(radius);
        // A count that leaves a tail after the vector blocks.
        Columns c(int(kernel.size()), 20011);
        for (auto& t : c.taps)
            for (BYTE& b : t)
                b = BYTE(random());
        expect_reference_bytes(kernel, c);
    }
}

TEST_P(SymmetricTapsForms, SumsNearAHalfAreDecidedLikeTheDoubleSums)
{
    // Keep only inputs whose double sum lies within 2^-10 of a half, where float alone
    // sometimes rounds the other way, plus smooth ramps and flat runs.
    std::mt19937 random(11);
    for (double radius : {1.0, 5.0}) {
        SCOPED_TRACE(radius);
        const auto kernel = MakeGaussKernel(radius);
        const int n = int(kernel.size());
        std::vector<std::vector<BYTE>> kept;
        std::vector<BYTE> sample(n);
        while (kept.size() < 2048) {
            const int base = int(random() % 256), spread = 1 + int(random() % 40);
            double sum = 0;
            for (int t = 0; t < n; ++t) {
                sample[t] = BYTE(std::clamp(base + int(random() % spread) - spread / 2, 0, 255));
                sum += kernel[t] * sample[t];
            }
            if (std::fabs(sum - std::floor(sum) - 0.5) < 1.0 / 1024)
                kept.push_back(sample);
        }
        Columns c(n, kept.size() + 2 * 256);
        for (std::size_t q = 0; q < kept.size(); ++q)
            for (int t = 0; t < n; ++t)
                c.taps[t][q] = kept[q][t];
        for (int v = 0; v < 256; ++v)
            for (int t = 0; t < n; ++t) {
                c.taps[t][kept.size() + v] = BYTE(v);
                c.taps[t][kept.size() + 256 + v] = BYTE(std::min(255, v + t));
            }
        expect_reference_bytes(kernel, c);
    }
}

TEST_P(SymmetricTapsForms, UnevenAndNegativeKernelsAreStillSummedExactly)
{
    for (const std::vector<double>& kernel : {std::vector<double>{0.1, 0.25, 0.3, 0.2, 0.15},
                                              std::vector<double>{-0.2, 0.6, 1.2, 0.6, -0.2}}) {
        std::mt19937 random(3);
        Columns c(5, 4000);
        for (auto& t : c.taps)
            for (BYTE& b : t)
                b = BYTE(random());
        expect_reference_bytes(kernel, c);
    }
}

TEST_P(SymmetricTapsForms, SumsAlongALineGiveTheDoubleSumsBytes)
{
    // Taps one to four bytes apart, as in lines of one- to four-byte pixels. Each line ends at
    // its last sample's last tap, so that a read past it is caught.
    std::mt19937 random(5);
    for (double radius : {0.0, 1.5, 5.0, 9.9})
        for (int step : {1, 3, 4}) {
            SCOPED_TRACE(testing::Message() << radius << " " << step);
            const auto kernel = MakeGaussKernel(radius);
            const int n = int(kernel.size());
            const std::size_t count = 5003;
            std::vector<BYTE> line(count + std::size_t(n - 1) * step);
            for (BYTE& b : line)
                b = BYTE(random());
            const SymmetricTaps taps(kernel.data(), n);
            std::vector<BYTE> out(count);
            taps.SumAlong(line.data(), step, out.data(), count);
            for (std::size_t q = 0; q < count; ++q) {
                double sum = 0;
                for (int t = 0; t < n; ++t)
                    sum += kernel[t] * line[q + std::size_t(t) * step];
                ASSERT_EQ(out[q], BYTE(round_half_away(sum))) << q;
            }
        }
}

VELMORA_VECTOR_LEVELS(SymmetricTapsForms);
