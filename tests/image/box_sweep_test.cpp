#include "image/ops/box_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/ops/box_means.h"
#include "image/ops/unsharp_mask.h"
#include "vector_levels.h"

TEST(BoxMeans, FactorGivesTheWholeNumberQuotientOfEverySum)
{
    // Every sum of bytes a box of each coverage can hold, for the small coverages, around the
    // unsharp mask's boxes and up to the largest that takes a factor.
    std::vector<int> coverages;
    for (int c = 1; c <= 300; ++c)
        coverages.push_back(c);
    for (int c = kLargestMultipliedCoverage - 20; c <= kLargestMultipliedCoverage; ++c)
        coverages.push_back(c);
    for (int coverage : coverages) {
        const float factor = box_mean_factor(coverage);
        ASSERT_NE(factor, 0) << coverage;
        const int half = coverage / 2;
        for (int sum = 0; sum <= 255 * coverage; ++sum)
            ASSERT_EQ(int(float(sum + half) * factor), (sum + half) / coverage)
                << "coverage " << coverage << ", sum " << sum;
    }
    EXPECT_EQ(box_mean_factor(kLargestMultipliedCoverage + 1), 0);
    EXPECT_EQ(box_mean_factor(0), 0);
}

TEST(BoxMeans, WordQuotientGivesTheWholeNumberQuotientOfEverySum)
{
    // Coverages 2 to 185 all have one (the unsharp mask's boxes up to a radius of about 98);
    // any above that has, up to 256, is checked too. 1 and 257 on have none.
    for (int coverage = 2; coverage <= 256; ++coverage) {
        const WordQuotient q = box_mean_word_quotient(coverage);
        if (coverage <= 185)
            ASSERT_GE(q.shift, 16) << coverage;
        else if (q.shift == 0)
            continue;
        const int half = coverage / 2;
        for (int sum = 0; sum <= 255 * coverage; ++sum) {
            const std::uint32_t x = std::uint32_t(sum + half);
            ASSERT_LE(x, 0xFFFFu);
            ASSERT_EQ(((x * q.multiplier) >> 16) >> (q.shift - 16), x / coverage)
                << "coverage " << coverage << ", sum " << sum;
        }
    }
    EXPECT_EQ(box_mean_word_quotient(1).shift, 0);
    EXPECT_EQ(box_mean_word_quotient(257).shift, 0);
}

namespace {

// The three boxes one after another over whole lines, as the sweep's definition.
std::vector<BYTE> three_boxes_in_turn(int box, const std::vector<BYTE>& in, int len,
                                      std::size_t count)
{
    std::vector<BYTE> a = in, b(in.size());
    std::vector<int> sums(count);
    const std::vector<BYTE> zeros(count);
    const bool odd = box % 2;
    box_columns(box, odd ? 0 : -1, a.data(), b.data(), len, count, sums.data(), zeros.data());
    box_columns(box, odd ? 0 : 1, b.data(), a.data(), len, count, sums.data(), zeros.data());
    box_columns(odd ? box : box + 1, 0, a.data(), b.data(), len, count, sums.data(), zeros.data());
    return b;
}

class ThreeBoxSweepForms : public VectorLevelTest {};

} // namespace

// At each vector level, so that every form of the sweep is held to the boxes.
TEST_P(ThreeBoxSweepForms, GiveTheBoxesInTurn)
{
    // Odd and even boxes, 16-bit sums and too wide for them; lines shorter than a box, about
    // as long and many times longer (the rings wrap); counts around the 32-byte vectors. The
    // input is asked for in order, once each, and may come from the sweep's own slots.
    for (const int box : {19, 20, 113, 114, 185, 256, 300})
        for (const int len : {1, 7, 113, 240, 700})
            for (const std::size_t count : {1u, 31u, 32u, 33u, 192u, 197u})
                    for (const bool inSlots : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "box " << box << ", length " << len << ", count " << count
                                     << (inSlots ? ", in slots" : ""));
                        std::vector<BYTE> in(std::size_t(len) * count);
                        for (std::size_t i = 0; i < in.size(); ++i)
                            in[i] = BYTE(i % 7 == 3 ? 255 : (i * 2654435761u) >> 13);
                        ThreeBoxSweep sweep;
                        ASSERT_TRUE(sweep.Allocate(box, 200, ThreeBoxSweep::Form::Fastest));
                        std::vector<BYTE> out(in.size());
                        std::vector<int> written;
                        int asked = 0;
                        sweep.Run(
                            len, count,
                            [&](int line, BYTE* slot) -> const BYTE* {
                                EXPECT_EQ(line, asked++);
                                const BYTE* source = in.data() + std::size_t(line) * count;
                                if (!inSlots)
                                    return source;
                                std::copy(source, source + count, slot);
                                return slot;
                            },
                            [&](int line) { return out.data() + std::size_t(line) * count; },
                            [&](int line) { written.push_back(line); });
                        ASSERT_EQ(asked, len);
                        ASSERT_EQ(int(written.size()), len);
                        for (int line = 0; line < len; ++line)
                            ASSERT_EQ(written[line], line);
                        ASSERT_TRUE(out == three_boxes_in_turn(box, in, len, count));
                    }
}

VELMORA_VECTOR_LEVELS(ThreeBoxSweepForms);
