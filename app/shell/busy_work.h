#pragma once
// Keeps the program alive to the eye while a command works on the window thread. From the
// first progress report of a busy command on, it shows the status progress bar, lets paint
// and other waiting events run now and then, and swallows the user's clicks and keys
// meanwhile, so that nothing the user did while the program was busy runs once it is done.
// Timer ticks wait until the command is done too: no auto-save or other timed work runs in
// the middle of a command. A window's close asked for meanwhile is the exception: it is not
// dropped but asked again once the command and whatever it asks have ended, back in the event
// loop the close came in, with no modal box open; a close of a window that is already asking
// for its own close is that same request and goes. A window whose own command is running
// (RunningCommandStop) is the other exception: its close and clicks on its Stop reach the
// Stop at once, and the window stays.

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "controls/StatusProgressControl.h"
#include "platform/work_progress.h"

class BusyWork : public QObject, public WorkProgressSink {
public:
    // `progressBar` gives the bar to show, or null when none is to be seen.
    explicit BusyWork(std::function<CStatusProgressControl*()> progressBar);
    ~BusyWork() override;

    // A busy command starts and ends (the wait cursor comes and goes).
    void Begin();
    void End();

    void Report(int lower, int upper, int pos) override;

    // Least time between two rounds of waiting events (tests set 0, so that work of any speed
    // pumps at each of its reports).
    static inline int pumpIntervalMs = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A close the desktop asked for while busy, and the depth of the event loop it came in.
    struct HeldClose {
        QPointer<QObject> window;
        int loopLevel;
    };

    void Pump();
    // The desktop asked to close `window` while the program is busy.
    void CloseWhileBusy(QObject* window);
    void HoldClose(QObject* window);
    // Whether `held` may be asked again now: nothing between the loop it came in and here.
    bool MayAskAgain(const HeldClose& held) const;
    // The loop is about to wait: the commands it ran are over.
    void OnLoopAboutToWait();
    void AskHeldClosesAgain();

    std::function<CStatusProgressControl*()> m_progressBar;
    QPointer<CStatusProgressControl> m_shownBar;
    QElapsedTimer m_sincePump;
    bool m_busy = false;
    bool m_pumped = false;
    bool m_pumping = false;
    std::vector<HeldClose> m_heldCloses;
    QMetaObject::Connection m_loopWatch;
    bool m_askQueued = false;
};
