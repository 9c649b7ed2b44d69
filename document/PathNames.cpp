/*
 * Turns a name already in use into the first free numbered one, for paths in a document and for
 * files on disk. Both kinds first lose any number they carry and then go through the same search,
 * which differs only in its test for a taken name. Numbering therefore starts again at 1 and no
 * second suffix piles up.
 */
#include "document/PathNames.h"

#include <algorithm>

#include "base/files/FileQueries.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"

namespace {
bool NameTaken(const std::vector<PathRecord*>& paths, const std::string& name)
{
    return std::any_of(paths.begin(), paths.end(),
                       [&name](const PathRecord* path) { return path->name == name; });
}

// The first "<base>#n" for which `taken` is false.
template <typename Taken>
std::string FirstFreeNumbered(const std::string& base, const std::string& tail, Taken taken)
{
    // Gaps are filled: with a#1 and a#3 taken the result is a#2.
    for (int n = 1;; ++n) {
        std::string candidate = base + "#" + std::to_string(n) + tail;
        if (!taken(candidate))
            return candidate;
    }
}
} // namespace

std::optional<std::string> path_unique_name(const CImageDoc* doc, const std::string& name)
{
    if (!doc)
        return std::nullopt;
    const std::vector<PathRecord*>& paths = doc->GetPathList();
    if (!NameTaken(paths, name))
        return std::nullopt;
    // When Path#3 is taken the search runs from Path#1, so the new number can be lower than the
    // old one.
    return FirstFreeNumbered(path_strip_number_suffix(name), "",
                             [&paths](const std::string& c) { return NameTaken(paths, c); });
}

std::string path_strip_number_suffix(const std::string& name)
{
    const size_t hash = name.rfind('#');
    if (hash == std::string::npos)
        return name;
    const std::string digits = name.substr(hash + 1);
    // a#12 becomes a, while a#, a#0 and a#07 stay whole. Only the last # is looked at, so a#1#2
    // becomes a#1.
    const bool plainNumber = !digits.empty() && digits[0] != '0' &&
                             std::all_of(digits.begin(), digits.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
    return plainNumber ? name.substr(0, hash) : name;
}

std::string path_make_unique_file_name(const std::string& fileName)
{
    if (GetPathKind(fileName) == 0)
        return fileName;
    // Only a dot in the last component starts an extension: "a.b/c" has none.
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // For dir/pic#2.png the stem is dir/pic#2 and the tail .png, so the first candidate is
    // dir/pic#1.png.
    const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string tail = hasExtension ? fileName.substr(dot) : "";
    return FirstFreeNumbered(path_strip_number_suffix(stem), tail,
                             [](const std::string& c) { return GetPathKind(c) != 0; });
}
