#include "base/files/ProgramShortcuts.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/files/Associations.h"
#include "base/files/DataFolders.h"
#include "base/files/DesktopEntry.h"
#include "base/files/FileContents.h"
#include "base/files/XdgFolders.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

std::string ProgramShortcutPath(ProgramShortcut which)
{
    std::string folder;
    switch (which) {
    case ProgramShortcut::SessionStart:
        return XdgConfigHome() + "/autostart/" + LoadResString(IDS_PRODUCT_NAME) + ".desktop";
    case ProgramShortcut::Desktop:
        GetDesktopFolder(folder);
        break;
    case ProgramShortcut::StartMenu:
        GetStartMenuFolder(folder);
        break;
    }
    return folder.empty() ? folder : folder + "/" + LoadResString(IDS_SHORTCUT_NAME) + ".desktop";
}

bool HasProgramShortcut(ProgramShortcut which)
{
    const std::string path = ProgramShortcutPath(which);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    return which != ProgramShortcut::SessionStart || info.st_size > 0;
}

void SetProgramShortcut(ProgramShortcut which, bool present)
{
    const std::string path = ProgramShortcutPath(which);
    if (path.empty() || !DesktopIntegrationEnabled())
        return;
    if (!present) {
        std::remove(path.c_str());
        return;
    }
    CreateFolderPath(path.substr(0, path.rfind('/')));
    WriteFileContents(path, DesktopEntryText(ProgramExecutablePath(), {}), 0755);
}
