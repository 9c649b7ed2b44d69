#pragma once
// What the self-drawn tab strip tells the main window: its style bits, the result codes of its
// operations and the packed record that goes with each WM_NOTIFY.

#include <cstddef>

#include "platform/win_types.h"

// Style bits of the tab strip.
constexpr DWORD TABSTYLE_FIXED_WIDTH = 0x0001;      // every tab as wide as the widest label
constexpr DWORD TABSTYLE_FOUR_BUTTONS = 0x0002;     // first, previous, next and last buttons
constexpr DWORD TABSTYLE_AUTOHIDE_BUTTONS = 0x0004; // no buttons while every tab fits
constexpr DWORD TABSTYLE_TOOLTIPS = 0x0008;
constexpr DWORD TABSTYLE_MULTI_HIGHLIGHT = 0x0010;  // Ctrl+click toggles further highlights
constexpr DWORD TABSTYLE_EDIT_LABELS = 0x0020;      // double-clicking the selected tab edits it
constexpr DWORD TABSTYLE_DRAG_MOVE = 0x0040;
constexpr DWORD TABSTYLE_DRAG_COPY = 0x0080;        // with Ctrl held

// Hit codes beside the tab indexes; the buttons' codes are also their tooltip ids.
constexpr int TABHIT_FIRST = -1;
constexpr int TABHIT_PREVIOUS = -2;
constexpr int TABHIT_NEXT = -3;
constexpr int TABHIT_LAST = -4;
constexpr int TABHIT_NOTHING = -5;

// Results of the strip's operations (0 or an index on success).
constexpr int TABRESULT_NO_MEMORY = -1;
constexpr int TABRESULT_BAD_INDEX = -2;
constexpr int TABRESULT_NO_EDIT_STYLE = -3;
constexpr int TABRESULT_NO_HIGHLIGHT_STYLE = -4;
constexpr int TABRESULT_NOT_SELECTED = -5;
constexpr int TABRESULT_ALREADY_EDITING = -6;
constexpr int TABRESULT_TEXT_TOO_LONG = -7;
constexpr int TABRESULT_NO_TOOLTIP_STYLE = -8;
constexpr int TABRESULT_NO_TOOLTIP_WINDOW = -9;

// The longest label a tab holds.
constexpr int kTabTextMax = 29;

// Notification codes.
constexpr UINT TABNOTIFY_CLICK = 1;
constexpr UINT TABNOTIFY_RCLICK = 2;
constexpr UINT TABNOTIFY_SELCHANGE = 3;
constexpr UINT TABNOTIFY_HIGHLIGHTCHANGE = 4;
constexpr UINT TABNOTIFY_ITEMMOVE = 5;
constexpr UINT TABNOTIFY_ITEMCOPY = 6;
constexpr UINT TABNOTIFY_LABELUPDATE = 7;  // a nonzero answer keeps the label editor open
constexpr UINT TABNOTIFY_OUTOFMEMORY = 8;

#pragma pack(push, 1)

// Passed by address with WM_NOTIFY; byte-packed, 82 bytes. `window` holds the strip's own
// 32-bit control number, since a window handle here does not fit in 32 bits.
struct TabNotification {
    DWORD window;
    DWORD id;
    DWORD code;
    LONG index;       // a tab index or a negative hit code
    char text[30];    // zero-terminated
    DWORD data;
    LONG rect[4];     // the tab's text rectangle: left, top, right, bottom
    LONG point[2];    // x, y in client coordinates; 0, 0 when not from the mouse
    BOOL selected;
    BOOL highlighted;
};

#pragma pack(pop)

static_assert(sizeof(TabNotification) == 82);
static_assert(offsetof(TabNotification, text) == 16);
static_assert(offsetof(TabNotification, data) == 46);
static_assert(offsetof(TabNotification, rect) == 50);
static_assert(offsetof(TabNotification, point) == 66);
static_assert(offsetof(TabNotification, selected) == 74);
static_assert(offsetof(TabNotification, highlighted) == 78);
