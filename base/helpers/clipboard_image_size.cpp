/*
 * Reads the size of the clipboard's picture through the installed ClipboardAccess, trying the
 * DIB's header first and the bitmap second. Each attempt opens and closes the clipboard with its
 * own holder, so the content may change between the two.
 */
#include "base/helpers/clipboard_image_size.h"

#include <cstring>

namespace {

ClipboardAccess* g_clipboard = nullptr;

// Opens the clipboard for the lifetime of the holder.
class OpenClipboard {
public:
    explicit OpenClipboard(HWND owner) : m_open(g_clipboard && g_clipboard->Open(owner)) {}
    ~OpenClipboard()
    {
        // Only a successful Open is paired with Close. The call goes through g_clipboard again, so
        // the installed object must stay in place while a holder lives.
        if (m_open)
            g_clipboard->Close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

// The size from a packed DIB's header, checked against the block's size first.
bool ReadDibHeaderSize(HGLOBAL dib, SIZE* out)
{
    GlobalLockGuard lock(dib);
    const std::size_t blockSize = GlobalSize(dib);
    DWORD headerSize = 0;
    if (!lock || blockSize < sizeof headerSize)
        return false;
    // The leading size field tells which header follows; memcpy makes no demand on the block's
    // alignment.
    std::memcpy(&headerSize, lock.get(), sizeof headerSize);
    if (headerSize == sizeof(BITMAPCOREHEADER) && blockSize >= sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, lock.get(), sizeof core);
        *out = SIZE{core.bcWidth, core.bcHeight};
        return true;
    }
    // Longer headers begin with the same fields, so a 124-byte one is read through the 40-byte
    // structure. The height keeps its sign: a top-down DIB gives a negative one.
    if (headerSize >= sizeof(BITMAPINFOHEADER) && blockSize >= headerSize) {
        BITMAPINFOHEADER info;
        std::memcpy(&info, lock.get(), sizeof info);
        *out = SIZE{info.biWidth, info.biHeight};
        return true;
    }
    return false;
}

} // namespace

void SetClipboardAccess(ClipboardAccess* access)
{
    g_clipboard = access;
}

BOOL GetClipboardImageSize(SIZE* out, HWND owner)
{
    return GetClipboardDibSize(out, owner) || GetClipboardBitmapSize(out, owner);
}

BOOL GetClipboardDibSize(SIZE* out, HWND owner)
{
    OpenClipboard clipboard(owner);
    if (!clipboard)
        return FALSE;
    // The handle belongs to the clipboard, so the header is read while the holder still keeps it
    // open.
    const HGLOBAL dib = g_clipboard->GetDib();
    return dib && ReadDibHeaderSize(dib, out);
}

BOOL GetClipboardBitmapSize(SIZE* out, HWND owner)
{
    OpenClipboard clipboard(owner);
    return clipboard && g_clipboard->GetBitmapSize(out);
}
