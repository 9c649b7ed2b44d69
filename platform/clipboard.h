#pragma once
// The system clipboard as the image side sees it. The window side installs an
// implementation backed by the desktop clipboard; without one the clipboard is empty.

#include <cairo.h>

#include "platform/global_memory.h"

class ImageClipboard {
public:
    virtual ~ImageClipboard() = default;
    // A copy of the clipboard's device-independent picture as a packed DIB (the caller owns
    // it); null when there is none or the clipboard cannot be opened.
    virtual HGLOBAL GetDib() = 0;
    // A copy of the clipboard's bitmap picture as a new image surface (the caller destroys
    // it); null when there is none.
    virtual cairo_surface_t* GetBitmap() = 0;
    // Whether either picture is offered, without copying it.
    virtual bool HasImage() = 0;
};

// Installs `clipboard` (not owned; null: none) and returns the one installed before.
ImageClipboard* SetImageClipboard(ImageClipboard* clipboard);
// The installed clipboard, or null.
ImageClipboard* GetImageClipboard();
