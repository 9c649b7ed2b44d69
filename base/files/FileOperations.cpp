/*
 * Carries out file operations on top of FindFiles, with results in two styles: the lower deletion
 * functions give 0 or an error code, while DeleteFiles, EmptyFolder and RenameFile give 1 for
 * success. Deletion by pattern runs through ForEachMatch, which applies either DeleteNow or
 * MoveToTrash to the matches. The two tree walks share FirstVisit and a set of folder identities
 * that lives for one call. Output names are built as text first and tested against the disk only
 * when a naming pattern is given.
 */
#include "base/files/FileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/FileFind.h"
#include "base/files/FileQueries.h"
#include "base/files/Trash.h"
#include "base/text/path_utils.h"

namespace {

// remove_all does not count a missing path as an error, so an entry that vanished after the search
// still gives 0.
int DeleteNow(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return ec ? ec.value() : 0;
}

// Runs `operation` on every match of `pattern`; the first failure is the result.
template <class Operation> int ForEachMatch(const std::string& pattern, Operation operation)
{
    // The matches are collected before the first operation, so deleting does not disturb the
    // folder listing. A failure does not stop the loop; the remaining matches are still tried.
    std::vector<FoundFile> found = FindFiles(pattern);
    if (found.empty())
        return ENOENT;
    std::string folder;
    SplitPath(NativePath(pattern), &folder, nullptr);
    int result = 0;
    for (const FoundFile& f : found) {
        int error = operation(folder + f.name);
        if (error && !result)
            result = error;
    }
    return result;
}

// Counts without overlap. `what` must not be empty, or the search position would never advance.
int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + what.size()))
        ++count;
    return count;
}

// Works in one pass, so a "%n" inside the title is copied and not expanded again. "%f (%n)" with
// title "photo" and number 2 gives "photo (2)"; any other '%' stays as it is.
std::string ExpandNamingPattern(const std::string& pattern, const std::string& title, int number)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'f') {
            out += title;
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'n') {
            out += std::to_string(number);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The index of the last '.' of the file-name part, or npos.
std::size_t ExtensionDot(const std::string& path)
{
    // A dot in a folder name must not count: in "/a.b/file" the last dot is at 2 but the name
    // starts at 5, so the result is npos.
    std::size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? dot : std::string::npos;
}

// Folders already walked, by identity, so that a link back up the tree ends the walk.
using VisitedFolders = std::set<std::pair<dev_t, ino_t>>;

// Also false when the folder cannot be examined, so both walks pass over it as if already seen.
bool FirstVisit(const std::string& folder, VisitedFolders& visited)
{
    struct stat st;
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 &&
           visited.insert({st.st_dev, st.st_ino}).second;
}

bool TreeWithoutFiles(const std::string& folder, VisitedFolders& visited)
{
    if (!FirstVisit(folder, visited))
        return true;
    std::string pattern = folder;
    AppendPathComponent(pattern, "*");
    // Linked folders count as folders here, which is why the walk needs `visited` to end. The
    // first file met stops the whole recursion.
    for (const FoundFile& found : FindFiles(pattern))
        if (!found.isFolder || !TreeWithoutFiles(CombinePath(folder, found.name), visited))
            return false;
    return true;
}

void ListMatches(const std::string& pattern, bool recursive, std::vector<std::string>& out,
                 VisitedFolders& visited)
{
    std::string folder;
    SplitPath(pattern, &folder, nullptr);
    if (!FirstVisit(folder, visited))
        return;
    for (const FoundFile& found : FindFiles(pattern)) {
        if (!found.isFolder) {
            std::string file = folder;
            AppendPathComponent(file, found.name);
            out.push_back(file);
        } else if (recursive) {
            std::string subPattern = pattern;
            InsertSubfolder(subPattern, found.name);
            ListMatches(subPattern, recursive, out, visited);
        }
    }
}

} // namespace

int DeleteFileNow(const std::string& path)
{
    return ForEachMatch(path, DeleteNow);
}

int DeleteFileToRecycleBin(const std::string& path)
{
    return ForEachMatch(path, MoveToTrash);
}

int DeleteFileForce(const std::string& path)
{
    std::string p = NativePath(path);
    struct stat st;
    // lstat keeps the mode change from reaching through a link to its target.
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(p.c_str(), st.st_mode | S_IWUSR);
    return std::remove(p.c_str()) == 0 ? 0 : -1;
}

int DeleteFiles(const std::string& pattern, int allowUndo)
{
    int error = allowUndo ? DeleteFileToRecycleBin(pattern) : DeleteFileNow(pattern);
    // Turns the error code into the 1 or 0 of this function. A pattern without matches counts as a
    // failure, because ForEachMatch gives ENOENT for it.
    return error ? 0 : 1;
}

int EmptyFolder(const std::string& folder)
{
    std::string pattern = NativePath(folder);
    AppendPathComponent(pattern, "*.*");
    return DeleteFiles(pattern, 1);
}

int IsFolderTreeWithoutFiles(const std::string& folder)
{
    VisitedFolders visited;
    return TreeWithoutFiles(NativePath(folder), visited) ? 1 : 0;
}

int RenameFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return 0;
    std::string source = NativePath(from);
    std::string target = NativePath(to);
    // The kernel tests for the target and renames in one step, so no file created in between can
    // be replaced.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 1;
    // File systems without the no-replace flag: test first, then rename.
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    if (PathExists(target))
        return 0;
    return std::rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
}

int CreateEmptyFile(const std::string& path)
{
    int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    return ::close(fd);
}

int ListFiles(const std::string& pattern, int recursive, std::vector<std::string>& out)
{
    VisitedFolders visited;
    ListMatches(NativePath(pattern), recursive != 0, out, visited);
    return 1;
}

std::string MakeUniqueOutputName(const std::string& source, const std::string& pattern, int format)
{
    std::string name = source;
    std::size_t dot = ExtensionDot(name);
    // "/p/cat.bmp" becomes "/p/cat.jpg" with format 0 and "/p/cat.png" with format 1.
    if (format == 0 || format == 1) {
        if (dot != std::string::npos)
            name.erase(dot);
        name += format == 0 ? ".jpg" : ".png";
    } else if (dot == std::string::npos) {
        name += ".bmp";
    }
    if (pattern.empty())
        return name;

    // Requiring one "%n" makes each number give a different name, so the search below can move
    // past taken names.
    std::string naming =
        CountOccurrences(pattern, "%f") == 1 && CountOccurrences(pattern, "%n") == 1 ? pattern
                                                                                     : "%f (%n)";
    std::size_t slash = name.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash) + "/";
    std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
    std::size_t extDot = fileName.rfind('.');
    std::string title = fileName.substr(0, extDot);
    std::string extension = extDot == std::string::npos ? std::string() : fileName.substr(extDot);

    std::string candidate = name;
    // The unnumbered name is tried first. If "/p/cat.jpg" is taken, "/p/cat (2).jpg" follows, then
    // "/p/cat (3).jpg". A folder of that name counts as taken too.
    for (int number = 2; GetPathKind(candidate) != PATH_KIND_NONE; ++number)
        candidate = folder + ExpandNamingPattern(naming, title, number) + extension;
    return candidate;
}
