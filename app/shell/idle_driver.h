#pragma once
// Runs the application's idle pass once the event queue has emptied after something asked
// for it: user input (a mouse move only when the pointer moved to a new place, so that what
// follows the pointer, the Info palette's readout among it, keeps up), window activation,
// delivered window messages, commands, or an explicit request. A pass that reports more work asks for the next one;
// otherwise the loop sleeps until the next request, so an idle program uses no processor.

#include <functional>

#include <QObject>
#include <QPoint>
#include <QTimer>

class IdleDriver : public QObject {
public:
    // `pass` gets the number of the pass since the last request and returns TRUE when it
    // wants another pass.
    explicit IdleDriver(std::function<bool(long count)> pass);

    void Request();
    bool IsPending() const { return m_timer.isActive(); }
    long PassesRun() const { return m_passesRun; }

    // Input events seen by the application ask for a pass.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TRUE for events that restart idle processing whatever they carry; mouse moves are not
    // among them (a move restarts it only to a new pointer position).
    static bool IsIdleEvent(int eventType);

private:
    void RunPass();

    std::function<bool(long)> m_pass;
    QTimer m_timer;
    long m_count = 0;
    long m_passesRun = 0;
    QPoint m_lastMouse{-1, -1};
};
