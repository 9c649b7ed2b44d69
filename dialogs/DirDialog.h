#pragma once
// A folder chooser over the toolkit's own folder dialog. The caller fills the texts, calls
// DoBrowse and reads the chosen folder from m_strPath. A derived class may judge each
// selection in SelChanged. The window itself is DirDialogView.

#include <string>

#include "platform/window_messages.h"
#include "platform/win_types.h"

class CDirDialog {
public:
    CDirDialog() = default;
    virtual ~CDirDialog() = default;

    // Shows the dialog; TRUE when a folder was chosen, with its path in m_strPath. FALSE
    // without showing anything when the root folder does not exist.
    BOOL DoBrowse(HWND owner);
    // Whether OK may take `path`; `status` receives a text for the status line. The base
    // takes every folder and leaves the status empty.
    virtual BOOL SelChanged(const char* path, std::string& status);

    // The preselected folder without blanks and one separator at its end.
    std::string PreselectedFolder() const;
    // The root folder as a full path: the home folder when none is given, empty when the
    // given one is not a folder.
    std::string RootFolder() const;
    // The text above the folders: the prompt, or "Open".
    std::string PromptText() const;
    // Takes the chosen folder as the result: its path and icon.
    BOOL Choose(const std::string& folder);

    std::string m_strWindowTitle; // empty keeps the dialog's own
    std::string m_strPath;        // the result
    std::string m_strInitRoot;    // the folder the dialog starts from and stays within
    std::string m_strSelDir;      // selected when the dialog opens; empty: none
    std::string m_strTitle;       // the prompt
    int m_iImageIndex = 0;        // the chosen folder's icon (ShellIcons)
    BOOL m_bStatus = FALSE;       // shows the status line with SelChanged's texts
};
