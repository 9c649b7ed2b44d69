/*
 * Finds the default application for a MIME type in the mimeapps.list files, and edits the text of
 * one such list. The lookup walks the files from the user's own to the system's, reads them one at
 * a time and hands the text to the parser, stopping at the first id found. Parsing and editing
 * work on text alone: whoever calls the edit has to read and write the file, and no state is kept
 * between calls.
 */
#include "base/files/MimeAppsList.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "base/files/FileContents.h"
#include "base/files/XdgFolders.h"

namespace {

constexpr std::size_t kMaxListBytes = 1 << 20;

// A separator at the very end gives no extra empty piece, since getline stops there: "a;b;" gives
// "a" and "b", while "a;;b" keeps the empty middle one. Empty text gives no pieces.
std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string Trimmed(const std::string& text)
{
    // '\r' is cut too, so a list with Windows line ends still matches. Example: " a/b\r" has begin
    // 1 and end 3, giving substr(1, 3).
    std::size_t begin = text.find_first_not_of(" \t\r");
    std::size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// The folders of a colon-separated XDG list, or `fallback` when the variable is unset.
std::vector<std::string> FolderList(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    // A variable set to an empty text counts as unset. Relative folders are dropped, as the XDG
    // base directory rules ask.
    for (const std::string& f : SplitOn(value && *value ? value : fallback, ':'))
        if (!f.empty() && f[0] == '/')
            folders.push_back(f);
    return folders;
}

std::vector<std::string> ListFilesInLookupOrder()
{
    std::vector<std::string> files = {UserMimeAppsListPath()};
    for (const std::string& f : FolderList("XDG_CONFIG_DIRS", "/etc/xdg"))
        files.push_back(f + "/mimeapps.list");
    files.push_back(XdgDataHome() + "/applications/mimeapps.list");
    for (const std::string& f : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        files.push_back(f + "/applications/mimeapps.list");
    return files;
}

} // namespace

std::string UserMimeAppsListPath()
{
    return XdgConfigHome() + "/mimeapps.list";
}

std::string DefaultApplicationInList(const std::string& listText, const std::string& mimeType)
{
    bool inDefaults = false;
    for (const std::string& raw : SplitOn(listText, '\n')) {
        std::string line = Trimmed(raw);
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == "[Default Applications]";
            continue;
        }
        std::size_t eq = line.find('=');
        if (!inDefaults || eq == std::string::npos || Trimmed(line.substr(0, eq)) != mimeType)
            continue;
        // An entry without ids, such as "a/b=;", returns nothing here, so a later line for the
        // same type can still answer.
        for (const std::string& id : SplitOn(line.substr(eq + 1), ';'))
            if (!Trimmed(id).empty())
                return Trimmed(id);
    }
    return {};
}

std::string DefaultApplicationFor(const std::string& mimeType)
{
    for (const std::string& file : ListFilesInLookupOrder()) {
        std::string text;
        // A list that cannot be read does not end the search; the next file gets its turn.
        if (!ReadFileContents(file, kMaxListBytes, text))
            continue;
        std::string id = DefaultApplicationInList(text, mimeType);
        if (!id.empty())
            return id;
    }
    return {};
}

std::string RemoveApplicationFromList(const std::string& listText, const std::string& desktopId,
                                      const std::vector<std::string>& mimeTypes)
{
    std::string out;
    bool inAssociationGroup = false;
    for (const std::string& raw : SplitOn(listText, '\n')) {
        std::string line = Trimmed(raw);
        if (!line.empty() && line[0] == '[')
            inAssociationGroup = line == "[Default Applications]" || line == "[Added Associations]";
        std::size_t eq = line.find('=');
        bool affected = inAssociationGroup && eq != std::string::npos &&
                        std::find(mimeTypes.begin(), mimeTypes.end(),
                                  Trimmed(line.substr(0, eq))) != mimeTypes.end();
        if (!affected) {
            // The untrimmed line goes back, so its spaces and any '\r' survive. A last line that
            // had no '\n' gains one.
            out += raw + "\n";
            continue;
        }
        // Rebuilds the entry id by id: taking out "b.desktop" turns "a/b=a.desktop; b.desktop"
        // into "a/b=a.desktop;".
        std::string kept;
        for (const std::string& id : SplitOn(line.substr(eq + 1), ';'))
            if (!Trimmed(id).empty() && Trimmed(id) != desktopId)
                kept += Trimmed(id) + ";";
        if (!kept.empty())
            out += Trimmed(line.substr(0, eq)) + "=" + kept + "\n";
    }
    return out;
}
