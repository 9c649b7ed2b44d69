#include "image/ops/scaled_merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vector_levels.h"

namespace {

class ScaledMergeForms : public VectorLevelTest {};

} // namespace

// The merge at each vector level gives merge_scaled's byte for every pair of bytes, over
// scales whose low half is above and below 2^15 (where its sign flips), negative scales,
// the largest scale allowed and thresholds from none to more than any difference.
TEST_P(ScaledMergeForms, GivesTheWholeNumberMergeForEveryPairOfBytes)
{
    struct Case {
        double amount;
        int threshold;
    };
    const Case cases[] = {{1.0, 0},  {1.5, 4},   {0.8, 0},    {0.4, 7},    {2.2, 1},
                          {0.06, 0}, {-0.7, 10}, {63.99, 0},  {-63.99, 3}, {0.5, 600},
                          {1.0, -5}, {3.3, 511}, {0.7001, 2}, {12.25, 509}};
    // All 65536 pairs, and a few more so that the line ends past whole vectors.
    constexpr std::size_t kCount = 65536 + 21;
    std::vector<BYTE> source(kCount), blurred(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        source[i] = BYTE(i >> 8);
        blurred[i] = BYTE(i * 7 + (i >> 8));
    }
    for (const Case& c : cases) {
        const int scale = int(std::lround(c.amount * 65536));
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.threshold);
        std::vector<BYTE> out(kCount);
        MergeScaledLine(source.data(), blurred.data(), out.data(), kCount, scale, c.threshold);
        for (std::size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(out[i], merge_scaled(source[i], blurred[i], scale, c.threshold)) << i;
    }
}

VELMORA_VECTOR_LEVELS(ScaledMergeForms);
