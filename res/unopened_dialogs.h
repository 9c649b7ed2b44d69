#pragma once
// Control ids and texts of the dialogs that work on their own: the rotate-angle strip,
// "Object Location and Size", "Select Image" and the progress box.

#include "platform/win_types.h"

// The rotate-angle strip (template 127).
inline constexpr int IDC_ROTATE_ANGLE = 118;
inline constexpr int IDC_ROTATE_KNOB = 1460;
inline constexpr int IDC_ROTATE_ANTIALIAS = 1417;
inline constexpr int kRotateCanvasHelpTopic = 125;

// "Object Location and Size" (template 30237).
inline constexpr int IDC_OBJECT_WIDTH = 1386;
inline constexpr int IDC_OBJECT_HEIGHT = 1307;
inline constexpr int IDC_OBJECT_WIDTH_UNIT = 33031;
inline constexpr int IDC_OBJECT_HEIGHT_UNIT = 33030;
inline constexpr int IDC_OBJECT_LOCK = 1384;
inline constexpr int IDC_OBJECT_QUALITY = 1388;
inline constexpr int IDC_OBJECT_QUALITY_LABEL = 1022;
inline constexpr int IDC_OBJECT_X = 1389;
inline constexpr int IDC_OBJECT_Y = 1308;
inline constexpr const char* kObjectSizeTitle = "Object Location and Size";

// "Select Image" (template 30300).
inline constexpr int IDC_PICK_IMAGE_LIST = 22915;
inline constexpr const char* kSelectImageTitle = "Select Image";
inline constexpr UINT IDS_NOTHING_SELECTED = 461; // "Nothing selected or entered"

// The progress box (template 30317).
inline constexpr int IDC_PROGRESS_BAR = 1003;
inline constexpr int IDC_PROGRESS_TEXT = 1004;
