#pragma once
// The size of the picture on the clipboard, asked before New or Paste makes an image.

#include "platform/global_memory.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// What these helpers need of the system clipboard. The window side installs the real one;
// until one is installed the clipboard cannot be opened.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // Takes the clipboard for `owner`; false when another program holds it.
    virtual bool Open(HWND owner) = 0;
    virtual void Close() = 0;
    // The packed DIB on the clipboard, owned by the clipboard; null when there is none.
    virtual HGLOBAL GetDib() = 0;
    // The size of the device-dependent bitmap on the clipboard; false when there is none.
    virtual bool GetBitmapSize(SIZE* out) = 0;
};

// Installs the clipboard the helpers use (not owned); null removes it.
void SetClipboardAccess(ClipboardAccess* access);

// The DIB's size, else the bitmap's; FALSE when the clipboard holds neither.
BOOL GetClipboardImageSize(SIZE* out, HWND owner);
// Width and height from the header of the clipboard's DIB (info or core header, as stored;
// a bottom-up DIB has a positive height). FALSE when the clipboard cannot be opened, holds
// no DIB, or the block is too small for the header it names.
BOOL GetClipboardDibSize(SIZE* out, HWND owner);
// The size of the clipboard's bitmap; FALSE when the clipboard cannot be opened or holds
// none.
BOOL GetClipboardBitmapSize(SIZE* out, HWND owner);
