#pragma once
// What a document tells its views. Views register with the document as message receivers;
// these numbers are private between the document and the image view (WM_APP range, clear
// of the program's WM_USER messages).

#include "platform/window_messages.h"

// wParam: a ViewUpdateHint; lParam: the hint's object (a CDibImage* for hint 2, a const
// RECT* in canvas pixels for hints 3 and 6, else 0). Valid only during the call.
constexpr UINT WM_VIEW_UPDATE = 0x8000 + 0x101;
// The view recomposites and repaints on its next idle pass.
constexpr UINT WM_VIEW_SET_REFRESH_PENDING = 0x8000 + 0x102;
// The view re-shows the histogram tool for its active image when that tool is current.
constexpr UINT WM_VIEW_REFRESH_HISTOGRAM = 0x8000 + 0x103;

// lParam: a ViewPlacement the view fills with its document, the image point under the
// top-left corner of its client area, the client area's size and the zoom factor.
constexpr UINT WM_VIEW_GET_PLACEMENT = 0x8000 + 0x104;

// The view's window asks for the user's attention: a warning beep, its image window brought
// forward and the main window flashing until it is activated.
constexpr UINT WM_VIEW_DRAW_ATTENTION = 0x8000 + 0x105;

class CImageDoc;
struct ViewPlacement {
    CImageDoc* doc = nullptr;
    POINT origin;
    SIZE client{};
    float zoom = 1.0f; // client pixels per canvas pixel
};

enum ViewUpdateHint : int {
    HINT_RECOMPOSITE = 0,
    HINT_RESET_ALL = 1,
    HINT_IMAGE_AREA = 2,
    HINT_QUEUE_RECOMPOSITE_RECT = 3,
    HINT_REPAINT_QUEUED = 4,
    HINT_INVALIDATE = 5,
    HINT_QUEUE_REPAINT_RECT = 6,
    HINT_REPAINT_QUEUED_ONLY = 7,
};
