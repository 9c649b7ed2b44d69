#pragma once
// String ids of the file-type catalogue, the data folders and the file queries.

#include "platform/win_types.h"

inline constexpr UINT IDS_SETTINGS_FILE_NAME = 30; // "image300.ini": names the side file
inline constexpr UINT IDS_PRODUCT_NAME = 57344;
inline constexpr UINT IDS_SHORTCUT_NAME = 4; // the product name that the program's shortcuts carry
inline constexpr UINT IDS_PROGRAM_FILES_TYPE = 62838;
inline constexpr UINT IDS_FILE_PATTERNS = 329; // the readable file patterns, work file first
inline constexpr UINT IDS_UNKNOWN_FILE_TYPE = 64423;
inline constexpr UINT IDS_LOW_MEMORY = 483;
inline constexpr UINT IDS_DEVICE_NOT_READY = 686;

// Data folder names.
inline constexpr UINT IDS_FOLDER_AUTO_SAVE = 65230;
inline constexpr UINT IDS_FOLDER_PATTERNS = 48074;
inline constexpr UINT IDS_FOLDER_BRUSHES = 47970;
inline constexpr UINT IDS_FOLDER_COLOR_TABLES = 1085;
inline constexpr UINT IDS_FOLDER_LISTS = 1082;
inline constexpr UINT IDS_FOLDER_CURVES = 1089;
inline constexpr UINT IDS_FOLDER_PATH_SELECTION = 1092;
inline constexpr UINT IDS_FOLDER_LEVELS = 1090;
inline constexpr UINT IDS_FOLDER_IMAGE_MAP = 1088;
inline constexpr UINT IDS_FOLDER_OPTIMIZE_SCRIPTS = 1086;
inline constexpr UINT IDS_FOLDER_ORIGINALS = 1087;

// The file-type groups: the first record string of each group.
inline constexpr UINT IDS_FILETYPES_GENERAL = 152;
inline constexpr UINT IDS_FILETYPES_DOCUMENT = 211;
inline constexpr UINT IDS_FILETYPES_DRAWING = 171;
inline constexpr UINT IDS_FILETYPES_IMAGE = 190;
inline constexpr UINT IDS_FILETYPES_MULTIMEDIA = 181;
inline constexpr UINT IDS_FILETYPES_SPREADSHEET = 220;
inline constexpr UINT IDS_FILETYPES_LANGUAGE = 238;

// Type names that take a shared code wherever they stand.
inline constexpr UINT IDS_FILETYPE_EXCEL = 221;
inline constexpr UINT IDS_FILETYPE_WORDPERFECT = 214;
inline constexpr UINT IDS_FILETYPE_WORDPERFECT_GRAPHICS = 175;
inline constexpr UINT IDS_FILETYPE_POWERPOINT = 162;
inline constexpr UINT IDS_FILETYPE_OUTLOOK = 164;
inline constexpr UINT IDS_FILETYPE_VIVO = 187;
inline constexpr UINT IDS_FILETYPE_ACROBAT = 218;
inline constexpr UINT IDS_FILETYPE_CORELDRAW = 177;
inline constexpr UINT IDS_FILETYPE_AUTOCAD = 176;
inline constexpr UINT IDS_FILETYPE_QUICKTIME = 183;
inline constexpr UINT IDS_FILETYPE_MPEG = 184;
inline constexpr UINT IDS_FILETYPE_STREAMING = 188;
inline constexpr UINT IDS_FILETYPE_OUTLOOK_EXPRESS = 163;
