/*
 * Checks how a view's zoom moves: in steps, to a free factor, to fit a window and by the wheel.
 * ZoomState keeps the factor together with a divisor and a mode that decides whether the next step
 * works on magnifications or divisors. FitZoomFactor and WheelZoomFactor are plain functions that
 * only yield a factor, so no test here needs a view.
 */
#include "view/ZoomState.h"

#include <gtest/gtest.h>

#include "res/command_ids.h"

namespace {

ZoomState ActualPixel()
{
    ZoomState z;
    z.ActualPixel();
    return z;
}

TEST(ZoomState, StepsWalkThroughMagnificationsAndDivisors)
{
    ZoomState z = ActualPixel();
    z.ZoomInStep();
    EXPECT_FLOAT_EQ(z.factor, 2.0f);
    z.ZoomOutStep();
    EXPECT_FLOAT_EQ(z.factor, 1.0f);
    // 1:1 reached from above still counts as a magnification; the next step out goes to divisor 2
    // and changes the mode.
    EXPECT_TRUE(z.magnifyMode);
    z.ZoomOutStep();
    EXPECT_FLOAT_EQ(z.factor, 0.5f);
    EXPECT_FALSE(z.magnifyMode);
    z.ZoomInStep();
    EXPECT_FLOAT_EQ(z.factor, 1.0f);
}

TEST(ZoomState, StepsStopAtTheEnds)
{
    ZoomState z;
    z.SetMagnification(ID_VIEW_ZOOM_16_1);
    z.ZoomInStep();
    EXPECT_FLOAT_EQ(z.factor, 16.0f);
    z.SetDivisor(ID_VIEW_ZOOM_1_16);
    z.ZoomOutStep();
    EXPECT_FLOAT_EQ(z.factor, 0.0625f);
    EXPECT_TRUE(z.IsDivisorChecked(ID_VIEW_ZOOM_1_16));
    EXPECT_FALSE(z.IsMagnificationChecked(ID_VIEW_ZOOM_16_1));
}

TEST(ZoomState, FitFactorTable)
{
    struct Case {
        int cw, ch, w, h;
        float expected;
    };
    // The tighter side decides: 1000 / 4000 = 0.25 and 600 / 3000 = 0.2 give 0.2. An empty client
    // area gives 0.
    const Case cases[] = {
        {1000, 600, 4000, 3000, 0.2f}, {1000, 600, 100, 100, 6.0f}, {1000, 600, 300, 300, 2.0f},
        {0, 600, 100, 100, 0.0f},      {1000, 600, 1000, 600, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FitZoomFactor(c.cw, c.ch, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(ZoomState, FreeFactorKeepsTheModeForTheNextStep)
{
    ZoomState z;
    z.SetFactor(6.0f); // a fresh view fitted at 6x ticks 6:1, not 1:1
    EXPECT_FALSE(z.IsActualPixelChecked());
    EXPECT_TRUE(z.IsMagnificationChecked(ID_VIEW_ZOOM_5_1 + 1));

    z = ActualPixel();
    z.SetFactor(0.2f);
    EXPECT_FLOAT_EQ(z.divisor, 5.0f);

    z = ActualPixel();
    z.SetFactor(0.4f);
    EXPECT_FLOAT_EQ(z.divisor, 2.5f);
    // After ActualPixel() the step works on the divisor: 2.5 - 1 = 1.5.
    z.ZoomInStep();
    EXPECT_FLOAT_EQ(z.factor, 1.0f / 1.5f);

    z = ZoomState{};
    z.SetMagnification(ID_VIEW_ZOOM_3_1);
    z.SetFactor(0.4f);
    // After a chosen magnification the step goes on from its 3, not from the free 0.4.
    EXPECT_TRUE(z.magnifyMode);
    z.ZoomInStep();
    EXPECT_FLOAT_EQ(z.factor, 4.0f);

    // A factor of 0, as an empty client area yields, is ignored.
    z.SetFactor(0.0f);
    EXPECT_FLOAT_EQ(z.factor, 4.0f);
}

TEST(ZoomState, WheelFactorTable)
{
    struct Case {
        float factor;
        int delta;
        float expected;
    };
    // From 1.0 a full notch of 120 changes the factor by 0.2, a positive delta zooming out; half a
    // notch does nothing. Five notches out would reach 0 and are held at 0.0625.
    const Case cases[] = {
        {1.0f, -120, 1.2f},   {1.0f, 120, 0.8f},      {1.0f, 60, 1.0f},
        {1.0f, 600, 0.0625f}, {1.0f, 1200, 0.0625f},  // five or more notches: never 0 or below
        {16.0f, -240, 16.0f}, {0.01f, 60, 0.01f},     // a fitted factor outside stays
        {0.01f, 120, 0.01f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WheelZoomFactor(c.factor, c.delta), c.expected)
            << c.factor << " " << c.delta;
}

} // namespace
