#pragma once
// Control ids of the palettes; each palette's widgets carry them as object names, and the
// string table holds the tooltips of most of them under the same ids.

#include "platform/win_types.h"

// Shared by the list palettes.
inline constexpr UINT IDC_PALETTE_LIST = 1363;

// Layers palette.
inline constexpr UINT IDC_LAYER_MODE = 11018;
inline constexpr UINT IDC_LAYER_OPACITY = 1426;
inline constexpr UINT IDC_LAYER_LOCK_TRANSPARENCY = 1339;
inline constexpr UINT IDC_LAYER_LOCK_POSITION = 1708;
inline constexpr UINT IDC_LAYER_NEW = 37999;
inline constexpr UINT IDC_LAYER_UP = 37997;
inline constexpr UINT IDC_LAYER_DOWN = 37998;
inline constexpr UINT IDC_LAYER_DUPLICATE = 38003;
inline constexpr UINT IDC_LAYER_GLUE = 1556;
inline constexpr UINT IDC_LAYER_DELETE = 37996;

// Channels palette; the buttons' ids are also the commands they run.
inline constexpr UINT IDC_CHANNEL_DELETE = 37996;
inline constexpr UINT IDC_CHANNEL_UP = 37997;
inline constexpr UINT IDC_CHANNEL_DOWN = 37998;
inline constexpr UINT IDC_CHANNEL_NEW = 37999;
inline constexpr UINT IDC_CHANNEL_EDIT = 38000;
inline constexpr UINT IDC_CHANNEL_DUPLICATE = 38003;

// History palette.
inline constexpr UINT IDC_HISTORY_LABEL = 1334;
inline constexpr UINT IDC_HISTORY_UNDO_TO = 1718;
inline constexpr UINT IDC_HISTORY_REDO = 1719;
inline constexpr UINT IDC_HISTORY_PURGE = 37996;

// Info palette.
inline constexpr UINT IDC_INFO_RED = 5110;
inline constexpr UINT IDC_INFO_GREEN = 5111;
inline constexpr UINT IDC_INFO_BLUE = 5112;
inline constexpr UINT IDC_INFO_INDEX = 5113;
inline constexpr UINT IDC_INFO_X = 5114;
inline constexpr UINT IDC_INFO_WIDTH = 5115;
inline constexpr UINT IDC_INFO_Y = 5116;
inline constexpr UINT IDC_INFO_HEIGHT = 5117;
inline constexpr UINT IDC_INFO_ALPHA = 5132;
inline constexpr UINT IDC_INFO_COLOR = 1410;

// Paths palette.
inline constexpr UINT IDC_PATH_LOCK = 1708;
inline constexpr UINT IDC_PATH_NEW = 37999;
inline constexpr UINT IDC_PATH_SELECTION_FROM_PATH = 1746;
inline constexpr UINT IDC_PATH_FROM_SELECTION = 1747;
inline constexpr UINT IDC_PATH_DUPLICATE = 38003;
inline constexpr UINT IDC_PATH_DELETE = 37996;

// Navigator palette.
inline constexpr UINT IDC_NAVIGATOR_FRAME = 1431;
inline constexpr UINT IDC_NAVIGATOR_ZOOM_BAR = 1653;
inline constexpr UINT IDC_NAVIGATOR_STEP = 1309;
inline constexpr UINT IDC_NAVIGATOR_SPIN = 1678;
inline constexpr UINT IDC_NAVIGATOR_ZOOM_TEXT = 1334;
inline constexpr UINT IDC_NAVIGATOR_PRESET_1 = 1620; // to 1624 for preset 5
inline constexpr UINT IDC_NAVIGATOR_HINT = 1023;
inline constexpr UINT IDC_NAVIGATOR_ZOOM_GROUP = 1435;
inline constexpr UINT IDC_NAVIGATOR_PRESET_GROUP = 1772;

// Selection tray palette; the buttons' ids are also the commands they run (with ID_TRAY_*).
inline constexpr UINT IDC_TRAY_LIST = 1427;
inline constexpr UINT IDC_TRAY_SAVE = 38002;
inline constexpr UINT IDC_TRAY_SELECT_ALL = 37999;
inline constexpr UINT IDC_TRAY_UP = 37997;
inline constexpr UINT IDC_TRAY_DOWN = 37998;
