/*
 * Reads a file in chunks up to a byte limit, and writes one through ReplacingFile, committing only
 * after all the data was written.
 */
#include "base/files/FileContents.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/ReplacingFile.h"

bool ReadFileContents(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Reading into room made once spares the copies of a growing string.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        out.reserve(std::min<std::size_t>(std::size_t(info.st_size), maxBytes));
    bool ok = true;
    char buffer[65536];
    while (out.size() < maxBytes) {
        // With maxBytes 100000, full reads ask for 65536 and then 34464 bytes, so `out` never
        // passes the limit.
        std::size_t want = std::min(sizeof buffer, maxBytes - out.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        // A failed read gives false but leaves the bytes read so far in `out`.
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool WriteFileContents(const std::string& path, std::string_view data, unsigned mode)
{
    ReplacingFile file(path, mode);
    return file.Write(data.data(), data.size()) && file.Commit();
}
