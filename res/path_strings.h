#pragma once
// String ids of paths: their undo steps and messages.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_PATH_SELECT = 1069;           // "Path Select"
inline constexpr UINT IDS_SELECTION_TO_PATH_FAILED = 10858;  // "Failed to convert the selection to path"
inline constexpr UINT IDS_UNDO_WARP_TEXT = 93;               // "Warp Text"
