/*
 * Turns a path or wildcard pattern into a list of entries with type and size. FindFiles normalises
 * the separators with NativePath, splits off the last component, and then either looks up that one
 * name or filters the folder's listing. Both ways end in StatEntry, so an entry that cannot be
 * examined is left out.
 */
#include "base/files/FileFind.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "base/text/path_utils.h"

namespace {

bool HasWildcards(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

bool StatEntry(const std::string& path, FoundFile& found)
{
    struct stat st;
    // stat follows links; the lstat fallback keeps a link whose target is gone in the results,
    // with the link's own size.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
        return false;
    found.isFolder = S_ISDIR(st.st_mode);
    found.size = found.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
    return true;
}

} // namespace

std::string NativePath(std::string path)
{
    // A file of this system may hold '\' in its name: what exists as written is that file.
    struct stat st;
    if (path.find('\\') == std::string::npos || ::lstat(path.c_str(), &st) == 0)
        return path;
    ConvertSlashes(path);
    return path;
}

std::vector<FoundFile> FindFiles(const std::string& pattern)
{
    std::vector<FoundFile> out;
    std::string folder;
    std::string name;
    SplitPath(NativePath(pattern), &folder, &name);
    if (name.empty())
        return out;
    if (!HasWildcards(name)) {
        FoundFile found;
        found.name = name;
        if (StatEntry(folder + name, found))
            out.push_back(found);
        return out;
    }
    // fnmatch would demand a dot for "*.*" and so leave out a name such as README.
    if (name == "*.*")
        name = "*";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return out;
    while (const dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        // FNM_NOESCAPE makes '\' an ordinary character, since file names here may contain it.
        if (::fnmatch(name.c_str(), entryName.c_str(), FNM_NOESCAPE) != 0)
            continue;
        FoundFile found;
        found.name = entryName;
        if (StatEntry(folder + entryName, found))
            out.push_back(found);
    }
    ::closedir(dir);
    return out;
}
