/*
 * Tells whether a path is a shortcut and finds the file it leads to. A symbolic link is followed
 * hop by hop through the file system, while a desktop entry is read as text and its URL turned
 * into a path. Callers can ask IsShortcutName first and then ResolveShortcut, which makes the same
 * two tests itself. Nothing is kept between calls, and success does not mean that the target
 * exists.
 */
#include "app/open/shortcuts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <QUrl>

#include "base/files/DesktopEntry.h"
#include "base/files/FileContents.h"

namespace fs = std::filesystem;

namespace {

// A link chain longer than this is taken for a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;
// A desktop entry is a short text file; anything larger is not one.
constexpr std::size_t kMaxDesktopEntryBytes = 64 * 1024;

bool HasDesktopExtension(const std::string& path)
{
    static const std::string kExtension = ".desktop";
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::string name = nameStart == std::string::npos ? path : path.substr(nameStart + 1);
    // A file called just ".desktop" does not count; the test also keeps the subtraction below
    // inside the name.
    if (name.size() <= kExtension.size())
        return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool IsSymbolicLink(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts.
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool ResolveSymbolicLink(const std::string& linkPath, std::string& target)
{
    fs::path current = linkPath;
    std::error_code error;
    // The end of the chain is seen one pass after its last link, so 40 links still resolve and 41
    // fail.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            target = current.lexically_normal().string();
            return true;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return false;
        // A relative link "../b.jpg" at "/x/y/a" becomes "/x/y/../b.jpg", which ends as "/x/b.jpg"
        // once normalised.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return false;
}

// The target of a "Type=Link" entry: a local file URL or a plain path.
bool ResolveDesktopEntry(const std::string& linkPath, std::string& target)
{
    std::string text;
    if (!ReadFileContents(linkPath, kMaxDesktopEntryBytes, text))
        return false;
    const std::string type = DesktopEntryValue(text, "Type");
    const std::string url = DesktopEntryValue(text, "URL");
    if (type != "Link" || url.empty())
        return false;
    // A plain path is taken as it stands, without decoding percent escapes as the URL branch does.
    if (url[0] == '/') {
        target = url;
        return true;
    }
    const QUrl parsed(QString::fromStdString(url));
    if (!parsed.isLocalFile())
        return false;
    target = parsed.toLocalFile().toStdString();
    return !target.empty();
}

} // namespace

bool IsShortcutName(const std::string& path)
{
    return HasDesktopExtension(path) || IsSymbolicLink(path);
}

bool ResolveShortcut(const std::string& linkPath, std::string& target)
{
    target.clear();
    // The link test comes first: a symbolic link named "a.desktop" is followed, not read as a
    // desktop entry.
    if (IsSymbolicLink(linkPath))
        return ResolveSymbolicLink(linkPath, target);
    if (HasDesktopExtension(linkPath))
        return ResolveDesktopEntry(linkPath, target);
    return false;
}

bool ResolveShortcutInteractive(const std::string& linkPath, std::string& target)
{
    return ResolveShortcut(linkPath, target);
}
