#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/ops/short_weights.h"
#include "vector_levels.h"

namespace {

// The formula in plain integers: C division truncates toward zero.
BYTE expected_byte(const ShortWeights& w, const std::vector<std::vector<std::int16_t>>& rows, int j)
{
    int sum = 0;
    for (int t = 0; t < w.terms; ++t)
        sum += w.weight[t] * rows[t][j];
    const int value = sum / (1 << w.shift) + w.offset;
    return BYTE(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

class ShortWeightForms : public VectorLevelTest {};

// The vector path and the plain one give the bytes of the formula, sums of both signs,
// every number of weights, divisors from 1 to 2^14 and rows whose length leaves a tail.
TEST_P(ShortWeightForms, BothPathsGiveTheFormulasBytes)
{
    std::mt19937 random(26);
    struct Case {
        int terms, shift, offset, count;
    };
    const Case cases[] = {{1, 0, 0, 1},    {2, 0, 0, 31},    {3, 1, 128, 32},  {4, 4, -40, 33},
                          {5, 2, 255, 95}, {6, 0, 0, 1000},  {7, 14, 3, 64},   {8, 3, -300, 47},
                          {9, 4, 0, 200},  {9, 7, 500, 129}, {6, 0, -255, 17}, {1, 14, 0, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terms << " terms, shift " << c.shift << ", offset "
                                        << c.offset << ", " << c.count << " bytes");
        ShortWeights w;
        w.terms = c.terms;
        w.shift = c.shift;
        w.offset = c.offset;
        // Weights up to the largest whose sums still fit in 16 bits with the offset.
        const int budget = (0x7FFF - std::abs(c.offset)) / 255 / c.terms;
        std::uniform_int_distribution<int> weight(-budget, budget);
        w.weight[0] = std::int16_t(-budget);
        for (int t = 1; t < c.terms; ++t)
            w.weight[t] = std::int16_t(weight(random));
        std::vector<std::vector<std::int16_t>> rows(c.terms);
        std::uniform_int_distribution<int> level(0, 255);
        for (auto& row : rows)
            for (int j = 0; j < c.count; ++j)
                row.push_back(std::int16_t(j % 7 == 0 ? 255 : level(random)));
        const std::int16_t* values[kMaxShortTerms] = {};
        for (int t = 0; t < c.terms; ++t)
            values[t] = rows[t].data();
        std::vector<BYTE> fast(c.count), plain(c.count);
        weigh_short_row(w, values, c.count, fast.data());
        weigh_short_row_plain(w, values, c.count, plain.data());
        for (int j = 0; j < c.count; ++j) {
            ASSERT_EQ(fast[j], expected_byte(w, rows, j)) << "byte " << j;
            ASSERT_EQ(plain[j], fast[j]) << "byte " << j;
        }
    }
}

VELMORA_VECTOR_LEVELS(ShortWeightForms);
