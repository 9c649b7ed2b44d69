/*
 * Drives a window timer from a hand-moved clock, so no real time passes.
 */
#include "platform/timers.h"

#include <gtest/gtest.h>

namespace {

struct Ticker : MessageTarget {
    int ticks = 0;
    LRESULT WindowProc(UINT message, WPARAM id, LPARAM) override
    {
        if (message == WM_TIMER && id == 7)
            ++ticks;
        return 0;
    }
};

}  // namespace

TEST(Timers, ManualClockFiresDueTimersAndStopsOnKill)
{
    auto clock = std::make_shared<ManualTimerClock>();
    SetTimerClock(clock);
    Ticker t;
    EXPECT_EQ(SetTimer(&t, 7, 100), 7u);
    clock->Advance(99);
    EXPECT_EQ(t.ticks, 0);
    // The clock now stands at 400, so this one step must deliver the ticks due at 100, 200, 300
    // and 400.
    clock->Advance(301);
    EXPECT_EQ(t.ticks, 4);
    EXPECT_TRUE(KillTimer(&t, 7));
    clock->Advance(1000);
    EXPECT_EQ(t.ticks, 4);
    EXPECT_FALSE(KillTimer(&t, 7));
    SetTimerClock(nullptr);
}
