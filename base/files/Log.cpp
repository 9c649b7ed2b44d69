/*
 * Appends stamped lines to a file and turns an oversized file into a question on the window
 * thread. After each line the size is checked; past the limit, the shared flag is cleared and its
 * address posted to a message target, whose procedure asks the user. OK sets the flag again, so a
 * later line past the limit can raise the next warning.
 */
#include "base/files/Log.h"

#include <deque>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"

namespace {

constexpr int kDefaultLimitKilobytes = 1000;

// Receives the size warnings that logs post from whatever thread writes them.
class LogWarningWindow : public MessageTarget {
public:
    static UINT Message()
    {
        // Registered once, on first use; posting and receiving both go through this function and
        // so agree on the number.
        static const UINT message = RegisterWindowMessage("VelmoraLogSizeWarning");
        return message;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == Message())
            LogSizeWarning(reinterpret_cast<std::atomic<int>*>(wParam));
        return 0;
    }
};

LogWarningWindow& WarningWindow()
{
    static LogWarningWindow window;
    return window;
}

} // namespace

CLog::CLog(std::string path, int limitKilobytes, std::atomic<int>* warningFlag)
    : m_strPath(std::move(path)), m_nLimitKilobytes(limitKilobytes), m_pWarningFlag(warningFlag),
      m_clock([] { return std::time(nullptr); })
{
    WarningWindow(); // made here, on the creator's (window) thread
    OpenFile();
}

CLog::~CLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CLog::OpenFile()
{
    const int kilobytes = m_nLimitKilobytes > 0 ? m_nLimitKilobytes : kDefaultLimitKilobytes;
    // The default of 1000 becomes 1,024,000 bytes. Widening before the shift keeps large limits
    // from overflowing an int, and doing it before the path check gives a log without a file a
    // valid limit too.
    m_nLimit = std::uint64_t(kilobytes) << 10;
    if (m_strPath.empty())
        return;
    // Appending keeps lines at the end also after Clear has cut the file.
    m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0)
        MessageBox("Unable to open Log file for writing", "Log", MB_OK);
}

// Both callers have already checked that the log is enabled and has an open file. The stamp is in
// local time.
void CLog::WriteStamped(const char* stampFormat, const std::string& text)
{
    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[128] = {};
    std::strftime(stamp, sizeof stamp, stampFormat, &local);
    const std::string line = stamp + text + "\r\n";
    // One call may take only part of the line, so the loop goes on with the remainder; an error
    // gives up the rest of the line.
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(m_fd, line.data() + written, line.size() - written);
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    CheckSize();
}

void CLog::WriteLine(const std::string& text)
{
    if (m_bEnabled && m_fd >= 0 && !text.empty())
        WriteStamped("%m/%d/%y %H:%M:%S  ", text);
}

void CLog::WriteResourceLine(UINT stringId)
{
    if (m_bEnabled && m_fd >= 0 && HasResString(stringId))
        WriteStamped("%x %X ", LoadResString(stringId));
}

void CLog::CheckSize()
{
    struct stat status;
    // The order matters: st_size may be read only after fstat has succeeded. A file exactly at the
    // limit does not warn yet.
    if (!m_pWarningFlag || *m_pWarningFlag == 0 || m_fd < 0 || ::fstat(m_fd, &status) != 0 ||
        std::uint64_t(status.st_size) <= m_nLimit)
        return;
    // Disarmed before posting, so lines written while the question is unanswered do not queue more
    // of them.
    m_pWarningFlag->store(0);
    PostMessage(&WarningWindow(), LogWarningWindow::Message(),
                reinterpret_cast<WPARAM>(m_pWarningFlag));
}

// The warning flag is left alone, so a warning the user cancelled stays off after clearing.
BOOL CLog::Clear()
{
    if (m_fd >= 0) {
        const int cut = ::ftruncate(m_fd, 0);
        (void)cut; // a file that cannot be cut keeps its lines
    }
    return TRUE;
}

// The queue and `asking` have no lock and rely on every call coming from the window thread. A call
// made while a box is open only adds its flag and returns; the outer call's loop then asks about
// it.
void LogSizeWarning(std::atomic<int>* warningFlag)
{
    // A box open on the window thread may run posted messages; later warnings queue behind it.
    static std::deque<std::atomic<int>*> waiting;
    static bool asking = false;
    waiting.push_back(warningFlag);
    if (asking)
        return;
    asking = true;
    while (!waiting.empty()) {
        std::atomic<int>* flag = waiting.front();
        waiting.pop_front();
        // Cleared here as well, so Cancel leaves the warning off even if the flag was set again
        // while it waited.
        flag->store(0);
        if (MessageBox("Log file length has exceeded the maximum limit", "Log- Warning",
                       MB_OKCANCEL) == IDOK)
            flag->store(1);
    }
    asking = false;
}
