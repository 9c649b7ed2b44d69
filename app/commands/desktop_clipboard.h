#pragma once
// The desktop clipboard behind the program's clipboard interfaces: a picture
// another program copied (image data of any type the toolkit reads) is offered
// as a bitmap, since desktop clipboards carry no device-independent bitmaps of
// their own.

#include "base/helpers/clipboard_image_size.h"
#include "platform/clipboard.h"

// The picture for the image side (pasting).
class DesktopImageClipboard : public ImageClipboard {
public:
    HGLOBAL GetDib() override { return nullptr; }
    cairo_surface_t* GetBitmap() override;
    bool HasImage() override;
};

// The picture's size for the commands that ask it before they make an image.
class DesktopClipboardAccess : public ClipboardAccess {
public:
    bool Open(HWND) override { return true; }
    void Close() override {}
    HGLOBAL GetDib() override { return nullptr; }
    bool GetBitmapSize(SIZE* out) override;
};

// Installs both for the running program, with the reader of the program's own
// format for the document side; RemoveDesktopClipboard puts the empty ones back.
void InstallDesktopClipboard();
void RemoveDesktopClipboard();
