/*
 * Turns the text of a mount table into a list of volume paths. Each line is split into device,
 * mount point and type, the mount point is unescaped before it is compared, and system types and
 * places are dropped. MountedVolumes feeds the parser from /proc/self/mounts unless a function is
 * set in the shared g_lister, which then answers alone.
 */
#include "base/files/MountedVolumes.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "base/files/FileContents.h"

namespace {

VolumeLister g_lister;

constexpr std::size_t kMaxMountTableBytes = 1 << 20;

bool IsSystemFileSystem(const std::string& type)
{
    static const std::set<std::string> kTypes = {
        "proc",   "sysfs",     "devtmpfs",   "devpts",      "cgroup",   "cgroup2",
        "tmpfs",  "securityfs", "debugfs",   "tracefs",     "pstore",   "bpf",
        "mqueue", "hugetlbfs", "configfs",   "fusectl",     "autofs",   "binfmt_misc",
        "nsfs",   "efivarfs",  "rpc_pipefs", "fuse.portal", "squashfs", "ramfs"};
    return kTypes.count(type) != 0;
}

bool IsUnder(const std::string& path, const std::string& folder)
{
    // The added '/' compares whole path components: "/run/x" is under "/run", but "/runner" is
    // not.
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

bool IsSystemMountPoint(const std::string& path)
{
    // Must come before the loop, where "/run" would catch these paths as well.
    if (IsUnder(path, "/run/media"))
        return false;
    for (const char* folder : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"})
        if (IsUnder(path, folder))
            return true;
    return false;
}

// The table writes a space, tab, newline and backslash as three octal digits.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Example: "\040" gives 0*64 + 4*8 + 0 = 32, a space. A first digit of at most 3 keeps an
        // octal value within one byte, as "\377" is 255.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

std::vector<std::string> VolumesInMountTable(const std::string& table)
{
    // The set sorts the paths and merges a mount point that is listed twice.
    std::set<std::string> others;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        mountPoint = Unescaped(mountPoint);
        // "/" is passed over because it is put first below and would otherwise appear twice.
        if (mountPoint != "/" && !mountPoint.empty() && mountPoint[0] == '/' && !IsSystemFileSystem(type) &&
                 !IsSystemMountPoint(mountPoint))
            others.insert(mountPoint);
    }
    std::vector<std::string> volumes = {"/"}; // always there, even unlisted
    volumes.insert(volumes.end(), others.begin(), others.end());
    return volumes;
}

std::vector<std::string> MountedVolumes()
{
    if (g_lister)
        return g_lister();
    std::string table;
    ReadFileContents("/proc/self/mounts", kMaxMountTableBytes, table);
    return VolumesInMountTable(table);
}

void SetVolumeLister(VolumeLister lister)
{
    g_lister = std::move(lister);
}
