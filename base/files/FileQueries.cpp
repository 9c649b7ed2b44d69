/*
 * Answers yes-or-no and size questions about paths by three routes that can disagree. The kind and
 * size queries take the first match of FindFiles and so accept wildcards. FileExists, IsFileEmpty
 * and IsBinaryFile must be able to open the file for reading, while PathExists and IsFolder only
 * ask for its status. An unreadable file therefore exists for PathExists but not for FileExists.
 */
#include "base/files/FileQueries.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/FileFind.h"

namespace {

// An open descriptor of a regular file (not a folder), or -1.
int OpenFileForReading(const std::string& path)
{
    if (path.empty())
        return -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int GetPathKind(const std::string& path)
{
    return GetPathKindAndSize(path, nullptr);
}

int GetPathKindAndSize(const std::string& path, std::uint64_t* size)
{
    std::vector<FoundFile> found = FindFiles(path);
    if (found.empty())
        return PATH_KIND_NONE;
    if (found.front().isFolder)
        return PATH_KIND_FOLDER;
    // `size` is written for files only; for a folder or a missing path the caller's value stays.
    if (size)
        *size = found.front().size;
    return PATH_KIND_FILE;
}

std::uint64_t GetFileSizeByName(const std::string& path)
{
    std::vector<FoundFile> found = FindFiles(path);
    return found.empty() ? 0 : found.front().size;
}

int FileExists(const std::string& path)
{
    int fd = OpenFileForReading(NativePath(path));
    if (fd < 0)
        return 0;
    ::close(fd);
    return 1;
}

int PathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 ? 1 : 0;
}

int IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1
                                                                                              : 0;
}

int FolderExistsByProbe(const std::string& folder)
{
    std::string probe = NativePath(folder);
    if (!probe.empty() && probe.back() != '/')
        probe += '/';
    // The folder is tested by making a subfolder in it: "/data" is probed as "/data/zzzzxxxx". An
    // empty `folder` probes the current one.
    probe += "zzzzxxxx";
    if (::mkdir(probe.c_str(), 0700) == 0) {
        ::rmdir(probe.c_str());
        return 1;
    }
    // A probe name that is already taken is not ours to remove, but proves the folder.
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == EEXIST ? 1 : 0;
}

int IsFileEmpty(const std::string& path)
{
    int fd = OpenFileForReading(NativePath(path));
    if (fd < 0)
        return 0;
    off_t end = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    // A failed seek gives -1 and counts as empty, whereas a file that cannot be opened gave 0
    // above.
    return end <= 0 ? 1 : 0;
}

int IsBinaryFile(const std::string& path)
{
    int fd = OpenFileForReading(NativePath(path));
    if (fd < 0)
        return 1;
    unsigned char bytes[512];
    ssize_t n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    // An empty or unreadable file counts as binary, like one that cannot be opened.
    if (n <= 0)
        return 1;
    int suspect = 0;
    for (int i = 0; i < n; ++i) {
        // Zero bytes and bytes from 128 up are suspect; 1 to 127 pass as text.
        if (bytes[i] != 0 && bytes[i] < 128)
            continue;
        ++suspect;
        // The share is tested at each suspect byte, so position matters: one at index 0 or 1
        // decides at once, while at index 2 a first suspect gives 1 > 1 and the scan goes on.
        if (suspect > i - suspect)
            return 1;
    }
    return 0;
}

int IsExecutableName(std::string& name)
{
    // The caller's string itself is put into upper case and stays so; only the letters a to z
    // change.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // The extension may stand anywhere in the name, so "setup.exe.txt" also gives 1.
    for (const char* ext : {".EXE", ".PIF", ".BAT", ".COM"})
        if (name.find(ext) != std::string::npos)
            return 1;
    return 0;
}
