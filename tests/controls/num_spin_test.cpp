/*
 * Tests the spin control in two layers: a model that does the arithmetic and a control that
 * applies it to the text of a buddy line edit. The model turns a range and a step into an integer
 * range, formats values, and steps them with a tolerance at the limits. The control reads its
 * current value from the buddy's text, steps it and writes the result back, so the text is the
 * state that the arrows work on.
 */
#include "controls/NumSpinCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QLineEdit>

#include "app/qt_app_support.h"

TEST(NumSpinModel, IntegerRangeIsTheTruncatedStepCountCappedAt32767)
{
    NumSpinModel model;
    EXPECT_TRUE(model.SetRangeAndDelta(0.05, 20, 0.05));
    EXPECT_EQ(model.IntegerRange(), 398); // 398.99999999999994, truncated
    // 100 / 0.001 would be 100000 steps, which is cut to 32767.
    EXPECT_TRUE(model.SetRangeAndDelta(0, 100, 0.001));
    EXPECT_EQ(model.IntegerRange(), 32767);
    EXPECT_TRUE(model.SetRangeAndDelta(20, 0.05, 0.05)); // the magnitude counts
    EXPECT_EQ(model.IntegerRange(), 398);
    EXPECT_FALSE(model.SetRangeAndDelta(1, 40, 0)); // stored, range unchanged
    EXPECT_EQ(model.IntegerRange(), 398);
    double minimum, maximum, step;
    // The refused call with step 0 still replaced the stored limits and step, although the integer
    // range kept its old value.
    model.GetRangeAndDelta(minimum, maximum, step);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 40);
    EXPECT_EQ(step, 0);
}

TEST(NumSpinModel, FormatsWithDecimalsAndTrimsTrailingZeros)
{
    struct Row {
        int decimals;
        double value;
        const char* text;
    };
    // With -1 the general format with six significant digits applies. Otherwise trimming removes
    // zeros after the decimal point only: "100.000" becomes "100", never "1". Very small values
    // switch to exponent form, as "0.00" would lose them, and 2.5 without decimals rounds to the
    // even 2.
    const Row rows[] = {
        {2, 0.5, "0.5"},
        {2, 1, "1"},
        {2, 20, "20"},
        {2, 2.25, "2.25"},
        {2, 2.256, "2.26"},
        {-1, 0.1, "0.1"},
        {-1, 1234567, "1.23457e+06"},
        {2, 0.0000001, "1e-07"}, // exponent form: the mantissa loses ".00"
        {2, 20.0000000001, "20"},
        {0, 2.5, "2"},
        {0, 0.0000001, "1e-07"},
        {3, 100, "100"},
    };
    NumSpinModel model;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        model.SetDecimalPlaces(row.decimals);
        EXPECT_EQ(model.FormatValue(row.value), row.text);
    }
    model.SetDecimalPlaces(2);
    model.SetTrimTrailingZeros(false);
    EXPECT_EQ(model.FormatValue(0.5), "0.50");
    EXPECT_EQ(model.FormatValue(0.0000001), "1.00e-07");
}

TEST(NumSpinModel, IntegerPositionIsProportionalAndClamped)
{
    NumSpinModel model;
    model.SetRangeAndDelta(0.05, 20, 0.05);
    EXPECT_EQ(model.IntegerPosition(0), 0);
    EXPECT_EQ(model.IntegerPosition(25), 398);
    // (10.025 - 0.05) / 19.95 is one half, and half of 398 is 199. Values outside the range stop
    // at 0 or 398, and NaN gives 0.
    EXPECT_EQ(model.IntegerPosition(10.025), 199);
    EXPECT_EQ(model.IntegerPosition(std::nan("")), 0);
    model.SetRangeAndDelta(5, 5, 1);
    EXPECT_EQ(model.IntegerPosition(5), -1); // an empty range sets nothing
}

TEST(NumSpinModel, StepsStopOrWrapAtTheLimitsBeyondTheTolerance)
{
    struct Row {
        const char* name;
        double current;
        int delta;
        bool wrap;
        double expected;
    };
    // Without wrapping, a step past a limit yields that limit; with it, the opposite one. The
    // tolerance row ends 1e-10 above 20, close enough to be kept unchanged.
    const Row rows[] = {
        {"up at the top", 20, 1, false, 20},
        {"up at the top wraps", 20, 1, true, 0.05},
        {"down at the bottom", 0.05, -1, false, 0.05},
        {"down at the bottom wraps", 0.05, -1, true, 20},
        {"within the tolerance", 19.9500000001, 1, false, 20.0000000001},
        {"plain step", 1, 1, false, 1.05},
        {"plain step down", 1, -1, false, 0.95},
    };
    NumSpinModel model;
    model.SetRangeAndDelta(0.05, 20, 0.05);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(model.Step(row.current, row.delta, row.wrap), row.expected);
    }
    // 2e-8 beyond 20 is the tolerance at 20: kept; more is replaced by the limit.
    EXPECT_GT(model.Step(20 - 0.05 + 1.9e-8, 1, false), 20.0);
    EXPECT_EQ(model.Step(20 - 0.05 + 2.1e-8, 1, false), 20.0);
}

TEST(NumSpinCtrl, ArrowsStepTheBuddyText)
{
    TestQtApp();
    QLineEdit buddy;
    CNumSpinCtrl spin;
    EXPECT_EQ(spin.GetPos(), 0.0); // no buddy
    spin.SetBuddy(&buddy);
    spin.SetDecimalPlaces(2);
    spin.SetRangeAndDelta(0.05, 20, 0.05);
    spin.SetPos(19.95);
    EXPECT_EQ(buddy.text(), "19.95");
    // 19.90 / 19.95 * 398 is about 397.002, truncated to 397.
    EXPECT_EQ(spin.IntegerPos(), 397);

    spin.OnDeltaPos(1);
    EXPECT_EQ(buddy.text(), "20");
    EXPECT_EQ(spin.IntegerPos(), 398);
    spin.OnDeltaPos(1);
    EXPECT_EQ(buddy.text(), "20");
    EXPECT_EQ(spin.IntegerPos(), 398);
    spin.SetWrap(true);
    // The text reads 20, so the next step would pass the top and wraps to the minimum, which takes
    // the integer position back to 0.
    spin.OnDeltaPos(1);
    EXPECT_EQ(buddy.text(), "0.05");
    EXPECT_EQ(spin.IntegerPos(), 0);

    // Text that is not a number reads as 0, just as a missing buddy does.
    buddy.setText("abc");
    EXPECT_EQ(spin.GetPos(), 0.0);
    spin.SetRangeAndDelta(0, 10, 0); // a zero step leaves the integer state alone
    EXPECT_EQ(spin.IntegerRange(), 398);
}
