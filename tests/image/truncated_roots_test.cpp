/*
 * Checks the vector and plain forms of two array operations, square roots and square roots cut
 * down to a byte, against std::sqrt and against each other, once for each vector level. Equality
 * is exact, so both forms must round alike.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "image/ops/truncated_roots.h"
#include "vector_levels.h"

class TruncatedRootForms : public VectorLevelTest {};

// Both paths truncate the root, including squares just either side of a whole root, and stop
// at 255 (a NaN too); runs of every length leave a tail after the vector steps.
TEST_P(TruncatedRootForms, BothPathsTruncateAndStopAt255)
{
    std::vector<double> squares;
    for (int root = 0; root <= 300; ++root) {
        const double square = double(root) * root;
        squares.push_back(square);
        squares.push_back(std::nextafter(square, 0.0));
        squares.push_back(square + 0.5);
    }
    squares.push_back(1e300);
    squares.insert(squares.begin() + 1, std::nan("")); // inside the first vector step
    for (int count : {0, 1, 3, 4, 7, int(squares.size())}) {
        std::vector<BYTE> fast(count), plain(count);
        truncated_roots(squares.data(), count, fast.data());
        truncated_roots_plain(squares.data(), count, plain.data());
        for (int j = 0; j < count; ++j) {
            const double root = std::floor(std::sqrt(squares[j]));
            // A NaN fails root < 255 and so expects 255. Going through std::sqrt matters just
            // below a square: the root of the last double before 100 rounds to 10, so 10 is
            // expected there and not 9.
            ASSERT_EQ(fast[j], root < 255 ? int(root) : 255) << squares[j];
            ASSERT_EQ(plain[j], fast[j]) << squares[j];
        }
    }
}

TEST_P(TruncatedRootForms, BothPathsGiveTheSameSquareRoots)
{
    const std::vector<double> squares = {0.0,     1e-300,    0.5,   2.0,  3.0,
                                         65025.0, 1e7 + 0.1, 1e300, -1.0, std::nan("")};
    for (int count : {3, 4, int(squares.size())}) {
        std::vector<double> fast(count), plain(count);
        square_roots(squares.data(), count, fast.data());
        square_roots_plain(squares.data(), count, plain.data());
        for (int j = 0; j < count; ++j) {
            // NaN does not equal itself, so the inputs without a real root, -1 and NaN, are tested
            // with isnan and skip the comparisons below.
            if (std::isnan(squares[j]) || squares[j] < 0) {
                EXPECT_TRUE(std::isnan(fast[j]) && std::isnan(plain[j])) << squares[j];
                continue;
            }
            EXPECT_EQ(fast[j], std::sqrt(squares[j])) << squares[j];
            EXPECT_EQ(plain[j], fast[j]) << squares[j];
        }
    }
}

VELMORA_VECTOR_LEVELS(TruncatedRootForms);
