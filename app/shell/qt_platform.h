#pragma once
// Connects the platform layer to the Qt event loop: posted window messages, timers,
// message boxes, status text and the wait cursor. Installed once by the application
// object at start-up and removed again at shut-down.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QObject>

#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/timers.h"

class BusyWork;

class QTimer;

// One QTimer per (receiver, id); each timeout sends WM_TIMER.
class QtTimerClock : public TimerClock {
public:
    ~QtTimerClock() override;
    void Start(HWND target, UINT id, UINT elapseMs) override;
    bool Stop(HWND target, UINT id) override;

private:
    std::map<std::pair<HWND, UINT>, QTimer*> m_timers;
};

// Shows a modal QMessageBox over the active window.
class QtMessagePrompter : public MessagePrompter {
public:
    int Prompt(const std::string& text, const std::string& caption, UINT type) override;
};

// Wait cursor through the application's override cursor; status text to a function the
// main frame supplies. With `busy`, the wait cursor also marks a busy command for it.
class QtStatusSink : public StatusSink {
public:
    explicit QtStatusSink(std::function<void(const std::string&)> showText,
                          std::shared_ptr<BusyWork> busy = nullptr);
    void SetStatusText(const std::string& text) override;
    void ShowWaitCursor(bool on) override;

private:
    std::function<void(const std::string&)> m_showText;
    std::shared_ptr<BusyWork> m_busy;
};

// Installs the waker, the clock, the prompter and the status sink; `afterDispatch` runs
// after each batch of posted messages has been delivered (the idle pass hooks in there).
// `busy`, when given, receives the progress of busy commands.
void InstallQtPlatform(std::function<void(const std::string&)> showStatusText,
                       std::function<void()> afterDispatch,
                       std::shared_ptr<BusyWork> busy = nullptr);
// Back to the platform's defaults (manual clock, standard-error prompts, no status).
void RemoveQtPlatform();
