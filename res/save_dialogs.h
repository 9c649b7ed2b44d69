/*
 * Names the controls, captions and messages of several separate dialogs that lead to a written
 * image file. Control ids are scoped by template and many recur: 1403 is the matte in both Save
 * Image and Convert and Optimize, and 1460 is a quality slider in two places. Captions are
 * literals here, while the UINT constants are looked up in the string table, a number space
 * separate from the control ids.
 */
#pragma once
// Control ids and texts of the export options dialogs and the Raw Format dialog.

#include "platform/win_types.h"

// The export options (templates 403 GIF, 30298 JPEG, 30299 PNG, 30297 TIFF).
inline constexpr int IDC_SAVE_INTERLACE = 1437; // "Progressive" in the JPEG options
inline constexpr int IDC_SAVE_COMMENT = 1306;
// Quality has three controls, this one, a spin and a slider, which stand for one value and have to
// be kept in step.
inline constexpr int IDC_SAVE_QUALITY = 1433;
inline constexpr int IDC_SAVE_QUALITY_SPIN = 1262;
inline constexpr int IDC_SAVE_QUALITY_SLIDER = 1460;
inline constexpr int IDC_SAVE_SOUND = 1692;
inline constexpr int IDC_SAVE_COMPRESSION = 980;
// The captions are narrow strings with static storage: nobody frees them, and a wide-character
// window call needs them converted first.
inline constexpr const char* kGifSaveTitle = "GIF Save Options";
inline constexpr const char* kJpegSaveTitle = "JPEG Save Options";
inline constexpr const char* kPngSaveTitle = "PNG Save Options";
inline constexpr const char* kTiffSaveTitle = "TIFF Save Options";

// Raw Format (template 30379).
inline constexpr int IDC_RAW_QUALITY = 1542;
inline constexpr int IDC_RAW_HIGHLIGHT = 1593;
inline constexpr int IDC_RAW_WHITE_BALANCE = 1543;
inline constexpr int IDC_RAW_CAMERA_MATRIX = 1339;
inline constexpr int IDC_RAW_AUTO_EXPOSURE = 1773;
// Red, green and blue are consecutive, so channel c has id 101 + c: blue, c = 2, gives 103. The
// range must stop there, since c = 3 gives 104, the exposure.
inline constexpr int IDC_RAW_MULTIPLIER_RED = 101;
inline constexpr int IDC_RAW_MULTIPLIER_GREEN = 102;
inline constexpr int IDC_RAW_MULTIPLIER_BLUE = 103;
inline constexpr int IDC_RAW_EXPOSURE = 104;
inline constexpr int IDC_RAW_PREVIEW = 1366;
inline constexpr int IDC_RAW_RESET = 48147;
inline constexpr const char* kRawFormatTitle = "Raw Format";

// Save Image (template 30233).
inline constexpr int IDC_SAVE_IMAGE_TEXT = 1518;
inline constexpr int IDC_SAVE_IMAGE_PREVIEW = 1431;
inline constexpr int IDC_SAVE_IMAGE_NOTE = 1334;
inline constexpr int IDC_SAVE_IMAGE_TRANSPARENCY = 1570;
inline constexpr int IDC_SAVE_IMAGE_MATTE_LABEL = 1569;
inline constexpr int IDC_SAVE_IMAGE_MATTE = 1403;
inline constexpr int IDC_SAVE_IMAGE_MATTE_MENU = 1002;
inline constexpr int IDC_SAVE_IMAGE_SAVE_AS = 1455;
inline constexpr const char* kSaveImageTitle = "Save Image";
// The instruction of the Save Image dialog's template (control 1518).
inline constexpr const char* kSaveImageText =
    "Click OK will update your file with the image displayed below.";
// A string-table id, not a control of the dialog.
inline constexpr UINT IDS_FAILED_TO_CREATE_PALETTE = 65228; // "Failed to create palette"
inline constexpr UINT IDS_FAILED_TO_PREVIEW = 30030; // "Failed to preview the optimized image"
inline constexpr UINT IDS_UPPER_LEFT_CORNER_COLOR = 47922; // "Upper Left Corner Color"
inline constexpr UINT IDS_OTHER_COLOR = 594;               // "Other"

