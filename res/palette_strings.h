#pragma once
// String-table ids of the palettes.

#include "platform/win_types.h"

inline constexpr UINT IDS_HISTORY_COUNT = 48143; // "History: %u"

// Paths palette.
inline constexpr UINT IDS_PATH_LOCK_TIP = 11019;             // "Locks the selected path with current image."
inline constexpr UINT IDS_PATH_DELETE_TIP = 48183;           // "Deletes the selected path"
inline constexpr UINT IDS_PATH_NEW_TIP = 48184;              // "Adds new path"
inline constexpr UINT IDS_PATH_DUPLICATE_TIP = 48185;        // "Duplicates the selected path"
inline constexpr UINT IDS_PATH_FROM_SELECTION_TIP = 48186;   // "Create path from selection"
inline constexpr UINT IDS_SELECTION_FROM_PATH_TIP = 48187;   // "Create selection from path"
