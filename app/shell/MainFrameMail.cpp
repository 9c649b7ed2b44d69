// Sending files with the desktop's mail program.

#include "app/shell/MainFrame.h"
#include "base/files/SendMail.h"
#include "platform/status.h"

int CMainFrame::SendFilesByMail(const std::vector<std::string>& paths)
{
    CWaitCursor wait;
    return ::SendFilesByMail(paths);
}
