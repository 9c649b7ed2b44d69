#include "app/shell/busy_work.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

#include "app/shell/window_close_under_way.h"
#include "controls/running_command_stop.h"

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

bool IsButtonPressOrRelease(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

int EventLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

QWindow* NativeWindowOf(QObject* window)
{
    if (auto* native = qobject_cast<QWindow*>(window))
        return native;
    auto* widget = qobject_cast<QWidget*>(window);
    return widget ? widget->windowHandle() : nullptr;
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
    if (!m_heldCloses.empty() && !m_loopWatch)
        m_loopWatch = connect(QAbstractEventDispatcher::instance(),
                              &QAbstractEventDispatcher::aboutToBlock, this,
                              &BusyWork::OnLoopAboutToWait);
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
    // The user can stop a window's own run while it is busy.
    if (IsButtonPressOrRelease(event->type()) &&
        RunningCommandStop::IsOnItsWayToStop(watched, *static_cast<QMouseEvent*>(event)))
        return false;
    // The desktop's close of a window (its close box, Alt+F4, the session) must not be lost.
    if (event->type() == QEvent::Close && event->spontaneous())
        CloseWhileBusy(watched);
    return true;
}

void BusyWork::CloseWhileBusy(QObject* window)
{
    // A window whose own command runs stops it and stays, with what the run has shown; its
    // close held until the run's end would close it then and stop nothing.
    if (QAbstractButton* stop = RunningCommandStop::StopOf(window))
        stop->click();
    else
        HoldClose(window);
}

void BusyWork::HoldClose(QObject* window)
{
    // Asked while the window asks for its own close (saving after "Save changes?"): the
    // answers given there are the answer to this one too.
    if (WindowCloseUnderWay::IsUnderWay(window))
        return;
    for (const HeldClose& held : m_heldCloses)
        if (held.window == window)
            return;
    // Work done before the program's loop runs (a file named at start) belongs to that loop.
    m_heldCloses.push_back({window, std::max(EventLoopLevel(), 1)});
}

bool BusyWork::MayAskAgain(const HeldClose& held) const
{
    // A loop deeper than the close's own is a question or a dialog of the command still under
    // way; a modal box other than the window itself would take the close's questions inside it.
    if (m_busy || QApplication::activePopupWidget() || EventLoopLevel() > held.loopLevel)
        return false;
    const QWindow* modal = QGuiApplication::modalWindow();
    return !modal || modal == NativeWindowOf(held.window);
}

void BusyWork::OnLoopAboutToWait()
{
    // Only a loop that waits for events gets here, never a round of events run inside a
    // command; the close itself goes through a queued call, outside the dispatcher's round.
    if (m_askQueued)
        return;
    for (const HeldClose& held : m_heldCloses) {
        if (!held.window || MayAskAgain(held)) {
            m_askQueued = true;
            QMetaObject::invokeMethod(this, &BusyWork::AskHeldClosesAgain, Qt::QueuedConnection);
            return;
        }
    }
}

void BusyWork::AskHeldClosesAgain()
{
    m_askQueued = false;
    std::vector<QPointer<QObject>> due;
    std::erase_if(m_heldCloses, [this, &due](const HeldClose& held) {
        if (!held.window)
            return true;
        if (!MayAskAgain(held))
            return false;
        due.push_back(held.window);
        return true;
    });
    if (m_heldCloses.empty()) {
        disconnect(m_loopWatch);
        m_loopWatch = {};
    }
    // A window that went out of sight meanwhile was closed or put away another way.
    for (const QPointer<QObject>& window : due) {
        if (auto* native = qobject_cast<QWindow*>(window.data()); native && native->isVisible())
            native->close();
        else if (auto* widget = qobject_cast<QWidget*>(window.data()); widget && widget->isVisible())
            widget->close();
    }
}
