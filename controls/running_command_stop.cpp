#include "controls/running_command_stop.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QEvent>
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

bool IsLeftButton(const QEvent* event)
{
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

// Follows the mouse presses on a Stop while its command runs, and one still held when the
// command ends until it is let go.
class RunningCommandStop::PressWatch final : public QObject {
public:
    explicit PressWatch(QAbstractButton* stop) : QObject(stop), m_stop(stop)
    {
        stop->installEventFilter(this);
    }

    void CommandEnded()
    {
        // A button let go while down clicks, whether the mouse or the space bar holds it.
        m_stop->setDown(false);
        if (m_held)
            m_commandEnded = true;
        else
            delete this;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // After the command, the held press went elsewhere: this one is a new click.
            if (m_commandEnded)
                Finish();
            else
                m_held = m_held || IsLeftButton(event);
            return false;
        case QEvent::MouseMove:
            // Back over the button, the held press would put it down again.
            return m_commandEnded;
        case QEvent::MouseButtonRelease:
            if (!IsLeftButton(event))
                return false;
            m_held = false;
            if (m_commandEnded)
                Finish();
            return false;
        default:
            return false;
        }
    }

private:
    void Finish()
    {
        m_stop->removeEventFilter(this);
        deleteLater();
    }

    QAbstractButton* m_stop;
    bool m_held = false;
    bool m_commandEnded = false;
};

RunningCommandStop::RunningCommandStop(QWidget* window, QAbstractButton* stop)
    : m_window(window), m_stop(stop), m_pressWatch(stop ? new PressWatch(stop) : nullptr)
{
    Runs().push_back(this);
}

RunningCommandStop::~RunningCommandStop()
{
    std::erase(Runs(), this);
    if (m_pressWatch)
        m_pressWatch->CommandEnded();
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
