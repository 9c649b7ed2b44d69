#pragma once
// The window system's close and clicks, delivered as the platform delivers them, and a probe
// that gives them at the first moment the program is busy.

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "platform/status.h"

// The window system's close of `window` (its close box), delivered as the platform delivers
// it: refused while a modal box blocks the window.
inline void DesktopClose(QWindow* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
}

// A press (`type` MouseButtonPress) or release of the left button in the middle of `target`,
// delivered to its window as the platform delivers it: refused while a modal box blocks the
// window.
inline void PlatformLeftButton(QWidget* target, QEvent::Type type)
{
    QWidget* top = target->window();
    const QPoint middle = target->rect().center();
    const QPointF local = target->mapTo(top, middle);
    const QPointF global = target->mapToGlobal(middle);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        top->windowHandle(), local, global,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type);
}

// A click of the left button in the middle of `target`, as above.
inline void PlatformClick(QWidget* target)
{
    PlatformLeftButton(target, QEvent::MouseButtonPress);
    PlatformLeftButton(target, QEvent::MouseButtonRelease);
}

// Does `act` at the first moment the program is busy after `Arm`: a posted probe waits in the
// event queue until a busy command lets events through. With `busyStep`, at the first busy
// moment of that busy step after `Arm` instead, the steps parted by a moment the program is
// not busy.
class WhenBusy : public QObject {
public:
    explicit WhenBusy(std::function<void()> act, int busyStep = 1)
        : m_act(std::move(act)), m_busyStep(busyStep)
    {
    }

    void Arm() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    bool deliveredWhileBusy = false;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        const bool busy = WaitCursorDepth() > 0;
        if (busy && m_stepsOver + 1 == m_busyStep) {
            deliveredWhileBusy = true;
            m_act();
            return true;
        }
        if (m_inBusyStep && !busy)
            ++m_stepsOver;
        m_inBusyStep = busy;
        Arm();
        return true;
    }

private:
    std::function<void()> m_act;
    int m_busyStep;
    int m_stepsOver = 0;
    bool m_inBusyStep = false;
};

// Clicks the close box of the window `window` gives at the first moment the program is busy
// after `Arm`.
class CloseWhileBusy : public WhenBusy {
public:
    explicit CloseWhileBusy(std::function<QWindow*()> window)
        : WhenBusy([window = std::move(window)] { DesktopClose(window()); })
    {
    }
    explicit CloseWhileBusy(QWindow* window) : CloseWhileBusy([window] { return window; }) {}
};
