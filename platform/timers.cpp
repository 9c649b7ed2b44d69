/*
 * Runs window timers from two stores: the current clock keeps the running timers, and a shared map
 * keeps optional routines by receiver and id. SetTimer and KillTimer update both. When a timer
 * falls due, the manual clock calls DeliverTimer, which chooses the routine or WM_TIMER and
 * returns false once the receiver is gone.
 */
#include "platform/timers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

std::shared_ptr<TimerClock>& Clock()
{
    static std::shared_ptr<TimerClock> clock = std::make_shared<ManualTimerClock>();
    return clock;
}

// Routines of the timers set with one, by receiver and id.
std::map<std::pair<HWND, UINT>, TIMERPROC>& Routines()
{
    static std::map<std::pair<HWND, UINT>, TIMERPROC> routines;
    return routines;
}

}  // namespace

void ManualTimerClock::Start(HWND target, UINT id, UINT elapseMs)
{
    // Removing the old entry first keeps one timer for each receiver and id.
    Stop(target, id);
    // An interval of 0 would leave the due time unchanged after firing, and Advance would never
    // end.
    const UINT elapse = std::max<UINT>(elapseMs, 1);
    m_timers.push_back({target, id, elapse, m_now + elapse});
}

bool ManualTimerClock::Stop(HWND target, UINT id)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.target == target && t.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void ManualTimerClock::Advance(UINT ms)
{
    const std::uint64_t end = m_now + ms;
    for (;;) {
        // Fire the earliest due timer; a handler may start or stop timers meanwhile.
        auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (next == m_timers.end() || next->due > end)
            break;
        // The clock stands at the due time during the handler, so a timer started there counts
        // from that moment. From 0, Advance(25) fires a 10 ms timer at 10 and 20, then stops at 25
        // with 30 due.
        m_now = next->due;
        next->due += next->elapse;
        // A copy, because the handler may change m_timers and invalidate the iterator.
        const Timer fired = *next;
        if (!DeliverTimer(fired.target, fired.id))
            Stop(fired.target, fired.id);
    }
    m_now = end;
}

int ManualTimerClock::RunningCount() const
{
    return static_cast<int>(m_timers.size());
}

void SetTimerClock(std::shared_ptr<TimerClock> clock)
{
    Clock() = clock ? std::move(clock) : std::make_shared<ManualTimerClock>();
}

TimerClock& CurrentTimerClock()
{
    return *Clock();
}

UINT SetTimer(HWND target, UINT id, UINT elapseMs)
{
    return SetTimer(target, id, elapseMs, nullptr);
}

UINT SetTimer(HWND target, UINT id, UINT elapseMs, TIMERPROC routine)
{
    if (!IsWindow(target))
        return 0;
    // Setting a timer again without a routine returns it to WM_TIMER.
    if (routine)
        Routines()[{target, id}] = routine;
    else
        Routines().erase({target, id});
    CurrentTimerClock().Start(target, id, elapseMs);
    return id;
}

BOOL KillTimer(HWND target, UINT id)
{
    Routines().erase({target, id});
    return CurrentTimerClock().Stop(target, id);
}

bool DeliverTimer(HWND target, UINT id)
{
    if (!IsWindow(target)) {
        Routines().erase({target, id});
        return false;
    }
    const auto routine = Routines().find({target, id});
    if (routine != Routines().end())
        routine->second(target, WM_TIMER, id, 0);
    else
        SendMessage(target, WM_TIMER, id, 0);
    return true;
}
