#include "app/shell/idle_driver.h"

#include <QEvent>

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
    if (IsIdleEvent(event->type()))
        Request();
    return QObject::eventFilter(watched, event);
}

void IdleDriver::RunPass()
{
    ++m_passesRun;
    if (m_pass(m_count++))
        m_timer.start();
}
