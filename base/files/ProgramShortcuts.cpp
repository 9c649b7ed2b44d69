/*
 * Creates, checks and deletes the desktop entry files that put the program on the desktop, in the
 * menus and in the session's autostart. Functions that change files ask DesktopIntegrationEnabled
 * first, directly or through RemoveIfPresent, while the checks do not. The menu entry is shared
 * with the file associations, so its removal takes a different path from the other two.
 */
#include "base/files/ProgramShortcuts.h"

#include <cstdio>

#include "base/files/Associations.h"
#include "base/files/DataFolders.h"
#include "base/files/DesktopEntry.h"
#include "base/files/FileContents.h"
#include "base/files/FileQueries.h"
#include "base/files/ShortcutFiles.h"
#include "base/files/XdgFolders.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

constexpr std::size_t kMaxEntryBytes = 1 << 16;

void RemoveIfPresent(const std::string& path)
{
    if (DesktopIntegrationEnabled() && !path.empty())
        std::remove(path.c_str());
}

} // namespace

std::string DesktopShortcutPath()
{
    std::string folder;
    if (!GetDesktopFolder(folder))
        return {};
    return folder + "/" + LoadResString(IDS_SHORTCUT_NAME) + ".desktop";
}

std::string AutostartEntryPath()
{
    return XdgConfigHome() + "/autostart/" + ProgramDesktopId();
}

void CreateDesktopShortcut()
{
    std::string folder;
    if (!DesktopIntegrationEnabled() || !GetDesktopFolder(folder))
        return;
    CreateFolderPath(folder);
    std::string link;
    CreateProgramShortcut(folder, ProgramExecutablePath(), link);
}

int HasDesktopShortcut()
{
    // Looks under the name from IDS_SHORTCUT_NAME, so the file that CreateProgramShortcut makes
    // must bear that name to be found and deleted.
    const std::string path = DesktopShortcutPath();
    return !path.empty() && FileExists(path) ? 1 : 0;
}

void DeleteDesktopShortcut()
{
    if (HasDesktopShortcut())
        RemoveIfPresent(DesktopShortcutPath());
}

void CreateStartMenuShortcut()
{
    if (DesktopIntegrationEnabled())
        WriteProgramEntry(true);
}

int HasStartMenuShortcut()
{
    return IsProgramEntryShown() ? 1 : 0;
}

void DeleteStartMenuShortcut()
{
    // Without the second check, WriteProgramEntry(false) would be called even when no entry is
    // shown.
    if (!DesktopIntegrationEnabled() || !HasStartMenuShortcut())
        return;
    if (AssociationsUseProgramEntry())
        WriteProgramEntry(false);
    else
        RemoveIfPresent(ProgramEntryPath());
}

void EnableAutostart()
{
    if (!DesktopIntegrationEnabled())
        return;
    const std::string path = AutostartEntryPath();
    // Cuts off the file name to get the folder, which must exist before the file can be written.
    CreateFolderPath(path.substr(0, path.rfind('/')));
    WriteFileContents(path, DesktopEntryText(ProgramExecutablePath(), {}), 0644);
}

int IsAutostartEnabled()
{
    std::string text;
    return ReadFileContents(AutostartEntryPath(), kMaxEntryBytes, text) &&
                   !DesktopEntryValue(text, "Exec").empty()
               ? 1
               : 0;
}

void DisableAutostart()
{
    RemoveIfPresent(AutostartEntryPath());
}
