/*
 * Finds two indexes in a path by scanning back from its end, where the name starts and where the
 * extension's dot stands, and cuts every part out between them. When there is no dot, the second
 * index is the path's length, so the cuts need no special case.
 */
#include "base/text/path_parts.h"

#include "base/text/path_utils.h"

namespace {

bool IsSeparatorAt(std::string_view path, std::size_t i)
{
    return IsPathSeparator(path[i]) || IsDriveColon(path, i);
}

} // namespace

int FindExtensionIndex(std::string_view path)
{
    // The scan stops at a separator, so a dot in a folder name is not taken: "a.b/c" gives 5, its
    // length.
    for (std::size_t i = path.size(); i-- > 0 && !IsSeparatorAt(path, i);)
        if (path[i] == '.')
            return static_cast<int>(i);
    return static_cast<int>(path.size());
}

int FindFileNameIndex(std::string_view path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (IsSeparatorAt(path, i))
            return static_cast<int>(i + 1);
    return 0;
}

std::string GetFileExtension(std::string_view path)
{
    std::size_t dot = static_cast<std::size_t>(FindExtensionIndex(path));
    return dot < path.size() ? std::string(path.substr(dot + 1)) : std::string();
}

std::string GetFileTitlePart(std::string_view path)
{
    std::size_t name = static_cast<std::size_t>(FindFileNameIndex(path));
    std::size_t dot = static_cast<std::size_t>(FindExtensionIndex(path));
    // The dot is never before the name, because both scans stop at the same separators; the
    // subtraction cannot wrap.
    return std::string(path.substr(name, dot - name));
}

std::string GetFileNamePart(std::string_view path)
{
    return std::string(path.substr(static_cast<std::size_t>(FindFileNameIndex(path))));
}

std::string GetFolderOfPath(std::string_view path, bool keepSeparator)
{
    if (path.empty())
        return std::string();
    std::size_t n = static_cast<std::size_t>(FindFileNameIndex(path));
    if (n == 0)
        return keepSeparator ? "./" : ".";
    std::size_t last = n - 1;
    // Testing last == 0 first keeps last - 1 from wrapping.
    bool root = path[last] == ':' || last == 0 || IsDriveColon(path, last - 1);
    return std::string(path.substr(0, root || keepSeparator ? n : last));
}

std::string RemoveFileExtension(std::string_view path)
{
    return std::string(path.substr(0, static_cast<std::size_t>(FindExtensionIndex(path))));
}
