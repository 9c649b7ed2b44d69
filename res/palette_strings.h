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

// Navigator palette.
inline constexpr UINT IDS_NAVIGATOR_BAR_TIP = 47971;    // "Slides to zoom in and out"
inline constexpr UINT IDS_NAVIGATOR_SPIN_TIP = 47972;   // "Clicks to zoom in and out"
inline constexpr UINT IDS_NAVIGATOR_PRESET_TIP = 48052; // "Clicks to set view in saved zooming ratio"

// Selection tray palette.
inline constexpr UINT IDS_TRAY_NO_SELECTION = 47998;   // "Please select image(s) first."
inline constexpr UINT IDS_TRAY_ACTIVATE_TIP = 48094;   // "Activates the selected image"
inline constexpr UINT IDS_TRAY_SAVE_TIP = 48095;       // "Saves the selected image(s)"
inline constexpr UINT IDS_TRAY_PRINT_TIP = 48096;      // "Prints the selected image(s)"
inline constexpr UINT IDS_TRAY_SELECT_ALL_TIP = 48097; // "Selects all image(s)"
inline constexpr UINT IDS_TRAY_CLOSE_TIP = 48098;      // "Closes the selected image(s)"
inline constexpr UINT IDS_TRAY_UP_TIP = 48099;         // "Moves the selected image up"
inline constexpr UINT IDS_TRAY_DOWN_TIP = 48100;       // "Moves the selected image down"
inline constexpr UINT IDS_TRAY_BATCH_TIP = 48194; // "Runs batch of filter commands with the selected image(s)"
