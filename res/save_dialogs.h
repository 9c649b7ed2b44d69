#pragma once
// Control ids and texts of the export options dialogs and the Raw Format dialog.

// The export options (templates 403 GIF, 30298 JPEG, 30299 PNG, 30297 TIFF).
inline constexpr int IDC_SAVE_INTERLACE = 1437; // "Progressive" in the JPEG options
inline constexpr int IDC_SAVE_COMMENT = 1306;
inline constexpr int IDC_SAVE_QUALITY = 1433;
inline constexpr int IDC_SAVE_QUALITY_SPIN = 1262;
inline constexpr int IDC_SAVE_QUALITY_SLIDER = 1460;
inline constexpr int IDC_SAVE_SOUND = 1692;
inline constexpr int IDC_SAVE_COMPRESSION = 980;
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
inline constexpr int IDC_RAW_MULTIPLIER_RED = 101;
inline constexpr int IDC_RAW_MULTIPLIER_GREEN = 102;
inline constexpr int IDC_RAW_MULTIPLIER_BLUE = 103;
inline constexpr int IDC_RAW_EXPOSURE = 104;
inline constexpr int IDC_RAW_PREVIEW = 1366;
inline constexpr int IDC_RAW_RESET = 48147;
inline constexpr const char* kRawFormatTitle = "Raw Format";
