#pragma once
// Status text and the wait cursor for code that has no window of its own. The window side
// installs a StatusSink that shows them; without one, nothing is shown. Wait cursors nest:
// the cursor returns to normal when the last waiter ends.

#include <memory>
#include <string>

#include "platform/win_types.h"

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // Called when the first waiter begins and when the last one ends.
    virtual void ShowWaitCursor(bool on) = 0;
};

// Installs the sink used from now on (null: nothing shown). The wait count is kept.
void SetStatusSink(std::shared_ptr<StatusSink> sink);

void SetStatusText(const std::string& text);
// The string-table text `stringId`.
void SetStatusText(UINT stringId);

void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();

// Shows the wait cursor for the life of the object.
class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
