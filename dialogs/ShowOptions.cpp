/*
 * Gathers the general preferences from three places: the shortcuts and autostart entry as they now
 * stand, the stored settings, and g_appSettings. The controls then edit copies in the page's
 * members, so nothing outside the page changes until OnOK. OnOK reads those members and not the
 * controls, so an exchange towards the members has to come first. It updates the running program
 * and the stored settings together.
 */
#include "dialogs/ShowOptions.h"

#include "base/files/DataFolders.h"
#include "base/files/ProgramShortcuts.h"
#include "base/files/XdgFolders.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "dialogs/BrowseForFolderDlg.h"
#include "platform/string_table.h"
#include "res/file_strings.h"
#include "res/preference_pages.h"
#include "res/shell_strings.h"

// Falls back to the home folder when the pictures folder cannot be had. The slash is added in
// either case, so /home/u/Pictures becomes /home/u/Pictures/.
std::string DefaultStartFolder()
{
    std::string folder;
    if (!GetSpecialFolderPath(SpecialFolder::Pictures, folder))
        folder = HomeFolder();
    return folder + "/";
}

CShowOptions::CShowOptions()
{
    const AppSettings& a = g_appSettings;
    m_bLoadAtSessionStart = IsAutostartEnabled();
    m_bDesktopIcon = HasDesktopShortcut();
    m_bStartMenuIcon = HasStartMenuShortcut();
    m_bOneInstance = GetProfileInt("Options", "One Instance", 0);
    m_bClearHistory = a.clearHistory;
    m_bAutoSave = a.autoSave;
    m_nAutoSaveMinutes = a.autoSaveMinutes;
    m_strFilePatterns = a.filePatterns;
    m_bStartPartial = a.startPartial;
    m_bStartInFolder = a.startInDefaultDir;
    m_strStartFolder = GetProfileString("Options", "Default Dir", DefaultStartFolder().c_str());
    m_bReloadFiles = a.reloadOnStart;
    m_bSingleExpand = a.singleExpand;
    m_bAutoReload = a.autoReload;
    m_bNotifyChange = a.notifyChange;
    m_bLastProject = a.lastProject;
    // Stored the other way round: a stored 1, which is also the default when unset, gives 0 here,
    // and OnOK turns 0 back into 1.
    m_bNoSplash = GetProfileInt("APP", "Show Splash Screen", 1) ? 0 : 1;
}

void CShowOptions::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_ONE_INSTANCE, m_bOneInstance);
    dx.Check(IDC_LOAD_AT_SESSION_START, m_bLoadAtSessionStart);
    dx.Check(IDC_DESKTOP_ICON, m_bDesktopIcon);
    dx.Check(IDC_START_MENU_ICON, m_bStartMenuIcon);
    dx.Check(IDC_CLEAR_HISTORY, m_bClearHistory);
    dx.Check(IDC_AUTO_SAVE, m_bAutoSave);
    dx.Int(IDC_AUTO_SAVE_MINUTES, m_nAutoSaveMinutes, 0, kMaxAutoSaveMinutes);
    dx.Text(IDC_FILE_PATTERNS, m_strFilePatterns);
    dx.Check(IDC_START_PARTIAL, m_bStartPartial);
    dx.Check(IDC_START_IN_FOLDER, m_bStartInFolder);
    dx.Text(IDC_START_FOLDER, m_strStartFolder);
    dx.Check(IDC_RELOAD_FILES, m_bReloadFiles);
    dx.Check(IDC_SINGLE_EXPAND, m_bSingleExpand);
    dx.Check(IDC_AUTO_RELOAD, m_bAutoReload);
    dx.Check(IDC_NOTIFY_CHANGE, m_bNotifyChange);
    dx.Check(IDC_LAST_PROJECT, m_bLastProject);
    dx.Check(IDC_NO_SPLASH, m_bNoSplash);
}

void CShowOptions::OnResetFilePatterns(DataExchangeControls& controls)
{
    controls.SetItemText(IDC_FILE_PATTERNS, LoadResString(IDS_FILE_PATTERNS));
}

// Changes only the edit's text; the member follows at the next exchange. An empty result leaves
// the edit as it was.
void CShowOptions::OnBrowseStartFolder(DataExchangeControls& controls, HWND owner)
{
    const std::string start = controls.GetItemText(IDC_START_FOLDER);
    const std::string chosen =
        BrowseForFolder(owner, LoadResString(IDS_SELECT_FOLDER).c_str(), start.c_str(), 0);
    if (!chosen.empty())
        controls.SetItemText(IDC_START_FOLDER, chosen);
}

void CShowOptions::OnOK()
{
    AppSettings& a = g_appSettings;
    a.oneInstance = m_bOneInstance;
    a.clearHistory = m_bClearHistory;
    a.autoSave = m_bAutoSave;
    a.autoSaveMinutes = m_nAutoSaveMinutes;
    a.startPartial = m_bStartPartial;
    a.startInDefaultDir = m_bStartInFolder;
    a.reloadOnStart = m_bReloadFiles;
    a.singleExpand = m_bSingleExpand;
    a.autoReload = m_bAutoReload;
    a.notifyChange = m_bNotifyChange;
    a.lastProject = m_bLastProject;

    // Runs at each OK, changed or not, so the shortcuts and the autostart entry are brought into
    // line with the boxes each time.
    if (m_bDesktopIcon)
        CreateDesktopShortcut();
    else
        DeleteDesktopShortcut();
    if (m_bStartMenuIcon)
        CreateStartMenuShortcut();
    else
        DeleteStartMenuShortcut();
    if (m_bLoadAtSessionStart)
        EnableAutostart();
    else
        DisableAutostart();

    // With the option off, an edited folder is not stored and the earlier one stays.
    if (m_bStartInFolder)
        WriteProfileString("Options", "Default Dir", m_strStartFolder.c_str());
    // Written only when changed, so untouched patterns add no entry to the settings. The
    // comparison must come before the assignment.
    if (m_strFilePatterns != a.filePatterns) {
        a.filePatterns = m_strFilePatterns;
        WriteProfileString("APP", "filters", a.filePatterns.c_str());
    }
    // These are the names in the settings, so renaming a key would leave values already stored
    // under the old name behind.
    const struct {
        const char* key;
        int value;
    } options[] = {
        {"Auto Save 5", m_bAutoSave},       {"Auto Save Time", m_nAutoSaveMinutes},
        {"Start Partial", m_bStartPartial}, {"Start C:", m_bStartInFolder},
        {"One Instance", m_bOneInstance},   {"Clear History", m_bClearHistory},
        {"Reload", m_bReloadFiles},         {"Single Expand", m_bSingleExpand},
        {"Auto Reload", m_bAutoReload},     {"Notify Change", m_bNotifyChange},
        {"Last Project", m_bLastProject},
    };
    for (const auto& option : options)
        WriteProfileInt("Options", option.key, option.value);
    WriteProfileInt("APP", "Show Splash Screen", m_bNoSplash ? 0 : 1);
}
