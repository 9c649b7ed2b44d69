/*
 * Opens a regular file once and hands out its bytes in order through one descriptor; a negative
 * descriptor marks a reader with nothing to give.
 */
#include "base/files/FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReader::FileReader(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Opening a folder read-only can succeed, so the type check is what turns it away.
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_size = std::size_t(info.st_size);
}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t FileReader::Read(void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    std::size_t count = 0;
    while (m_fd >= 0 && count < size) {
        const ssize_t n = ::read(m_fd, bytes + count, size - count);
        // A signal that interrupts the call before any byte arrives is no error; the same piece is
        // asked for again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        count += std::size_t(n);
    }
    return count;
}
