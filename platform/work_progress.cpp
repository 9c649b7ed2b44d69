/*
 * Passes the progress of running work on to a replaceable sink. One shared control, the fallback
 * for callers that bring none, stores each new range or position first and then reports all three
 * values, provided a wait cursor is up and a sink is installed. Separately, a depth count tells
 * whether a MidWorkEvents object is alive.
 */
#include "platform/work_progress.h"

#include "platform/status.h"

namespace {

// A count rather than a flag, so with nested MidWorkEvents objects InMidWorkEvents() stays true
// until the outermost one is destroyed.
int g_midWorkDepth = 0;

std::shared_ptr<WorkProgressSink>& Sink()
{
    static std::shared_ptr<WorkProgressSink> sink;
    return sink;
}

class ForwardingProgress : public CProgressCtrl {
public:
    void SetRange(int lower, int upper) override
    {
        CProgressCtrl::SetRange(lower, upper);
        Forward();
    }
    void SetPos(int pos) override
    {
        CProgressCtrl::SetPos(pos);
        Forward();
    }

private:
    void Forward() const
    {
        // Outside a busy command nobody waits for the result: nothing to show.
        if (WaitCursorDepth() == 0)
            return;
        if (const auto& sink = Sink())
            sink->Report(GetLower(), GetUpper(), GetPos());
    }
};

}  // namespace

void SetWorkProgressSink(std::shared_ptr<WorkProgressSink> sink)
{
    Sink() = std::move(sink);
}

CProgressCtrl* WorkProgress()
{
    static ForwardingProgress progress;
    return &progress;
}

CProgressCtrl* ProgressOrWork(CProgressCtrl* given)
{
    if (given)
        return given;
    CProgressCtrl* work = WorkProgress();
    // The control is shared, so the range and position left by earlier work are reset here.
    work->SetRange(0, 1);
    work->SetPos(0);
    return work;
}

MidWorkEvents::MidWorkEvents()
{
    ++g_midWorkDepth;
}

MidWorkEvents::~MidWorkEvents()
{
    --g_midWorkDepth;
}

bool InMidWorkEvents()
{
    return g_midWorkDepth > 0;
}
