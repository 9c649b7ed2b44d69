/*
 * Decides whether the medium under a path can be read, by reducing the path to a folder that
 * exists and looking up that folder's device in sysfs. DescribeDrive gathers folder, device number
 * and the may-be-absent flag in one record, and the queries decide from it. CheckDriveReady adds a
 * retry dialog and keeps g_failedDrives between calls, so a cancelled medium stays silent until
 * its folder can be read again.
 */
#include "base/files/Drives.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "base/files/FileContents.h"
#include "base/files/FileFind.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

std::string NearestExistingFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(NativePath(path), ec).lexically_normal();
    // The root is its own parent, which ends the walk when nothing below it exists.
    while (!p.empty() && !fs::is_directory(p, ec) && p != p.parent_path())
        p = p.parent_path();
    return p.empty() ? std::string("/") : p.string();
}

namespace {

constexpr unsigned kScsiCdromMajor = 11;

std::set<dev_t> g_failedDrives;

struct Drive {
    dev_t device = 0;
    std::string folder; // the nearest existing folder of the path
    bool mayBeAbsent = false;
};

bool SysfsFlag(const std::string& file)
{
    std::string text;
    return ReadFileContents(file, 16, text) && !text.empty() && text[0] == '1';
}

Drive DescribeDrive(const std::string& path)
{
    Drive drive;
    drive.folder = NearestExistingFolder(path);
    struct stat st;
    // A failed stat leaves device 0 and mayBeAbsent false, so the callers treat the drive as
    // fixed.
    if (::stat(drive.folder.c_str(), &st) != 0)
        return drive;
    drive.device = st.st_dev;
    std::string block = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                        std::to_string(minor(st.st_dev));
    // A partition's flag is its disk's, one folder up.
    drive.mayBeAbsent = major(st.st_dev) == kScsiCdromMajor || SysfsFlag(block + "/removable") ||
                        SysfsFlag(block + "/../removable");
    return drive;
}

bool FolderReadable(const std::string& folder)
{
    return ::access(folder.c_str(), R_OK | X_OK) == 0;
}

// Optical drives may be absent too, but they do not count as removable here.
bool IsRemovable(const Drive& drive)
{
    return drive.mayBeAbsent && major(drive.device) != kScsiCdromMajor;
}

} // namespace

int IsRemovableDrive(const std::string& path)
{
    return IsRemovable(DescribeDrive(path)) ? 1 : 0;
}

int IsRemovableDrivePath(const std::string& path)
{
    std::string p = NativePath(path);
    // The length test keeps the bare "/" from counting as a path on a medium.
    return p.size() >= 2 && p[0] == '/' && IsRemovableDrive(p) ? 1 : 0;
}

int IsDriveReady(const std::string& path)
{
    Drive drive = DescribeDrive(path);
    return !drive.mayBeAbsent || FolderReadable(drive.folder) ? 1 : 0;
}

int CheckDriveReady(const std::string& path)
{
    Drive drive = DescribeDrive(path);
    if (!drive.mayBeAbsent) {
        g_failedDrives.erase(drive.device);
        return 1;
    }
    for (;;) {
        if (FolderReadable(drive.folder)) {
            g_failedDrives.erase(drive.device);
            return 1;
        }
        // This comes after the readability test, so a medium that has come back is accepted and
        // forgotten before the silent refusal can apply.
        if (g_failedDrives.count(drive.device))
            return 0;
        std::string text = LoadResString(IDS_DEVICE_NOT_READY);
        if (std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, drive.folder);
        if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
            g_failedDrives.insert(drive.device);
            return 0;
        }
    }
}
