/*
 * Works out the folders the program uses and creates them where needed. The named data folders
 * pass through DataSubfolder, which joins a name from the string table to GetUserDataFolder and
 * has CreateFolderPath make the missing levels. The temporary folder is separate: its path is
 * remembered in g_tempFolder from the first GetTempFolder until RemoveTempFolder.
 */
#include "base/files/DataFolders.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "base/files/XdgFolders.h"
#include "base/text/path_utils.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

// Empty while no temporary folder exists, either because none was asked for or because making it
// failed.
std::string g_tempFolder;

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolderPath(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DataSubfolder(UINT nameId)
{
    std::string folder = CombinePath(GetUserDataFolder(), LoadResString(nameId));
    CreateFolderPath(folder);
    return folder;
}

} // namespace

std::string GetUserDataFolder()
{
    std::string documents;
    if (!GetSpecialFolderPath(SpecialFolder::Documents, documents))
        documents = XdgDataHome();
    return CombinePath(documents, LoadResString(IDS_PRODUCT_NAME));
}

std::string GetAutoSaveFolder()
{
    return DataSubfolder(IDS_FOLDER_AUTO_SAVE);
}
std::string GetPatternsFolder()
{
    return DataSubfolder(IDS_FOLDER_PATTERNS);
}
std::string GetBrushesFolder()
{
    return DataSubfolder(IDS_FOLDER_BRUSHES);
}
std::string GetColorTablesFolder()
{
    return DataSubfolder(IDS_FOLDER_COLOR_TABLES);
}
std::string GetListsFolder()
{
    return DataSubfolder(IDS_FOLDER_LISTS);
}
std::string GetCurvesFolder()
{
    return DataSubfolder(IDS_FOLDER_CURVES);
}
std::string GetPathSelectionFolder()
{
    return DataSubfolder(IDS_FOLDER_PATH_SELECTION);
}
std::string GetLevelsFolder()
{
    return DataSubfolder(IDS_FOLDER_LEVELS);
}
std::string GetImageMapFolder()
{
    return DataSubfolder(IDS_FOLDER_IMAGE_MAP);
}
std::string GetOptimizeScriptsFolder()
{
    return DataSubfolder(IDS_FOLDER_OPTIMIZE_SCRIPTS);
}

std::string GetOriginalsFolder()
{
    std::string pictures;
    if (GetSpecialFolderPath(SpecialFolder::Pictures, pictures))
        return pictures;
    // Only where a dialog starts: looking for a file must not make folders in the home.
    return CombinePath(GetUserDataFolder(), LoadResString(IDS_FOLDER_ORIGINALS));
}

std::string GetTempFolder()
{
    // Checked on each call, as something else may clear the system's temporary folder while the
    // program runs. A vanished folder is replaced by one with a new name, so callers should not
    // keep the old path.
    if (!g_tempFolder.empty() && IsFolderPath(g_tempFolder))
        return g_tempFolder;
    std::error_code ec;
    std::filesystem::path systemTemp = std::filesystem::temp_directory_path(ec);
    if (ec)
        systemTemp = "/tmp";
    std::string tmpl = (systemTemp / "zjtemp-XXXXXX").string();
    // mkdtemp writes the unique letters over the X's in tmpl itself, so tmpl holds the real path
    // afterwards. On failure the empty string makes the next call try again.
    g_tempFolder = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    return g_tempFolder;
}

void RemoveTempFolder()
{
    if (g_tempFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(g_tempFolder, ignored);
    g_tempFolder.clear();
}

// Appends a '/' so that each component ends at one, then makes the folders from the top down:
// "a/b" becomes "a/b/", which creates "a" and then "a/b". Folders made before a failure are left
// in place.
int CreateFolderPath(const std::string& path)
{
    if (path.empty())
        return 0;
    std::string work = path;
    for (char& c : work)
        if (c == '\\')
            c = '/';
    if (work.back() != '/')
        work += '/';
    // A drive letter names no folder here.
    std::size_t start = work.size() > 2 && work[1] == ':' && work[2] == '/' ? 3 : 0;
    std::size_t componentStart = start;
    bool skipServerName = false;
    for (std::size_t i = start; i < work.size(); ++i) {
        if (work[i] != '/')
            continue;
        // An empty component is skipped. The test for i == 0 keeps the root from being created and
        // stops the look back from leaving the string.
        if (i == 0 || work[i - 1] == '/') {
            // A doubled separator at the start opens a "//server/share" path.
            skipServerName = skipServerName || i == 1;
            componentStart = i + 1;
            continue;
        }
        std::string component = work.substr(componentStart, i - componentStart);
        componentStart = i + 1;
        // For "//server/share" the component "server" is passed over, and the first folder made is
        // "//server/share".
        if (skipServerName) {
            skipServerName = false;
            continue;
        }
        if (component == ".")
            continue;
        std::string folder = work.substr(0, i);
        // An existing folder is the normal case and no error. errno is read before IsFolderPath,
        // whose own stat call may change it.
        if (::mkdir(folder.c_str(), 0777) != 0 && (errno != EEXIST || !IsFolderPath(folder)))
            return 0;
    }
    return 1;
}

// Documents and Pictures can be missing, which leaves `out` empty. Desktop has a fallback below
// the home folder and StartMenu is built from the data home, so those two do not depend on a user
// setting alone.
int GetSpecialFolderPath(SpecialFolder folder, std::string& out)
{
    switch (folder) {
    case SpecialFolder::Documents:
        out = XdgUserDir("DOCUMENTS");
        break;
    case SpecialFolder::Pictures:
        out = XdgUserDir("PICTURES");
        break;
    case SpecialFolder::Desktop:
        out = XdgUserDir("DESKTOP");
        if (out.empty())
            out = HomeFolder() + "/Desktop";
        break;
    case SpecialFolder::StartMenu:
        out = XdgDataHome() + "/applications";
        break;
    }
    return out.empty() ? 0 : 1;
}

int GetStartMenuFolder(std::string& out)
{
    return GetSpecialFolderPath(SpecialFolder::StartMenu, out);
}

int GetDesktopFolder(std::string& out)
{
    return GetSpecialFolderPath(SpecialFolder::Desktop, out);
}
