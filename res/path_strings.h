#pragma once
// String ids of paths: their undo steps and messages.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_PATH_SELECT = 1069;           // "Path Select"
inline constexpr UINT IDS_SELECTION_TO_PATH_FAILED = 10858;  // "Failed to convert the selection to path"

// The path and selection file dialogs.
inline constexpr UINT IDS_GET_LIST_FILE_NAME = 575;      // "Get List File Name" (save dialogs)
inline constexpr UINT IDS_GET_FILE_NAME_TITLE = 65224;   // "Get File Name" (open dialogs)
inline constexpr UINT IDS_PATH_FILE_FILTER = 43545;      // "Path (*.PTH)|*.pth|"
inline constexpr UINT IDS_SELECTION_FILE_FILTER = 43549; // "Selection(*.SEL)|*.sel|"

// Messages of the view's path commands; %s is the file.
inline constexpr const char* kSaveSelectionFailed = "Failed to save selection to %s";
inline constexpr const char* kOpenSelectionFailed = "Failed to open selection %s";
inline constexpr const char* kNoActivePathToLoad = "No active path to be loaded";
inline constexpr const char* kNoPathToSave = "No path to be saved";
inline constexpr const char* kChangePathNameCaption = "Change Path Name";
inline constexpr UINT IDS_UNDO_WARP_TEXT = 93;               // "Warp Text"
