#pragma once
// String ids of printing, Photo Print, scanning and mail.

#include "platform/win_types.h"

inline constexpr UINT IDS_TMP_EXTENSION = 17;     // ".TMP": a temporary file's page name
inline constexpr UINT IDS_GRAPHICS = 80;          // "Graphics"
inline constexpr UINT IDS_PRINT_PAGE = 8771;      // "Page: %d"
inline constexpr UINT IDS_PRINT_DATE = 8772;      // "Date: "
inline constexpr UINT IDS_PRINTING = 8774;        // "Printing: "
inline constexpr UINT IDS_PRINT_SHEET = 41021;    // "Print"
inline constexpr UINT IDS_PRINTER_DPI = 47999;    // "%u dpi"
inline constexpr UINT IDS_PAPER_SIZE = 48000;     // "%.1f x %.1f"
inline constexpr UINT IDS_PORTRAIT = 48001;
inline constexpr UINT IDS_LANDSCAPE = 48002;
inline constexpr UINT IDS_NO_PRINTER = 48003;
inline constexpr UINT IDS_PAGE_4X6 = 48004;
inline constexpr UINT IDS_PAGE_3X5 = 48005;
inline constexpr UINT IDS_PAGE_CONTACT_SHEET = 48006;
inline constexpr UINT IDS_ERROR_PRINTING = 48007; // "Error printing file"
inline constexpr UINT IDS_PAGE_OF = 48055;        // "Page %d of %d"
inline constexpr UINT IDS_BUTTON_CANCEL = 65211;
inline constexpr UINT IDS_BUTTON_CLOSE = 65212;
inline constexpr UINT IDS_ASK_SAVE_MODIFIED_FILE = 57398;
inline constexpr UINT IDS_SEND_MAIL_FAILED = 61842;
