#pragma once
// Small owners of drawing objects: a bitmap (a cairo image surface) and drawing contexts
// (cairo contexts) that are acquired by the constructor and released by the destructor.

#include <cairo.h>

#include "platform/win_types.h"

namespace gdiw {

using HBITMAP = cairo_surface_t*; // an image surface
using HDC = cairo_t*;

class CBitmap {
public:
    CBitmap() = default;
    // copy TRUE takes a copy of `h`; FALSE adopts `h` itself.
    CBitmap(HBITMAP h, BOOL copy);
    // A new bitmap of the size, of the kind `dc` draws on (32-bit ARGB without one).
    CBitmap(HDC dc, int width, int height);
    virtual ~CBitmap() { Release(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Releases the current bitmap, then takes a copy.
    void Assign(HBITMAP h);
    void Assign(const CBitmap& other) { Assign(other.m_handle); }
    // Releases the current bitmap, then adopts `h` itself.
    void Attach(HBITMAP h);
    void Release();
    // Hands the bitmap to the caller; the wrapper becomes empty without freeing it.
    HBITMAP Detach();

    HBITMAP GetHandle() const { return m_handle; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    WORD GetBitsPixel() const { return m_bitsPixel; }
    // (0, 0, width, height).
    const RECT* GetRect();

private:
    // Takes `h` when it is a usable image surface; else frees it and stays empty.
    void Adopt(HBITMAP h);

    HBITMAP m_handle = nullptr;
    int m_width = 0;
    int m_height = 0;
    WORD m_bitsPixel = 0;
    RECT m_rect{};
};

class CBaseDC {
public:
    CBaseDC() = default;
    // Takes `dc`, which the wrapper destroys.
    explicit CBaseDC(HDC dc) : m_dc(dc) {}
    // The same context as `other`, attached: neither destroyed nor restored here.
    CBaseDC(const CBaseDC& other) : m_dc(other.m_dc), m_attached(TRUE) {}
    CBaseDC& operator=(const CBaseDC&) = delete;
    virtual ~CBaseDC();

    HDC GetDC() const { return m_dc; }

protected:
    HDC m_dc = nullptr;
    BOOL m_attached = FALSE;
    BOOL m_saved = FALSE; // the state to restore on destruction was saved
};

// A context drawing into `bitmap`, which must outlive it.
class CCompatibleDC : public CBaseDC {
public:
    explicit CCompatibleDC(const CBitmap& bitmap);
};

// Draws into a copy of `rect` of the target's surface and puts the result back in one step
// when destroyed, so the target never shows a half-drawn state. `rect` may be given in any
// corner order; null or empty means the target's whole surface.
class CDoubleBufferDC : public CBaseDC {
public:
    CDoubleBufferDC(const CBaseDC& target, const RECT* rect);
    ~CDoubleBufferDC() override;

    const RECT& GetTargetRect() const { return m_rect; }

private:
    CBaseDC m_target;
    RECT m_rect;
    CBitmap m_bitmap;
};

} // namespace gdiw
