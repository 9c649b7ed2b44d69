/*
 * Forwards status text and wait-cursor changes to one shared sink and drops them when none is
 * installed. Begin and end calls share a depth count, so the sink hears only the steps from 0 to 1
 * and from 1 to 0.
 */
#include "platform/status.h"

#include "platform/string_table.h"

namespace {

std::shared_ptr<StatusSink>& Sink()
{
    // Built on first use, so it is ready even during static initialisation.
    static std::shared_ptr<StatusSink> sink;
    return sink;
}

int& Depth()
{
    static int depth = 0;
    return depth;
}

}  // namespace

void SetStatusSink(std::shared_ptr<StatusSink> sink)
{
    Sink() = std::move(sink);
}

void SetStatusText(const std::string& text)
{
    if (auto& sink = Sink())
        sink->SetStatusText(text);
}

void SetStatusText(UINT stringId)
{
    SetStatusText(LoadResString(stringId));
}

void BeginWaitCursor()
{
    if (Depth()++ == 0)
        if (auto& sink = Sink())
            sink->ShowWaitCursor(true);
}

void EndWaitCursor()
{
    // An unmatched end must not push the count below zero and leave the cursor stuck.
    if (Depth() == 0)
        return;
    if (--Depth() == 0)
        if (auto& sink = Sink())
            sink->ShowWaitCursor(false);
}

int WaitCursorDepth()
{
    return Depth();
}
