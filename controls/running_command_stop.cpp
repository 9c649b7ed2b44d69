#include "controls/running_command_stop.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWindow>

namespace {

// A run may start another window's run, so several can be going.
std::vector<const RunningCommandStop*>& Runs()
{
    static std::vector<const RunningCommandStop*> runs;
    return runs;
}

bool IsWindow(const QObject* object, const QWidget* window)
{
    return object == window || object == window->windowHandle();
}

} // namespace

RunningCommandStop::RunningCommandStop(QWidget* window, QAbstractButton* stop)
    : m_window(window), m_stop(stop)
{
    Runs().push_back(this);
}

RunningCommandStop::~RunningCommandStop()
{
    std::erase(Runs(), this);
}

QAbstractButton* RunningCommandStop::StopOf(const QObject* window)
{
    for (const RunningCommandStop* run : Runs())
        if (run->m_window && run->m_stop && IsWindow(window, run->m_window))
            return run->m_stop;
    return nullptr;
}

bool RunningCommandStop::IsOnItsWayToStop(const QObject* receiver, const QMouseEvent& click)
{
    return std::any_of(Runs().begin(), Runs().end(), [&](const RunningCommandStop* run) {
        QAbstractButton* stop = run->m_stop;
        if (!stop || !run->m_window)
            return false;
        if (receiver == stop)
            return true;
        if (receiver != run->m_window->windowHandle())
            return false;
        // The window hands the release to the button pressed, wherever it is let go.
        const QPoint at = stop->mapFrom(run->m_window.data(), click.position().toPoint());
        return stop->isDown() || (stop->isVisible() && stop->rect().contains(at));
    });
}