// Convert and Optimize (template 30230).
inline constexpr int IDC_OPTIMIZE_PREVIEW = 1018;
inline constexpr int IDC_OPTIMIZE_FILE_TYPE = 1304;
inline constexpr int IDC_OPTIMIZE_PALETTE = 1378;
inline constexpr int IDC_OPTIMIZE_PALETTE_LABEL = 1342;
inline constexpr int IDC_OPTIMIZE_COLORS = 1379;
inline constexpr int IDC_OPTIMIZE_COLORS_LABEL = 1441;
inline constexpr int IDC_OPTIMIZE_ADD = 1381;
inline constexpr int IDC_OPTIMIZE_INDEX_MODE = 1568;
inline constexpr int IDC_OPTIMIZE_DITHERING = 1447;
inline constexpr int IDC_OPTIMIZE_MATTE = 1403;
inline constexpr int IDC_OPTIMIZE_EDIT_PALETTE = 1000;
inline constexpr int IDC_OPTIMIZE_PALETTE_GROUP = 1446;
// Here interlace and progressive are two controls, 1437 and 1444. The JPEG export options use 1437
// for progressive instead, so code cannot be carried from one dialog to the other by number.
inline constexpr int IDC_OPTIMIZE_INTERLACE = 1437;
inline constexpr int IDC_OPTIMIZE_TRANSPARENCY = 1425;
inline constexpr int IDC_OPTIMIZE_JPEG_GROUP = 1445;
inline constexpr int IDC_OPTIMIZE_PROGRESSIVE = 1444;
inline constexpr int IDC_OPTIMIZE_QUALITY = 1433;
inline constexpr int IDC_OPTIMIZE_QUALITY_SLIDER = 1460;
inline constexpr int IDC_OPTIMIZE_OPTIMIZED = 1426;
inline constexpr int IDC_OPTIMIZE_ORIGINAL_GROUP = 1453;
inline constexpr int IDC_OPTIMIZE_FILE_TEXT = 1449;
inline constexpr int IDC_OPTIMIZE_DEPTH_TEXT = 1450;
inline constexpr int IDC_OPTIMIZE_COLORS_USED = 1451;
inline constexpr int IDC_OPTIMIZE_RESULT_GROUP = 1454;
inline constexpr int IDC_OPTIMIZE_NAMING_MASK = 1001;
inline constexpr int IDC_OPTIMIZE_SAVE_SCRIPT = 1442;
inline constexpr int IDC_OPTIMIZE_LOAD_SCRIPT = 1256;
inline constexpr int IDC_OPTIMIZE_SAVE = 1456;
// Equal to IDC_SAVE_IMAGE_SAVE_AS, so a command handler serving both dialogs could not tell them
// apart by id alone.
inline constexpr int IDC_OPTIMIZE_SAVE_AS = 1455;
inline constexpr const char* kOptimizeTitle = "Convert and Optimize";
inline constexpr int kOptimizeHelpTopic = 122;
inline constexpr UINT IDS_PALETTE_PERCEPTUAL = 65076; // "Perceptual palette from image"
// Directly follows the three palette names 65502 to 65504 of the preferences, whereas the
// perceptual palette's id lies far from that run.
inline constexpr UINT IDS_PALETTE_CUSTOM = 65505;     // "Custom palette..."
inline constexpr UINT IDS_ADD_NONE = 65506;           // "None"
inline constexpr UINT IDS_ADD_BLACK_WHITE = 65507;    // "Black and White"
// The run breaks here: 65508 belongs to IDS_SIZE_THOUSANDS. Computing IDS_ADD_NONE + index would
// give that size text for index 2, so the choices need an explicit list of ids.
inline constexpr UINT IDS_ADD_BASIC_20 = 65509;       // "Windows basic 20 colors"
inline constexpr UINT IDS_ADD_WEB_216 = 65510;        // "Web 216 colors"
inline constexpr UINT IDS_COLORS_AUTO = 41023;        // "Auto"
// The %s takes a size already turned into text, not a number.
inline constexpr UINT IDS_OPTIMIZED_SIZE = 42907;     // "Optimized Size: %s"
// %lu expects an unsigned long, so a value of another width, such as a 64-bit size_t, has to be
// cast before formatting.
inline constexpr UINT IDS_BITS_FORMAT = 65063;        // "%lu-bits"
