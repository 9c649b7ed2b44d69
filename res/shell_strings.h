#pragma once
// String ids of the shell services: shortcuts and folder choosers.

#include "platform/win_types.h"

inline constexpr UINT IDS_SHORTCUT_TO = 106;          // "Shortcut to "
inline constexpr UINT IDS_SELECT_FOLDER = 56;         // "Select Folder"
inline constexpr UINT IDS_VIRTUAL_FOLDER = 62849;     // "Virtual folder"
inline constexpr UINT IDS_DESKTOP_FOLDER = 62850;     // "Desktop"
inline constexpr UINT IDS_FOLDER_NOT_CREATED = 62851; // "The folder '%s' could not be created"
inline constexpr UINT IDS_FOLDER_IS_A_FILE = 65191;   // "... '%s' already exists as a file."

// The folder chooser's virtual folders.
inline constexpr const char* kComputerFolderName = "Computer";
inline constexpr const char* kNetworkFolderName = "Network";
// The folder chooser's template (147), controls and pictures.
inline constexpr UINT IDD_BROWSE_FOLDER = 147;
inline constexpr const char* kBrowseFolderCaption = "Browse Folder";
inline constexpr const char* kSelectedFolderLabel = "Selected folder:";
inline constexpr int IDC_FOLDER_TREE = 1000;
inline constexpr int IDC_NEW_FOLDER = 1002;
inline constexpr int IDC_FOLDER_SEPARATOR = 1012;
inline constexpr int IDC_FOLDER_PATH = 1025;
