#pragma once
// String ids of the shell services: shortcuts and folder choosers.

#include "platform/win_types.h"

inline constexpr UINT IDS_SHORTCUT_TO = 106;          // "Shortcut to "
inline constexpr UINT IDS_SELECT_FOLDER = 56;         // "Select Folder"
inline constexpr UINT IDS_VIRTUAL_FOLDER = 62849;     // "Virtual folder"
inline constexpr UINT IDS_DESKTOP_FOLDER = 62850;     // "Desktop"
inline constexpr UINT IDS_FOLDER_NOT_CREATED = 62851; // "The folder '%s' could not be created"
inline constexpr UINT IDS_FOLDER_IS_A_FILE = 65191;   // "... '%s' already exists as a file."
