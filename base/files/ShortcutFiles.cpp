/*
 * Writes desktop entry files. CreateShortcutToFile builds the text and writes it, and the other
 * Create functions end in it, three of them after composing linkOut from the folder, a name and
 * the extension. Those three set linkOut before the write, so it holds the path even when the
 * write fails.
 */
#include "base/files/ShortcutFiles.h"

#include <strings.h>
#include <sys/stat.h>
#include <cctype>
#include <unistd.h>

#include "base/files/DesktopEntry.h"
#include "base/files/FileContents.h"
#include "base/text/path_utils.h"
#include "platform/string_table.h"
#include "res/file_strings.h"
#include "res/shell_strings.h"

namespace {

constexpr const char* kShortcutExtension = ".desktop";

// stat follows symbolic links, so a link to a program counts as one. The regular-file test keeps
// folders out, since their execute permission only means they can be entered.
bool IsProgramFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The path as a file URL, with every byte outside the unreserved set and '/' escaped.
std::string FileUrl(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The high four bits come first: a space, 0x20, becomes %20. c is unsigned, so bytes
            // from 0x80 up still index kHex within its 16 digits.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// A desktop entry value keeps its line on one line.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A raw line break would end the value and start a new line of the entry, so it becomes a
        // backslash and an n. Backslashes are doubled to keep the two cases apart, and carriage
        // returns are dropped.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string NameWithoutExtension(const std::string& path)
{
    std::string name(FindFileNamePart(path));
    // Only the last dot counts: a.tar.gz gives a.tar, and .profile gives an empty name.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

HRESULT CreateShortcutToFile(const std::string& linkPath, const std::string& target,
                             const std::string& description)
{
    if (linkPath.empty() || target.empty())
        return E_INVALIDARG;
    std::string text = "[Desktop Entry]\n";
    // OneLine runs after the Exec argument is built, so backslashes in that argument are doubled
    // for the entry's own escaping.
    if (IsProgramFile(target))
        text += "Type=Application\nExec=" + OneLine(DesktopExecArgument(target)) + " %F\n";
    else
        text += "Type=Link\nURL=" + FileUrl(target) + "\n";
    text += "Name=" + OneLine(NameWithoutExtension(linkPath)) + "\n";
    text += "Comment=" + OneLine(description) + "\n";
    return WriteFileContents(linkPath, text, 0755) ? S_OK : E_FAIL;
}

HRESULT CreateShortcutToItemId(const std::string& linkPath, const std::string& item,
                               const std::string& description)
{
    return CreateShortcutToFile(linkPath, item, description);
}

HRESULT CreateProgramShortcut(const std::string& folder, const std::string& exePath,
                              std::string& linkOut)
{
    const std::string product = LoadResString(IDS_SHORTCUT_NAME);
    linkOut = folder;
    AppendPathComponent(linkOut, product);
    linkOut += kShortcutExtension;
    return CreateShortcutToFile(linkOut, exePath, LoadResString(IDS_SHORTCUT_TO) + product);
}

HRESULT CreateShortcutForFile(const std::string& folder, const std::string& target,
                              std::string& linkOut)
{
    std::string name = NameWithoutExtension(target);
    if (name.empty())
        name = target;
    linkOut = folder;
    AppendPathComponent(linkOut, name);
    linkOut += kShortcutExtension;
    return CreateShortcutToFile(linkOut, target, LoadResString(IDS_SHORTCUT_TO) + name);
}

HRESULT CreateShortcutForItem(const std::string& folder, const std::string& item,
                              std::string& linkOut, const std::string& name)
{
    std::string fileName;
    // A name "C:" gives the file name "C", while the description below keeps the name unchanged.
    for (char c : name)
        if (c != ':')
            fileName += c;
    linkOut = folder;
    AppendPathComponent(linkOut, fileName);
    linkOut += kShortcutExtension;
    return CreateShortcutToItemId(linkOut, item, LoadResString(IDS_SHORTCUT_TO) + name);
}

void EnsureLnkExtension(std::string& path)
{
    std::string name;
    SplitPath(path, nullptr, &name);
    const std::size_t n = std::char_traits<char>::length(kShortcutExtension);
    // The length test keeps the pointer inside name. The extension has 8 characters, so a.DESKTOP
    // is compared from its second character and left as it is.
    if (name.size() < n || ::strcasecmp(name.c_str() + name.size() - n, kShortcutExtension) != 0)
        path += kShortcutExtension;
}
