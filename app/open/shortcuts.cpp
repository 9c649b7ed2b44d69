#include "app/open/shortcuts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include <QUrl>

namespace fs = std::filesystem;

namespace {

// A link chain longer than this is taken for a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;
// A desktop entry is a short text file; anything larger is not one.
constexpr std::uintmax_t kMaxDesktopEntryBytes = 64 * 1024;

bool HasDesktopExtension(const std::string& path)
{
    static const std::string kExtension = ".desktop";
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::string name = nameStart == std::string::npos ? path : path.substr(nameStart + 1);
    if (name.size() <= kExtension.size())
        return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool IsSymbolicLink(const std::string& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool ResolveSymbolicLink(const std::string& linkPath, std::string& target)
{
    fs::path current = linkPath;
    std::error_code error;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            target = current.lexically_normal().string();
            return true;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return false;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return false;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The target of a "Type=Link" entry of the main group: a local file URL or a plain path.
bool ResolveDesktopEntry(const std::string& linkPath, std::string& target)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(linkPath, error);
    if (error || size > kMaxDesktopEntryBytes)
        return false;
    std::ifstream file(linkPath, std::ios::binary);
    if (!file)
        return false;
    bool inMainGroup = false;
    std::string type;
    std::string url;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (key == "Type")
            type = value;
        else if (key == "URL" && url.empty())
            url = value;
    }
    if (type != "Link" || url.empty())
        return false;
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
    if (IsSymbolicLink(linkPath))
        return ResolveSymbolicLink(linkPath, target);
    if (HasDesktopExtension(linkPath))
        return ResolveDesktopEntry(linkPath, target);
    return false;
}
