/*
 * Converts, ends and joins paths with a separator chosen by the caller, and compares two texts
 * byte by byte. In joining, the other slash is an ordinary character, so mixed paths need
 * ConvertSlashes first.
 */
#include "base/text/separator_paths.h"

#include <algorithm>

void ConvertSlashes(std::string& path, BOOL toForward)
{
    if (toForward)
        std::replace(path.begin(), path.end(), '\\', '/');
    else
        std::replace(path.begin(), path.end(), '/', '\\');
}

std::string ConvertedSlashes(const std::string& path, BOOL toForward)
{
    std::string converted = path;
    ConvertSlashes(converted, toForward);
    return converted;
}

std::string WithTrailingSeparator(std::string path, char separator)
{
    if (!path.empty() && path.back() != separator)
        path += separator;
    return path;
}

std::string JoinPath(const std::string& directory, const std::string& name, char separator)
{
    if (name.empty() || (name.size() == 1 && name[0] == separator))
        return directory;
    if (directory.empty())
        return name;
    const bool directoryEnds = directory.back() == separator;
    const bool nameStarts = name.front() == separator;
    // Both sides bring a separator, so the name's is dropped: "a/" and "/b" give "a/b".
    if (directoryEnds && nameStarts)
        return directory + name.substr(1);
    if (!directoryEnds && !nameStarts)
        return directory + separator + name;
    return directory + name;
}

int FirstDifference(const std::string& a, const std::string& b)
{
    const std::size_t shorter = std::min(a.size(), b.size());
    // Bounded by the shorter length, because this form of mismatch does not check where b ends.
    const auto differ = std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(shorter), b.begin());
    if (differ.first != a.begin() + std::ptrdiff_t(shorter))
        return int(differ.first - a.begin());
    // No difference within the shorter text: "ab" and "abc" give 1, while "abc" and "abd" returned
    // 2 above.
    return int(shorter) - 1;
}
