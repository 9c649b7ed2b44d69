#include "app/shell/qt_platform.h"

#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/shell/busy_work.h"
#include "platform/warning_beep.h"
#include "platform/window_messages.h"
#include "platform/work_progress.h"

QtTimerClock::~QtTimerClock()
{
    for (auto& [key, timer] : m_timers)
        delete timer;
}

void QtTimerClock::Start(HWND target, UINT id, UINT elapseMs)
{
    QTimer*& timer = m_timers[{target, id}];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, target, id] {
            if (!DeliverTimer(target, id))
                Stop(target, id);
        });
    }
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 1)));
}

bool QtTimerClock::Stop(HWND target, UINT id)
{
    auto it = m_timers.find({target, id});
    if (it == m_timers.end())
        return false;
    // Stop may come from the timer's own timeout: delete it once the signal has returned.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

namespace {

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtMessagePrompter::Prompt(const std::string& text, const std::string& caption, UINT type)
{
    QMessageBox box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                   {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& choice : choices)
        box.addButton(choice.button);
    const size_t defaultIndex = (type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    const int clicked = box.exec();
    for (const Choice& choice : choices)
        if (clicked == choice.button)
            return choice.answer;
    // Closed with Escape or the window's close box.
    return choices.size() > 1 ? (choices.back().answer == IDCANCEL ? IDCANCEL : IDNO) : IDOK;
}

QtStatusSink::QtStatusSink(std::function<void(const std::string&)> showText,
                           std::shared_ptr<BusyWork> busy)
    : m_showText(std::move(showText)), m_busy(std::move(busy))
{
}

void QtStatusSink::SetStatusText(const std::string& text)
{
    if (m_showText)
        m_showText(text);
}

void QtStatusSink::ShowWaitCursor(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_busy)
            m_busy->Begin();
    } else {
        if (m_busy)
            m_busy->End();
        QApplication::restoreOverrideCursor();
    }
}

namespace {

// The receiver of the queued dispatches. It lives from install to removal, so a dispatch still
// queued when the program goes is dropped with it instead of calling into a program that is gone.
std::unique_ptr<QObject> g_dispatchReceiver;

} // namespace

void InstallQtPlatform(std::function<void(const std::string&)> showStatusText,
                       std::function<void()> afterDispatch, std::shared_ptr<BusyWork> busy)
{
    // The old receiver, if any, is freed only once the new waker has replaced the one using it.
    auto receiver = std::make_unique<QObject>();
    SetPostedMessageWaker(
        [target = receiver.get(), afterDispatch = std::move(afterDispatch)] {
            QMetaObject::invokeMethod(
                target,
                [afterDispatch] {
                    DispatchPostedMessages();
                    if (afterDispatch)
                        afterDispatch();
                },
                Qt::QueuedConnection);
        });
    g_dispatchReceiver = std::move(receiver);
    SetTimerClock(std::make_shared<QtTimerClock>());
    SetMessagePrompter(std::make_shared<QtMessagePrompter>());
    SetStatusSink(std::make_shared<QtStatusSink>(std::move(showStatusText), busy));
    SetWorkProgressSink(busy);
    SetBeepHandler([] { QApplication::beep(); });
}

void RemoveQtPlatform()
{
    // The waker goes first: after that no thread can reach the receiver, and what is still
    // queued belongs to the program that is going, so the next one starts with an empty queue.
    SetPostedMessageWaker(nullptr);
    DiscardPostedMessages();
    g_dispatchReceiver.reset();
    SetTimerClock(nullptr);
    SetMessagePrompter(nullptr);
    SetStatusSink(nullptr);
    SetWorkProgressSink(nullptr);
    SetBeepHandler(nullptr);
}
