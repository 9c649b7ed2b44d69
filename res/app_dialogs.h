#pragma once
// The application's small dialogs: the name dialog (template 312) and the about box
// (template 100), with their control ids, texts and string ids.

#include "platform/win_types.h"

// The name dialog.
inline constexpr UINT IDD_GET_NAME = 312;
inline constexpr UINT IDC_NAME_PROMPT = 1334;
inline constexpr UINT IDC_NAME_EDIT = 1306;     // scrolls horizontally
inline constexpr int kGetNameDialogWidth = 217; // dialog units
inline constexpr int kGetNameDialogHeight = 50;
inline constexpr int kMaxNameLength = 260;
inline constexpr const char* kGetNameCaption = "Get Folder Name";
inline constexpr const char* kGetNamePrompt = "Name:";
inline constexpr UINT IDS_ENTER_NAME = 47955; // "Please enter a name"

// The about box.
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDC_ABOUT_VERSION = 1691;
inline constexpr int kAboutDialogWidth = 239; // dialog units
inline constexpr int kAboutDialogHeight = 149;
inline constexpr const char* kAboutCaption = "About Corvanti Velmora";
inline constexpr UINT IDS_ABOUT_VERSION_FORMAT = 47923; // "... Version %s (Build %s)"
inline constexpr UINT IDS_APP_VERSION = 47924;
inline constexpr UINT IDS_APP_BUILD = 47925;
inline constexpr UINT IDS_ABOUT_OK_TIP = 61451;

// The Save Image As dialog.
inline constexpr UINT IDS_SAVE_FILTER = 330; // work file, BMP, DIB, RLE, JPG ... every file
inline constexpr UINT IDS_SAVE_IMAGE_AS = 65087;

// The New Image dialog (template 327).
inline constexpr UINT IDD_NEW_IMAGE = 327;
inline constexpr UINT IDS_NEW_LAYER_CAPTION = 37904;   // "New Layer"
inline constexpr UINT IDS_ZERO_SIZE = 42796;           // "No zero width or height"
inline constexpr UINT IDS_LAYER_NAME_PREFIX = 47947;   // "Layer#", followed by the count
inline constexpr UINT IDS_UNIT_PIXELS = 54012;
inline constexpr UINT IDS_UNIT_INCHES = 54018;
inline constexpr UINT IDS_UNIT_CM = 54019;
inline constexpr UINT IDS_UNIT_PIXELS_PER_INCH = 54020;
inline constexpr UINT IDS_UNIT_PIXELS_PER_CM = 54021;
// %llu: the most pixels an image may have.
inline constexpr const char* kNewImageTooLarge =
    "The image would be too large. Width times height may be at most %llu pixels.";
