/*
 * Tests the airbrush's dabs, which repeat on a timer while the button is held, by reading how dark
 * a pixel of a white image has become. A manual clock replaces real time, so repeats come due only
 * when a test advances it. The view supplies a window for the timer, and that window counts the
 * timer messages that arrive at its own handler. Settings go into the profile before Press, which
 * binds the tool again and thereby reloads them.
 */
#include "tools/airbrush.h"

#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "platform/timers.h"
#include "tests/tools/paint_tool_test.h"

namespace {

// The view's window: counts the timer messages that reach the view's own handler.
class ViewWindow : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_TIMER)
            ++timerMessages;
        return 0;
    }
    int timerMessages = 0;
};

class WindowedView : public FakeView {
public:
    using FakeView::FakeView;
    HWND OverlayWindow() override { return &window; }
    ViewWindow window;
};

class Airbrush : public PaintToolTest {
protected:
    Airbrush() : PaintToolTest(60, 30) {}
    void SetUp() override
    {
        PaintToolTest::SetUp();
        // Installed before any press, so that the airbrush's timer is started on this clock.
        SetTimerClock(m_clock);
    }
    void TearDown() override
    {
        PaintToolTest::TearDown();
        airbrush_options_free();
        // The manual clock goes last, after the cleanup that may still have to stop a timer on it.
        SetTimerClock(nullptr);
    }

    ToolRecord* Press(int x, int y, double pressure = 0.5)
    {
        // As the view does, every press binds the tool again and so reloads its settings.
        if (!current_tool)
            tools_select(TOOL_TYPE_AIRBRUSH);
        ToolRecord* tool = current_tool;
        tools_init_on_view(TOOL_TYPE_AIRBRUSH, &m_windowed, m_image);
        ToolMouseEvent event = At(x, y, 0, pressure);
        tool->button_press(tool, &event, &m_windowed);
        return tool;
    }
    void Move(ToolRecord* tool, int x, int y)
    {
        ToolMouseEvent event = At(x, y);
        tool->motion(tool, &event, &m_windowed);
    }
    void Release(ToolRecord* tool)
    {
        ToolMouseEvent event = At(0, 0);
        tool->button_release(tool, &event, &m_windowed);
    }
    int Red(int x, int y) const { return GetRValue(Pixel(m_image, x, y)); }

    std::shared_ptr<ManualTimerClock> m_clock = std::make_shared<ManualTimerClock>();
    WindowedView m_windowed{&m_doc};
};

} // namespace

TEST_F(Airbrush, HeldStillAddsEightDabsInASecond)
{
    // The same stroke with the repeats called by hand, as many as the table says.
    const auto byHand = [this](int repeats) {
        m_image->FillRGB(255, 255, 255);
        ToolRecord* tool = Press(20, 15);
        // Calls the timer routine directly. The clock stands still meanwhile, so the armed timer
        // adds no dab of its own.
        for (int i = 0; i < repeats; ++i)
            airbrush_timer(&m_windowed.window, WM_TIMER, AIRBRUSH_TIMER, 0);
        Release(tool);
        return Red(20, 15);
    };
    const int eight = byHand(8);
    // Shows that the eighth dab still changes the pixel. Had the paint already reached its limit,
    // the comparison below could not tell one count from another.
    EXPECT_NE(byHand(7), eight);

    m_image->FillRGB(255, 255, 255);
    ToolRecord* tool = Press(20, 15);
    EXPECT_EQ(m_clock->RunningCount(), 1);
    // At 125 ms per repeat, 1000 ms hold exactly eight.
    m_clock->Advance(1000);
    Release(tool);
    EXPECT_EQ(Red(20, 15), eight);
    EXPECT_EQ(m_clock->RunningCount(), 0) << "the release stops the repeats";
    EXPECT_EQ(m_windowed.window.timerMessages, 0) << "the timer runs its own routine";
}

TEST_F(Airbrush, MotionRestartsTheInterval)
{
    ToolRecord* tool = Press(10, 15);
    m_clock->Advance(100);
    Move(tool, 40, 15);
    const int afterMotion = Red(40, 15);
    m_clock->Advance(100); // 200 ms since the press, 100 since the motion
    // Without the restart, a repeat would have come 125 ms after the press and darkened this
    // pixel.
    EXPECT_EQ(Red(40, 15), afterMotion);
    // Completes 125 ms since the motion, so the repeat comes now; more paint means less red.
    m_clock->Advance(25);
    EXPECT_LT(Red(40, 15), afterMotion);
    // The button is still down here: no release has stopped the timer beforehand.
    tools_destroy_current();
    EXPECT_EQ(m_clock->RunningCount(), 0) << "destroying the tool stops the repeats";
}

TEST_F(Airbrush, RepeatInterval)
{
    struct Case {
        int followsPressure;
        double pressure;
        UINT interval;
    };
    // 0 arms nothing; an endless interval is held to the timer's range.
    for (const Case& c : {Case{0, 0.5, 125}, Case{0, 0.0, 125}, Case{1, 1.0, 62}, Case{1, 0.5, 125},
                          Case{1, 0.0, 0}, Case{1, 1e-12, UINT(INT_MAX)}}) {
        // With rate 80 the plain interval is 10000 / 80 = 125 ms. When it follows the pressure it
        // is divided by twice the pressure: 1.0 gives 62.5, cut to 62, and 0.5 gives 125 again.
        EXPECT_EQ(airbrush_interval(80.0, c.followsPressure, c.pressure), c.interval)
            << c.followsPressure << " " << c.pressure;
    }
    // A rate of 0 means no repeats, not a division by zero.
    EXPECT_EQ(airbrush_interval(0.0, 0, 0.5), 0u);

    WriteProfileInt("brushmask", "rate", 1);
    ToolRecord* tool = Press(20, 15, 0.0);
    EXPECT_EQ(m_clock->RunningCount(), 0) << "no timer at pressure 0";
    Release(tool);
}

TEST_F(Airbrush, StrengthFollowsThePressureValue)
{
    struct Case {
        int pressureSwitch;
        double pressure;
        int opacity;
    };
    // "pressure value" 10 is a brush opacity of 26; the switch doubles it at full pressure.
    for (const Case& c : {Case{0, 1.0, 26}, Case{1, 0.5, 26}, Case{1, 1.0, 51}}) {
        // Stored before the press, which is when the tool reads it.
        WriteProfileInt("brushmask", "pressure", c.pressureSwitch);
        m_image->FillRGB(255, 255, 255);
        Release(Press(20, 15, c.pressure));
        // 10% of 255 is 25.5 and 20% is 51. On white, the red left is 255 minus that, give or take
        // 1 for rounding.
        EXPECT_NEAR(Red(20, 15), 255 - c.opacity, 1) << c.pressureSwitch << " " << c.pressure;
    }
}

TEST_F(Airbrush, PolylinePaintsWithoutTimer)
{
    const double line[] = {5, 10, 50, 10};
    // The 2 counts points, not numbers: the line runs from (5, 10) to (50, 10). (30, 10) lies on
    // it, and (30, 20) is ten rows away and stays white.
    EXPECT_EQ(airbrush_stroke(&m_windowed, m_image, 2, line), 1);
    EXPECT_LT(Red(30, 10), 255);
    EXPECT_EQ(Red(30, 20), 255);
    EXPECT_EQ(m_clock->RunningCount(), 0);
}
