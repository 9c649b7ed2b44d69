#include "app/shell/busy_work.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWindow>

namespace {

bool IsUserInputOrTick(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

}  // namespace

BusyWork::BusyWork(std::function<CStatusProgressControl*()> progressBar)
    : m_progressBar(std::move(progressBar))
{
}

BusyWork::~BusyWork()
{
    if (m_pumped && qApp)
        qApp->removeEventFilter(this);
}

void BusyWork::Begin()
{
    m_busy = true;
    m_pumped = false;
}

void BusyWork::End()
{
    if (!m_busy)
        return;
    m_busy = false;
    if (!m_pumped)
        return;
    if (m_shownBar)
        m_shownBar->hide();
    m_shownBar = nullptr;
    // What the user did meanwhile arrives now and is swallowed, not run.
    m_pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_pumping = false;
    qApp->removeEventFilter(this);
    m_pumped = false;
    CloseHeldWindows();
}

void BusyWork::Report(int lower, int upper, int pos)
{
    // Work split over the cores reports on the window thread only; guard all the same.
    if (!m_busy || m_pumping || QThread::currentThread() != qApp->thread())
        return;
    if (!m_shownBar && m_progressBar)
        m_shownBar = m_progressBar();
    if (m_shownBar) {
        m_shownBar->SetRange(lower, upper);
        m_shownBar->SetPos(pos);
    }
    if (!m_pumped || m_sincePump.elapsed() >= pumpIntervalMs)
        Pump();
}

void BusyWork::Pump()
{
    // The bar's repaint paints the rest of its window too.
    const MidWorkEvents midWork;
    if (!m_pumped) {
        qApp->installEventFilter(this);
        m_pumped = true;
    }
    if (m_shownBar && !m_shownBar->isVisible())
        m_shownBar->show();
    // Painted at once: the round of events below does not reach a bar shown just now, and
    // work that reports only its start has no second round.
    if (m_shownBar)
        m_shownBar->repaint();
    m_pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_pumping = false;
    m_sincePump.start();
}

bool BusyWork::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_pumping || !IsUserInputOrTick(event->type()))
        return QObject::eventFilter(watched, event);
    // The desktop's close of a window (its close box, Alt+F4, the session) must not be lost:
    // the window is asked again once the command is done, with its usual questions.
    if (event->type() == QEvent::Close && event->spontaneous() &&
        std::find(m_heldCloses.begin(), m_heldCloses.end(), watched) == m_heldCloses.end())
        m_heldCloses.emplace_back(watched);
    return true;
}

void BusyWork::CloseHeldWindows()
{
    // Queued: the command that was busy is still on the stack, and closing may end the program.
    for (const QPointer<QObject>& held : std::exchange(m_heldCloses, {})) {
        if (auto* window = qobject_cast<QWindow*>(held.data()))
            QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        else if (auto* widget = qobject_cast<QWidget*>(held.data()))
            QMetaObject::invokeMethod(widget, [widget] { widget->close(); }, Qt::QueuedConnection);
    }
}
