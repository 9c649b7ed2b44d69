#pragma once
// The "General" page of the preferences: start-up and shut-down options, auto-save, the
// readable file patterns and the program's places on the desktop. The page hides most of
// its folder-window options; they still go through the exchange and are written back.

#include <string>

#include "dialogs/PreferencePage.h"
#include "platform/window_messages.h"

class CShowOptions : public CPreferencePage {
public:
    // Reads the desktop places, the program's values and the settings the page keeps.
    CShowOptions();

    const char* Title() const override { return "General"; }
    // OK: the members become the program's values, the desktop places are made or removed,
    // and the options are written to the settings.
    void OnOK() override;
    // "Reset": the built-in file patterns into their edit.
    void OnResetFilePatterns(DataExchangeControls& controls);
    // "...": the folder chooser, starting at the folder edit's text; a chosen folder goes
    // into the edit.
    void OnBrowseStartFolder(DataExchangeControls& controls, HWND owner);

    int m_bOneInstance;
    int m_bLoadAtSessionStart;
    int m_bDesktopIcon;
    int m_bStartMenuIcon;
    int m_bClearHistory;
    int m_bAutoSave;
    int m_nAutoSaveMinutes;
    std::string m_strFilePatterns;
    int m_bStartPartial;
    int m_bStartInFolder;
    std::string m_strStartFolder;
    int m_bReloadFiles;
    int m_bSingleExpand;
    int m_bAutoReload;
    int m_bNotifyChange;
    int m_bLastProject;
    int m_bNoSplash;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// "Options"/"Default Dir" when it is not set: the user's pictures folder, with a trailing '/'.
std::string DefaultStartFolder();
