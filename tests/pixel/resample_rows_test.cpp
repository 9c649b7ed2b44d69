// The row loops of the filtering resamplers, at each vector level: the working values of
// source pixels and the weighted sums down give the floats of their one-value-at-a-time
// definitions, bit for bit, for every length of row up to a few vectors and the tails after.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "pixel/resample_working_values.h"
#include "pixel/weighted_rows.h"
#include "tests/vector_levels.h"

namespace {

class ResampleRowForms : public VectorLevelTest {};

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_P(ResampleRowForms, WorkingValuesAreEachPixelsProducts)
{
    constexpr int kLongest = 70;
    std::mt19937 random(5);
    std::vector<BYTE> colour(3 * kLongest), alpha(kLongest);
    for (BYTE& b : colour)
        b = static_cast<BYTE>(random());
    for (int x = 0; x < kLongest; ++x)
        alpha[x] = x % 7 == 0 ? 0 : x % 7 == 1 ? 255 : static_cast<BYTE>(random());
    for (const bool withAlpha : {true, false})
        for (int count = 0; count <= kLongest; ++count) {
            // The row ends where the vector loads would run past it.
            const std::vector<BYTE> in(colour.begin(), colour.begin() + 3 * count);
            const std::vector<BYTE> a(alpha.begin(), alpha.begin() + count);
            std::vector<float> values(4 * count + 1, -7.0f);
            resample_working_values(in.data(), 3, withAlpha ? a.data() : nullptr, 1, 3, count,
                                    values.data());
            for (int x = 0; x < count; ++x) {
                const float share = alpha[x] / 255.0f;
                for (int c = 0; c < 4; ++c) {
                    const float expected = c == 3 ? (withAlpha ? alpha[x] : 0.0f)
                                                  : withAlpha ? colour[3 * x + c] * share
                                                              : colour[3 * x + c];
                    ASSERT_TRUE(SameBits(values[4 * x + c], expected))
                        << withAlpha << " " << count << " at " << x << ", " << c;
                }
            }
            ASSERT_EQ(values[4 * count], -7.0f) << count;
        }
}

TEST_P(ResampleRowForms, WeightedSumsAddEachRowInOrder)
{
    constexpr std::size_t kLongest = 70;
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(0, 255), weight(-0.3f, 1.1f);
    std::vector<std::vector<float>> rows(25, std::vector<float>(kLongest));
    std::vector<const float*> pointers;
    for (auto& row : rows) {
        for (float& v : row)
            v = value(random);
        pointers.push_back(row.data());
    }
    std::vector<float> weights(rows.size());
    for (float& w : weights)
        w = weight(random);
    std::vector<float> start(kLongest + 1);
    for (float& v : start)
        v = value(random);
    // One to more than eight rows, so that the sums go through passes of every size.
    for (int taps : {1, 2, 3, 5, 8, 9, 16, 25})
        for (std::size_t count = 0; count <= kLongest; ++count) {
            std::vector<float> sums(start.begin(), start.begin() + count + 1);
            add_weighted_rows(sums.data(), pointers.data(), weights.data(), taps, count);
            for (std::size_t i = 0; i < count; ++i) {
                volatile float expected = start[i];
                for (int t = 0; t < taps; ++t) {
                    volatile float product = weights[t] * rows[t][i];
                    expected = expected + product;
                }
                ASSERT_TRUE(SameBits(sums[i], expected)) << taps << " " << count << " at " << i;
            }
            ASSERT_EQ(sums[count], start[count]) << taps << " " << count;
        }
}

VELMORA_VECTOR_LEVELS(ResampleRowForms);

} // namespace
