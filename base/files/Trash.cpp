/*
 * Moves a file or folder into the user's trash in two steps: an info record is created and filled
 * first, then the source is renamed into the files folder under the same name. Creating the record
 * exclusively is what reserves the name, so it must come before the rename. When the write or the
 * rename fails, the record is unlinked again and the error returned.
 */
#include "base/files/Trash.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "base/files/DataFolders.h"
#include "base/files/XdgFolders.h"

namespace {

std::string PercentEncode(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // Explicit ASCII ranges keep the result independent of the locale.
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string LocalTimeNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Makes a single write call; a short count is a failure too, which MoveToTrash reports as EIO.
bool WriteAll(int fd, const std::string& text)
{
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Claims a name in the trash by creating its info record exclusively; returns the open
// record's descriptor and the name, or -1 with errno set.
int ClaimTrashName(const std::string& trash, const std::string& baseName, std::string& name)
{
    // Tries a.txt, then a.txt.2 up to a.txt.9999. O_EXCL makes the check and the creation one
    // step, so two processes cannot claim the same record; an error other than EEXIST ends the
    // search.
    for (int n = 1; n < 10000; ++n) {
        name = n == 1 ? baseName : baseName + "." + std::to_string(n);
        std::string info = trash + "/info/" + name + ".trashinfo";
        int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string TrashInfoText(const std::string& absolutePath, const std::string& when)
{
    return "[Trash Info]\nPath=" + PercentEncode(absolutePath) + "\nDeletionDate=" + when + "\n";
}

int MoveToTrash(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path source = fs::absolute(path, ec).lexically_normal();
    // The root, or a path ending in '/', has an empty last component and so no name to use in the
    // trash.
    if (ec || source.filename().empty())
        return EINVAL;
    // symlink_status looks at the link itself, so a dangling link can be moved too.
    if (!fs::exists(fs::symlink_status(source, ec)))
        return ENOENT;
    std::string trash = XdgDataHome() + "/Trash";
    if (!CreateFolderPath(trash + "/files") || !CreateFolderPath(trash + "/info"))
        return errno ? errno : EACCES;
    std::string name;
    int fd = ClaimTrashName(trash, source.filename().string(), name);
    if (fd < 0)
        return errno;
    std::string info = trash + "/info/" + name + ".trashinfo";
    bool written = WriteAll(fd, TrashInfoText(source.string(), LocalTimeNow()));
    // close stands first so that it runs even after a failed write; its own failure counts as
    // well, since it can report a late write error.
    written = ::close(fd) == 0 && written;
    int error = 0;
    if (!written)
        error = EIO;
    else if (std::rename(source.c_str(), (trash + "/files/" + name).c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(info.c_str());
    return error;
}
