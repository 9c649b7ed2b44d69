#pragma once
// What a window shows, as the image side can ask for it. The window side installs a capture
// backed by its toolkit; without one no window can be captured.

#include <cairo.h>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class WindowCapture {
public:
    virtual ~WindowCapture() = default;
    // A new image surface (the caller destroys it) of `rect` in the window's coordinates,
    // the whole window from its top-left corner when null; null when the window cannot be
    // captured.
    virtual cairo_surface_t* Capture(HWND window, const RECT* rect) = 0;
};

// Installs `capture` (not owned; null: none) and returns the one installed before.
WindowCapture* SetWindowCapture(WindowCapture* capture);
// The installed capture, or null.
WindowCapture* GetWindowCapture();
