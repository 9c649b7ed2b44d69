#include "base/files/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ReplacingFile::ReplacingFile(const std::string& path, unsigned mode) : m_path(path), m_mode(mode)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    m_temporary = (folder / name).string();
    m_fd = ::mkstemp(m_temporary.data());
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Write(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (m_ok && m_fd >= 0 && size > 0) {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_ok = false;
            break;
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return m_ok && m_fd >= 0;
}

bool ReplacingFile::Commit()
{
    if (m_fd < 0)
        return false;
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
