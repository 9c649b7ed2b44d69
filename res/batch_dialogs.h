#pragma once
// The batch dialog and the filters and styles browser: templates, control ids and texts.

#include "platform/win_types.h"

inline constexpr UINT IDD_BATCH = 30365;
inline constexpr UINT IDD_PREVIEW_FILTER = 30366;

// Shared by both.
inline constexpr int IDC_COMMAND_TREE = 1748;
inline constexpr int IDC_COMMAND_PROGRESS = 1737;
inline constexpr int IDC_COMMAND_RUN = 1750;   // the batch's "Run", the browser's "Apply"
inline constexpr int IDC_COMMAND_RUN_2 = 1751; // the batch's "Run and Save", the browser's "Go To"

// The batch dialog.
inline constexpr int IDC_BATCH_LOG = 1758;
inline constexpr int IDC_BATCH_LIST = 22915;
inline constexpr int IDC_BATCH_ADD = 1314;
inline constexpr int IDC_BATCH_UP = 1401;
inline constexpr int IDC_BATCH_DOWN = 1402;
inline constexpr int IDC_BATCH_REMOVE = 9023;
inline constexpr int IDC_BATCH_CLOSE = 1770;
inline constexpr int IDC_BATCH_BROWSE = 1728;
inline constexpr int IDC_BATCH_STOP_FOR_ERROR = 1339;
inline constexpr int IDC_BATCH_SAVE_COPY = 1340;
inline constexpr int IDC_BATCH_DIFFERENT_FOLDER = 1341;
inline constexpr int IDC_BATCH_ALL_JPEG = 1759;
inline constexpr int IDC_BATCH_SOME_JPEG = 1760;
inline constexpr int IDC_BATCH_FOLDER = 1306;
inline constexpr int IDC_BATCH_QUALITY = 1307;

// The browser.
inline constexpr int IDC_BROWSER_PREVIEW = 1752;
inline constexpr int IDC_BROWSER_NEXT = 1749;
inline constexpr int IDC_BROWSER_BACK = 43747;

inline constexpr const char* kBatchCaption = "Batch";
inline constexpr const char* kFiltersBrowserCaption = "Filters Browser";
inline constexpr const char* kStylesBrowserCaption = "Styles Browser";
