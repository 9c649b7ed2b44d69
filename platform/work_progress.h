#pragma once
// The progress of the command that is running now. Long work reports to WorkProgress() when
// its caller gave no control of its own; the window side installs a sink that shows the
// position and keeps the windows painted meanwhile. Reports reach the sink only while a
// wait cursor is up, that is while a command is busy; without a sink nothing is shown.

#include <memory>

#include "platform/progress.h"

class WorkProgressSink {
public:
    virtual ~WorkProgressSink() = default;
    // Long work reached `pos` of lower..upper.
    virtual void Report(int lower, int upper, int pos) = 0;
};

// Installs the sink used from now on (null: reports go nowhere).
void SetWorkProgressSink(std::shared_ptr<WorkProgressSink> sink);

// The control that forwards to the sink.
CProgressCtrl* WorkProgress();

// `given` when the caller passed a control. Otherwise WorkProgress(), after reporting the
// start of the work on it: work that reports no progress of its own still lets the window
// paint before a long wait, and work that does report moves the bar on from there.
CProgressCtrl* ProgressOrWork(CProgressCtrl* given);

// The sink lets waiting events run in the middle of a command for the life of the object. A
// paint meanwhile may meet a half-made document: it shows what was there before.
class MidWorkEvents {
public:
    MidWorkEvents();
    ~MidWorkEvents();
    MidWorkEvents(const MidWorkEvents&) = delete;
    MidWorkEvents& operator=(const MidWorkEvents&) = delete;
};
bool InMidWorkEvents();
