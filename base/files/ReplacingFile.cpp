#include "base/files/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/large_blocks.h"
#include "platform/streaming_copy.h"

namespace {

// Writes around the file cache need addresses, lengths and file offsets in whole blocks of
// the device; 4 KiB covers the common devices.
constexpr std::size_t kDirectAlignment = 4096;
// Large enough that the kernel's cost per write vanishes; writes of a megabyte or two cost
// markedly more per byte.
constexpr std::size_t kStageBytes = std::size_t{4} << 20;

bool set_direct(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path, unsigned mode) : m_path(path), m_mode(mode)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    m_temporary = (folder / name).string();
    m_fd = ::mkstemp(m_temporary.data());
    // Without a staging block the pieces go to the file as they come.
    if (m_fd >= 0 && (m_block = AllocateLarge(kStageBytes + kDirectAlignment))) {
        const auto start = reinterpret_cast<std::uintptr_t>(m_block);
        m_stage = static_cast<char*>(m_block) +
                  ((kDirectAlignment - start % kDirectAlignment) % kDirectAlignment);
    }
}

ReplacingFile::~ReplacingFile()
{
    Discard();
    ReleaseLarge(m_block);
}

bool ReplacingFile::Write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    if (m_ok && m_fd >= 0 && !m_stage)
        m_ok = WriteOut(bytes, size);
    while (m_ok && m_fd >= 0 && m_stage && size > 0) {
        const std::size_t take = std::min(size, kStageBytes - m_staged);
        CopyAroundCache(m_stage + m_staged, bytes, take);
        m_staged += take;
        bytes += take;
        size -= take;
        if (m_staged == kStageBytes)
            m_ok = WriteStage();
    }
    return m_ok && m_fd >= 0;
}

// A full stage; the first one decides whether the file goes around the cache: a file that
// fills it is large, and starts at offset 0, so every stage after it stays aligned.
bool ReplacingFile::WriteStage()
{
    if (!m_wroteStage)
        m_direct = set_direct(m_fd, true);
    m_wroteStage = true;
    const bool ok = WriteOut(m_stage, m_staged);
    m_staged = 0;
    return ok;
}

bool ReplacingFile::WriteOut(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A file system that refuses writes around the cache only says so at the write.
        if (n < 0 && errno == EINVAL && m_direct) {
            LeaveDirect();
            continue;
        }
        if (n <= 0)
            return false;
        bytes += n;
        size -= std::size_t(n);
        // The rest of a short write no longer starts on a block boundary.
        if (size > 0 && m_direct)
            LeaveDirect();
    }
    return true;
}

void ReplacingFile::LeaveDirect()
{
    set_direct(m_fd, false);
    m_direct = false;
}

bool ReplacingFile::Commit()
{
    if (m_fd < 0)
        return false;
    if (m_ok && m_staged > 0) {
        // Whole blocks go the way the file went so far, the last part block through the cache.
        const std::size_t whole = m_direct ? m_staged - m_staged % kDirectAlignment : m_staged;
        m_ok = WriteOut(m_stage, whole);
        if (m_ok && whole < m_staged) {
            LeaveDirect();
            m_ok = WriteOut(m_stage + whole, m_staged - whole);
        }
        m_staged = 0;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = m_ok && ::fchmod(m_fd, static_cast<mode_t>(m_mode) & ~mask) == 0 &&
              ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && std::rename(m_temporary.c_str(), m_path.c_str()) == 0;
    if (!ok)
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    return ok;
}

void ReplacingFile::Discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
}
