#pragma once
// String-table ids used by the document and its undo engine.

#include "platform/win_types.h"

inline constexpr UINT IDS_SECTION_DEFAULT = 111; // settings section "Default"
inline constexpr UINT IDS_UNDO_MENU_TEXT = 299;  // "&Undo %1\tCtrl+Z"
inline constexpr UINT IDS_REDO_MENU_TEXT = 300;  // "&Redo %1\tCtrl+Y"
inline constexpr UINT IDS_OPTIMIZE = 11017;      // "Optimize"
inline constexpr UINT IDS_WAVE_FILTER = 47927;   // "Wave (*.wav)|*.wav|"
inline constexpr UINT IDS_OPTIMIZE_SCRIPT_FILTER = 47931;

// Opening and saving documents.
inline constexpr UINT IDS_BACKGROUND_LAYER = 47935;     // "Background"
inline constexpr UINT IDS_FAILED_TO_OPEN_DOC = 61697;   // "Failed to open document."
inline constexpr UINT IDS_FAILED_TO_SAVE_DOC = 61698;   // "Failed to save document."
inline constexpr UINT IDS_INVALID_WORK_FILE = 65445;    // "Invalid Velmora file format"
inline constexpr UINT IDS_CANNOT_CREATE_DOC = 61700;    // "Failed to create empty document."
inline constexpr UINT IDS_ASK_TO_SAVE = 61704;          // "Save changes to %s?"
inline constexpr UINT IDS_ALL_FILES_FILTER = 61442;     // "All Files (*.*)"
inline constexpr UINT IDS_FILE_NOT_FOUND = 65193;       // "This file or folder %s does not exist."
inline constexpr UINT IDS_DEFAULT_COMMENT = 8770;       // "Created with Velmora"

// Auto-save and files changed by other programs.
inline constexpr UINT IDS_AUTO_SAVE_NAME = 65241; // "ZJAuto%u.zjw"
// "%s\n\nThis file has been modified outside of Velmora editor.\nDo you want to reload it ?"
inline constexpr UINT IDS_FILE_CHANGED_RELOAD = 4178;
inline constexpr UINT IDS_FILE_DELETED = 4189; // "%s\n\nThis file has been deleted or renamed."
