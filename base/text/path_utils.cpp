/*
 * Works on path text by index: one scan finds the last slash, a second falls back to a drive
 * colon, and the splitting functions are built on one or the other. The choice decides how
 * "C:a.jpg" is treated: GetFolderPart and FindFileNamePart see no folder there, while SplitPath
 * and FindNameAfterSeparator split after the colon. Results of type string_view point into the
 * caller's text, which must outlive them.
 */
#include "base/text/path_utils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t LastSeparator(std::string_view path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (IsPathSeparator(path[i]))
            return i;
    return npos;
}

std::size_t LastSeparatorOrDrive(std::string_view path)
{
    std::size_t i = LastSeparator(path);
    // The colon counts only when there is no slash: "C:\a" splits at 2, "C:a" at 1.
    return i == npos && IsDriveColon(path, 1) ? 1 : i;
}

std::string_view DropLeadingSeparator(std::string_view name)
{
    if (!name.empty() && IsPathSeparator(name.front()))
        name.remove_prefix(1);
    return name;
}

} // namespace

bool IsDriveColon(std::string_view path, std::size_t index)
{
    // The cast matters because isalpha is undefined for negative values, which bytes above 127 can
    // be as plain char.
    return index == 1 && path.size() > 1 && path[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string CombinePath(const std::string& folder, std::string_view name)
{
    std::string result = folder;
    if (!result.empty() && !IsPathSeparator(result.back()))
        result += '/';
    result += DropLeadingSeparator(name);
    return result;
}

void AppendPathComponent(std::string& path, std::string_view name)
{
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += '/';
    path += DropLeadingSeparator(name);
}

void InsertSubfolder(std::string& pattern, std::string_view subfolder)
{
    // The parts go into separate strings because SplitPath reads a view of pattern, which must not
    // change meanwhile.
    std::string folder, name;
    SplitPath(pattern, &folder, &name);
    // The folder still ends with its separator, so the subfolder is appended directly and should
    // not begin with one.
    folder += subfolder;
    AppendPathComponent(folder, name);
    pattern = std::move(folder);
}

int StripFileName(std::string& path)
{
    std::size_t i = LastSeparator(path);
    // A lone "/" has nothing to cut. "C:b.jpg" is left alone too, as a drive colon does not count
    // here.
    if (i == npos || (i == 0 && path.size() == 1))
        return 0;
    // Cutting a root's own separator would turn "/b.jpg" into "", the current folder.
    path.resize(i == 0 ? 1 : i);
    return 1;
}

std::string GetFolderPart(std::string_view path)
{
    std::size_t i = LastSeparator(path);
    return i == npos ? std::string() : std::string(path.substr(0, i));
}

std::string_view FindFileNamePart(std::string_view path)
{
    std::size_t i = LastSeparator(path);
    return i == npos ? path : path.substr(i + 1);
}

std::string_view FindNameAfterSeparator(std::string_view path)
{
    std::size_t i = LastSeparatorOrDrive(path);
    return i == npos ? path : path.substr(i + 1);
}

void SplitPath(std::string_view path, std::string* folder, std::string* name)
{
    std::size_t i = LastSeparatorOrDrive(path);
    std::size_t nameStart = i == npos ? 0 : i + 1;
    if (folder)
        folder->assign(path.substr(0, nameStart));
    if (name)
        name->assign(path.substr(nameStart));
}

std::string_view FindExtensionPart(std::string_view path)
{
    std::string_view name = FindNameAfterSeparator(path);
    std::size_t dot = name.rfind('.');
    // Without a dot the empty view still points at the end of the path, not at null.
    return dot == npos ? path.substr(path.size()) : name.substr(dot + 1);
}

void ConvertSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

std::string RemoveTrailingSlash(std::string path)
{
    if (!path.empty() && IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

int IsValidPathName(std::string_view path)
{
    const std::size_t length = path.size();
    // Both path[0] and path[1] are read below, so shorter text is refused first.
    if (length < 2)
        return 0;
    const bool rooted = IsPathSeparator(path[0]);
    const bool server = rooted && IsPathSeparator(path[1]);
    // The shortest server path, "\\a\b", has five characters.
    if (server && length < 5)
        return 0;
    if (!rooted && IsPathSeparator(path[1]))
        return 0;
    if (!rooted && (path[1] != ':' || length < 4))
        return 0;
    if (path[0] == ':')
        return 0;
    // The first character is left out so that a server path's leading pair does not count.
    for (std::size_t i = 2; i < length; ++i)
        if (IsPathSeparator(path[i]) && IsPathSeparator(path[i - 1]))
            return 0;
    // Checking the last colon is enough: when it is at index 1, only index 0 could hold another,
    // and that was refused above.
    std::size_t colon = path.rfind(':');
    if (colon != npos && colon != 1)
        return 0;
    if (path.find_first_of("*?\"<>|") != npos)
        return 0;
    return 1;
}

std::string GetModuleFolder()
{
    std::error_code ec;
    // On failure the error code form returns an empty path instead of throwing, and the result is
    // then empty.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::size_t i = LastSeparator(exe);
    return i == npos ? std::string() : exe.substr(0, i + 1);
}
