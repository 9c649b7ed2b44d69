#pragma once
// A log file of time-stamped lines. Lines are appended, never truncated by the size limit; once
// the file has grown past it, the log warns the user, once per arming of the warning flag.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/win_types.h"

class CLog {
public:
    // Opens (creates) the file at `path` for appending; an empty path gives a log that writes
    // nothing. The limit is in kilobytes, 0 (or less) meaning 1000. `warningFlag`, owned by the
    // creator, arms the size warning while non-zero; null never warns. It must outlive the log
    // and any warning the log has posted.
    CLog(std::string path, int limitKilobytes, std::atomic<int>* warningFlag);
    virtual ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Converts the limit and opens the file; a file that cannot be opened is reported.
    void OpenFile();
    // "mm/dd/yy hh:mm:ss  ", the text and CR LF, then the size check. Nothing for an empty
    // text, a disabled log or one without a file.
    void WriteLine(const std::string& text);
    // The locale's date and time, a blank, string `stringId` and CR LF; nothing for a string
    // the table lacks.
    void WriteResourceLine(UINT stringId);
    // Past the limit with the warning armed: disarms it and posts the warning to the window
    // thread, which asks the user and re-arms it on OK.
    void CheckSize();
    // Cuts the file to nothing; later lines start it again. TRUE.
    BOOL Clear();

    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    std::uint64_t GetLimit() const { return m_nLimit; }
    // The clock of the time stamps (the system clock by default); tests fix it.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

private:
    void WriteStamped(const char* stampFormat, const std::string& text);

    std::string m_strPath;
    BOOL m_bEnabled = TRUE;
    int m_nLimitKilobytes = 0;
    std::uint64_t m_nLimit = 0; // bytes
    int m_fd = -1;
    std::atomic<int>* m_pWarningFlag = nullptr;
    std::function<std::time_t()> m_clock;
};

// On the window thread: disarms the flag, asks "Log file length has exceeded the maximum
// limit" with OK and Cancel, and re-arms the flag on OK. One question at a time: warnings that
// arrive while one is open wait for it.
void LogSizeWarning(std::atomic<int>* warningFlag);
