#include "image/ops/gradient_run_wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/ops/edge_detect.h"
#include "vector_levels.h"

namespace {

// Nine rows of neighbour bytes, one run position per column.
struct Neighbourhoods {
    std::vector<BYTE> rows[9];
    int count = 0;

    void add(const BYTE d[9])
    {
        for (int k = 0; k < 9; ++k)
            rows[k].push_back(d[k]);
        ++count;
    }
};

// Every pair (a, b) as the Sobel neighbours that give v = 2a and h = 2b, so the sums cross
// each amount's point of 255 and hit whole squares; then bytes mostly 0 or 255 with the
// range between, as sharp edges give; then a tail shorter than a vector step.
Neighbourhoods neighbourhoods()
{
    Neighbourhoods n;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const BYTE d[9] = {0, 0, 0, 0, 0, BYTE(a), 0, BYTE(b), 0};
            n.add(d);
        }
    unsigned state = 99;
    for (int j = 0; j < 20000 + 17; ++j) {
        BYTE d[9];
        for (BYTE& byte : d) {
            state = state * 1103515245u + 12345u;
            const unsigned pick = state >> 29;
            byte = pick < 3 ? 0 : pick < 6 ? 255 : BYTE(state >> 13);
        }
        n.add(d);
    }
    return n;
}

// At each vector level: without vectors the run declines every amount, and the operators take
// their byte-by-byte form.
class WholeAmountGradientRun : public VectorLevelTest {
protected:
    bool RunDeclines()
    {
        if (VectorLevelInUse() >= VectorLevel::Avx2)
            return false;
        EXPECT_EQ(whole_gradient_amount(1.0), 0);
        return true;
    }
};

} // namespace

// The vector run gives each byte the operator's own response, for every gradient operator
// and whole amounts from 1 to the largest it takes; it leaves the tail to the caller.
TEST_P(WholeAmountGradientRun, GivesTheOperatorsOwnResponse)
{
    if (RunDeclines())
        return;
    struct Operator {
        int op;
        int (*run)(const BYTE* const*, int, int, BYTE*);
    };
    const Operator operators[] = {
        {kEdgeSobel, whole_amount_gradient_run<kSobelV, kSobelH>},
        {kEdgeGradient, whole_amount_gradient_run<kGradientV, kGradientH>},
        {kEdgeRoberts, whole_amount_gradient_run<kRobertsV, kRobertsH>},
        {kEdgeDifferential, whole_amount_gradient_run<kDifferentialV, kDifferentialH>},
    };
    const Neighbourhoods n = neighbourhoods();
    const BYTE* rows[9];
    for (int k = 0; k < 9; ++k)
        rows[k] = n.rows[k].data();
    const EdgeDetectSettings saved = g_edgeDetectSettings;
    for (const Operator& op : operators)
        for (int amount : {1, 2, 3, 6, 7, 100, 255, 256, 1000, 65024, kMostWholeGradientAmount}) {
            SCOPED_TRACE(testing::Message() << "operator " << op.op << ", amount " << amount);
            ASSERT_EQ(whole_gradient_amount(amount), amount);
            g_edgeDetectSettings.op = op.op;
            g_edgeDetectSettings.amount = amount;
            std::vector<BYTE> out(n.count, 0xA5);
            const int done = op.run(rows, n.count, amount, out.data());
            ASSERT_EQ(done, n.count / 32 * 32);
            for (int j = 0; j < n.count; ++j) {
                if (j >= done) {
                    ASSERT_EQ(out[j], 0xA5) << "byte " << j << " past the vectors";
                    continue;
                }
                BYTE d[9];
                for (int k = 0; k < 9; ++k)
                    d[k] = rows[k][j];
                ASSERT_EQ(out[j], EdgeDetect(d)) << "byte " << j;
            }
        }
    g_edgeDetectSettings = saved;
}

TEST_P(WholeAmountGradientRun, TakesOnlyWholeAmountsInItsRange)
{
    if (RunDeclines())
        return;
    for (double amount : {0.0, 0.5, 1.5, 2.7, 6.000001, 65026.0, 70000.0, -2.0})
        EXPECT_EQ(whole_gradient_amount(amount), 0) << amount;
    EXPECT_EQ(whole_gradient_amount(6.0), 6);
}

VELMORA_VECTOR_LEVELS(WholeAmountGradientRun);
