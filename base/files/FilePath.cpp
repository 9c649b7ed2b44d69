/*
 * Takes a snapshot of a file's write time and size, which the constructor stores beside the name
 * and folder.
 */
#include "base/files/FilePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/FileFind.h"
#include "base/text/path_utils.h"

bool ReadFileWriteTimeAndSize(const std::string& path, std::int64_t& lastWriteTime,
                              std::uint64_t& size)
{
    int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Asking the descriptor ties both values to the file that was opened, even if the path is
    // replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    if (!ok)
        return false;
    // A time of 5 s and 250 ns becomes 5000000250.
    lastWriteTime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

CFilePath::CFilePath(const std::string& fileName) : m_fileName(fileName)
{
    SplitPath(fileName, &m_folder, nullptr);
    ReadFileWriteTimeAndSize(fileName, m_lastWriteTime, m_size);
}
