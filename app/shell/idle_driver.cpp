#include "app/shell/idle_driver.h"

#include <QEvent>
#include <QMouseEvent>

IdleDriver::IdleDriver(std::function<bool(long)> pass) : m_pass(std::move(pass))
{
    // A zero timer fires after the events already waiting have been handled.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &IdleDriver::RunPass);
}

void IdleDriver::Request()
{
    if (!m_timer.isActive()) {
        m_count = 0;
        m_timer.start();
    }
}

bool IdleDriver::IsIdleEvent(int eventType)
{
    switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::WindowActivate:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool IdleDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (IsIdleEvent(event->type())) {
        Request();
    } else if (event->type() == QEvent::MouseMove) {
        // The same move reaches the filter once for each widget it passes; only a new place
        // asks for a pass.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (at != m_lastMouse) {
            m_lastMouse = at;
            Request();
        }
    }
    return QObject::eventFilter(watched, event);
}

void IdleDriver::RunPass()
{
    ++m_passesRun;
    if (m_pass(m_count++))
        m_timer.start();
}
