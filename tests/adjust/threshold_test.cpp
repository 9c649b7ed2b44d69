/*
 * Applies a threshold to tiny images and checks the resulting pixels, the kept alpha and the undo
 * history, with the range passed as arguments.
 */
#include "adjust/threshold.h"

#include <vector>

#include <gtest/gtest.h>

#include "adjust_fixtures.h"

TEST(Threshold, WhiteInsideTheRangeBlackOutsideAlphaKept)
{
    // The largest of the three colour bytes decides, and both ends of the range count as inside.
    // With 200..100 no value can be inside, so everything turns black.
    const struct {
        const char* name;
        int low, high;
        Rgba in;
        int out;
    } rows[] = {
        {"largest byte 200 lies in 127..255", 127, 255, {10, 200, 30, 90}, 255},
        {"126 lies below", 127, 255, {126, 0, 0, 90}, 0},
        {"the low end is inclusive", 127, 255, {127, 127, 127, 90}, 255},
        {"255..255 takes only full bytes", 255, 255, {254, 254, 254, 90}, 0},
        {"255..255 with one full byte", 255, 255, {0, 255, 0, 90}, 255},
        {"low above high blackens all", 200, 100, {150, 150, 150, 90}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AdjustDocument d(2, 1, [&](int, int) { return row.in; }, true);
        const int steps = d.doc.GetUndoStepCount();
        threshold_apply(nullptr, &d.doc, d.image, row.low, row.high, TRUE);
        EXPECT_EQ(d.At(1, 0), (Rgba{row.out, row.out, row.out, 90}));
        EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
        EXPECT_EQ(d.doc.GetUndoName(), "Threshold");
    }
}

TEST(Threshold, ApplyIgnoresTheDialogStateAndCanSkipUndo)
{
    AdjustDocument d(3, 1, [](int x, int) { return Rgba{x * 120, 0, 0, 255}; }, false);
    ThresholdState open; // a dialog's range elsewhere changes nothing here
    open.low = 0;
    open.high = 0;
    // The global points at a local, so it has to be cleared before the test returns.
    g_thresholdTool = &open;
    const int steps = d.doc.GetUndoStepCount();
    // Reds are 0, 120 and 240, so 100..200 whitens the middle pixel only; the dialog's 0..0 would
    // whiten the first instead.
    threshold_apply(nullptr, &d.doc, d.image, 100, 200, FALSE);
    g_thresholdTool = nullptr;
    EXPECT_EQ(d.At(0, 0).r, 0);
    EXPECT_EQ(d.At(1, 0).r, 255);
    EXPECT_EQ(d.At(2, 0).r, 0);
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps);
}
