#pragma once
// Timers on the window thread: each one sends WM_TIMER with its id to its receiver. The
// window side installs a clock driven by the event loop; without one, a manual clock is
// used, which tests advance by hand.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window_messages.h"

class TimerClock {
public:
    virtual ~TimerClock() = default;
    // Starts or restarts timer `id` of `target`, firing every `elapseMs` milliseconds.
    virtual void Start(HWND target, UINT id, UINT elapseMs) = 0;
    // Stops it; FALSE when no such timer runs.
    virtual bool Stop(HWND target, UINT id) = 0;
};

// A clock that only moves when told: Advance(ms) fires every timer that falls due.
class ManualTimerClock : public TimerClock {
public:
    void Start(HWND target, UINT id, UINT elapseMs) override;
    bool Stop(HWND target, UINT id) override;
    void Advance(UINT ms);
    int RunningCount() const;

private:
    struct Timer {
        HWND target;
        UINT id;
        UINT elapse;
        std::uint64_t due;
    };
    std::uint64_t m_now = 0;
    std::vector<Timer> m_timers;
};

void SetTimerClock(std::shared_ptr<TimerClock> clock);
TimerClock& CurrentTimerClock();

// A timer's own routine, called in place of the receiver's WM_TIMER handler.
using TIMERPROC = void (*)(HWND target, UINT message, UINT id, DWORD time);

// Returns `id`, or 0 when the receiver does not exist.
UINT SetTimer(HWND target, UINT id, UINT elapseMs);
// The same with a routine that the timer calls instead of sending WM_TIMER.
UINT SetTimer(HWND target, UINT id, UINT elapseMs, TIMERPROC routine);
BOOL KillTimer(HWND target, UINT id);

// What a clock does when timer `id` of `target` falls due: the timer's routine when it has
// one, else WM_TIMER to the receiver. False when the receiver is gone (the clock stops it).
bool DeliverTimer(HWND target, UINT id);
