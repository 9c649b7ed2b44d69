#pragma once
// The Stop of a window whose own command is running (the batch window's "Stop"). While a
// command is busy the program holds the user's input back, yet the close of that window and
// a click on its Stop reach the Stop at once, so that a long run stops when the user asks.
// The Stop's handler then runs in the middle of the command: it only notes the stop, which
// the run reads between its steps. A press on the Stop still held when the command ends is
// let go without a click: by then the button has become something else (the batch window's
// "Close").

#include <QPointer>

class QAbstractButton;
class QMouseEvent;
class QObject;
class QWidget;

class RunningCommandStop {
public:
    // For the life of the object, `stop` stops the command that `window` runs.
    RunningCommandStop(QWidget* window, QAbstractButton* stop);
    ~RunningCommandStop();
    RunningCommandStop(const RunningCommandStop&) = delete;
    RunningCommandStop& operator=(const RunningCommandStop&) = delete;

    // The Stop of the command that `window` (the widget or its native window) runs; null
    // when it runs none.
    static QAbstractButton* StopOf(const QObject* window);
    // Whether `click`, a press or release of a mouse button sent to `receiver`, is on its way
    // to a Stop: at the Stop itself, or at its window over the Stop or while the Stop is held.
    static bool IsOnItsWayToStop(const QObject* receiver, const QMouseEvent& click);

private:
    class PressWatch;

    QPointer<QWidget> m_window;
    QPointer<QAbstractButton> m_stop;
    QPointer<PressWatch> m_pressWatch;
};
