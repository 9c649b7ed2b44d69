/*
 * Gives names to the numbers that tie code to the preferences sheet: control ids, string-table ids
 * and a few upper limits. A control id means something only together with the page window it is
 * looked up in, because the pages reuse numbers: 1404 is a colour on two of them, and 1306 and
 * 1355 are each used twice as well.
 */
#pragma once
// Control ids and texts of the preferences sheet and its four pages.

#include "platform/win_types.h"

inline constexpr UINT IDS_PREFERENCES_TITLE = 57; // "Preferences"

// General.
inline constexpr int IDC_ONE_INSTANCE = 1254;
inline constexpr int IDC_LOAD_AT_SESSION_START = 1256;
inline constexpr int IDC_DESKTOP_ICON = 1257;
inline constexpr int IDC_START_MENU_ICON = 1258;
inline constexpr int IDC_CLEAR_HISTORY = 1351;
inline constexpr int IDC_AUTO_SAVE = 1603;
// The same number as IDC_DEFAULT_COMMENT on the Image Comment page, so the lookup has to go
// through the General page's own window.
inline constexpr int IDC_AUTO_SAVE_MINUTES = 1355;
inline constexpr int IDC_AUTO_SAVE_SPIN = 1266;
inline constexpr int IDC_FILE_PATTERNS = 1373;
inline constexpr int IDC_RESET_FILE_PATTERNS = 48147;
inline constexpr int IDC_START_PARTIAL = 1253;
inline constexpr int IDC_START_IN_FOLDER = 1341;
inline constexpr int IDC_START_FOLDER = 1306;
inline constexpr int IDC_BROWSE_START_FOLDER = 1018;
inline constexpr int IDC_RELOAD_FILES = 1380;
inline constexpr int IDC_SINGLE_EXPAND = 1339;
inline constexpr int IDC_AUTO_RELOAD = 1009;
inline constexpr int IDC_NOTIFY_CHANGE = 1010;
inline constexpr int IDC_LAST_PROJECT = 1012;
inline constexpr int IDC_NO_SPLASH = 1056;
inline constexpr int kMaxAutoSaveMinutes = 100;
// Counts characters, so a C string of this length needs an array of 1000 to hold its terminator.
inline constexpr int kMaxFilePatternsLength = 999;

// Image Editor.
inline constexpr int IDC_INTERPOLATION = 1388;
inline constexpr int IDC_DISPLAY_MODE = 1389;
inline constexpr int IDC_WORKSPACE_COLOR = 1404;
// The two checker colours are not neighbours: 1404 between them is the workspace colour, so a loop
// from 1403 to 1405 would touch that control too.
inline constexpr int IDC_CHECKER_COLOR1 = 1403;
inline constexpr int IDC_CHECKER_COLOR2 = 1405;
inline constexpr int IDC_UNDO_UNLIMITED = 983; // first of the two undo radio buttons
inline constexpr int IDC_UNDO_LEVEL = 1365;
inline constexpr int IDC_NO_DITHERING = 980;   // first of the two dithering radio buttons
inline constexpr int IDC_PALETTE_TYPE = 1378;
inline constexpr int IDC_IMAGE_DEFAULTS = 1728;
inline constexpr int kMaxUndoLevel = 100;
inline constexpr UINT IDS_DISPLAY_ACTUAL_PIXELS = 8723;
inline constexpr UINT IDS_DISPLAY_FIT_TO_WINDOW = 8724;
inline constexpr UINT IDS_PALETTE_WINDOWS = 65502;
inline constexpr UINT IDS_PALETTE_WEB_SAFE = 65503;
inline constexpr UINT IDS_PALETTE_ADAPTIVE = 65504;

// Grid/Rulers/Guides.
inline constexpr int IDC_SHOW_GRID = 1512;
inline constexpr int IDC_GRID_STYLE = 1470;
inline constexpr int IDC_GRID_SIZE = 1306;
inline constexpr int IDC_GRID_SIZE_SPIN = 1263;
inline constexpr int IDC_GRID_UNIT = 1471;
inline constexpr int IDC_GRID_COLOR = 1404;
inline constexpr int IDC_GRID_COLOR_LABEL = 1720;
inline constexpr int IDC_RULER_UNIT = 1472;
inline constexpr int IDC_SHOW_RULERS = 1513;
inline constexpr int IDC_SHOW_GUIDES = 1514;
inline constexpr int IDC_SNAP_TO_GUIDES = 1771;
inline constexpr UINT IDS_GRID_LINES = 65464;
// Does not follow IDS_GRID_LINES, so a style index cannot simply be added to 65464.
inline constexpr UINT IDS_GRID_DOTS = 65471;

// Image Comment.
inline constexpr int IDC_DEFAULT_COMMENT = 1355;
