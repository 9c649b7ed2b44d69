#pragma once
// Texts and string ids of the application's own commands, and the product's web pages.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNTITLED_PREFIX = 47946; // "Untitled-", followed by the counter
inline constexpr UINT IDS_PASTE_FAILED = 48110;    // "Fails to paste in image."
inline constexpr UINT IDS_OPEN_FILTER = 30211;     // the Open dialog's filter list
inline constexpr UINT IDS_GET_FILE_NAME = 559;     // the Open dialog's title
inline constexpr UINT IDS_MAIN_WINDOW_TITLE = 10781; // "Velmora"
// The Save item's text as the active window's edit mode has it.
inline constexpr UINT IDS_SAVE_CANVAS = 65077;
inline constexpr UINT IDS_SAVE_IMAGE = 65080;
inline constexpr UINT IDS_SAVE = 65084;

inline constexpr const char* kCreateFromClipboardFailed = "Failed to create image from clipboard!";
inline constexpr const char* kPasteLayerName = "Paste As";
// The undo step of each file Open as Layers adds.
inline constexpr const char* kOpenAsLayersStep = "Open as Layers";
// %s: how many files failed.
inline constexpr const char* kLayersLoadFailed = "Failed to load %s image(s).";
inline constexpr const char* kOverlayLoadFailed = "Failed to load %s image as texture overlay.";

// The product's web site; the pages are paths below it.
inline constexpr const char* kProductSite = "https://www.velmora.example/";
inline constexpr const char* kTutorialsPagePath = "zj/tutorial/";
inline constexpr const char* kSupportPagePath = "support.html";
inline constexpr const char* kUpdatePagePath = "update/index.htm";
// The update page learns the product, its version and build, the language and the
// installation.
inline constexpr const char* kUpdateQueryFormat = "?app=%s&type=%s&ver=%s&build=%s&lang=%s&iid=%s";
inline constexpr const char* kUpdateQueryApp = "zj";
inline constexpr const char* kUpdateQueryType = "000000000";
inline constexpr const char* kUpdateQueryLanguage = "eng";

// The Group Mode and Default Layout commands.
inline constexpr const char* kRestartQuestion =
    "You have to restart the program to change Toolbox mode.  Do you want to proceed?";
inline constexpr const char* kRestartFailed =
    "The program could not be started again. It stays open with the layout it has.";
// Help: the help file beside the program, and the product's home and second pages.
inline constexpr const char* kHelpFileName = "vl-hlp-en.chm";
inline constexpr const char* kHelpNotInstalled = "No help is installed.";
inline constexpr const char* kHelpNotOpened = "The help file %s could not be opened.";
inline constexpr const char* kHomePagePath = "";
inline constexpr const char* kSecondPagePath = "zj/";
