/*
 * Gives GDI-style bitmap and device context classes over cairo image surfaces and contexts.
 * Bitmaps take handles through one adopting method that rejects unusable surfaces, and release
 * them by dropping the cairo reference. The double buffer copies the target's area into a bitmap
 * of its own, lets the caller draw there, and writes the result back when destroyed, so its target
 * must outlive it.
 */
#include "view/GdiWrappers.h"

#include <algorithm>

namespace gdiw {

namespace {

WORD BitsPerPixel(cairo_format_t format)
{
    switch (format) {
    case CAIRO_FORMAT_ARGB32:
    case CAIRO_FORMAT_RGB24:
        return 32;
    case CAIRO_FORMAT_RGB16_565:
        return 16;
    case CAIRO_FORMAT_A8:
        return 8;
    case CAIRO_FORMAT_A1:
        return 1;
    default:
        return 0;
    }
}

HBITMAP CopyImage(HBITMAP h)
{
    // Only image surfaces have the format and size queried below.
    if (!h || cairo_surface_get_type(h) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    cairo_surface_flush(h);
    HBITMAP copy = cairo_image_surface_create(cairo_image_surface_get_format(h),
                                              cairo_image_surface_get_width(h),
                                              cairo_image_surface_get_height(h));
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces pixels together with their alpha instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, h, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

} // namespace

// Without `copy` the bitmap takes over the caller's reference, and destroys it if the surface is
// unusable.
CBitmap::CBitmap(HBITMAP h, BOOL copy)
{
    Adopt(copy ? CopyImage(h) : h);
}

CBitmap::CBitmap(HDC dc, int width, int height)
{
    // The format follows the target's when that is an image surface, and is otherwise 32-bit with
    // alpha. A width or height of zero or less leaves the bitmap empty.
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    if (dc) {
        cairo_surface_t* target = cairo_get_target(dc);
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
            format = cairo_image_surface_get_format(target);
    }
    if (width > 0 && height > 0)
        Adopt(cairo_image_surface_create(format, width, height));
}

// Takes ownership of `h` in every case. It overwrites the current handle without releasing it, so
// a bitmap that may hold one must call Release first.
void CBitmap::Adopt(HBITMAP h)
{
    if (!h)
        return;
    // Cairo reports a failed creation through a non-null surface in an error state, so the null
    // test alone is not enough.
    if (cairo_surface_status(h) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(h) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(h);
        return;
    }
    m_handle = h;
    m_width = cairo_image_surface_get_width(h);
    m_height = cairo_image_surface_get_height(h);
    m_bitsPixel = BitsPerPixel(cairo_image_surface_get_format(h));
}

void CBitmap::Assign(HBITMAP h)
{
    HBITMAP copy = CopyImage(h); // before releasing: `h` may be our own handle
    Release();
    Adopt(copy);
}

void CBitmap::Attach(HBITMAP h)
{
    // Releasing first would destroy the very surface being attached.
    if (h == m_handle)
        return;
    Release();
    Adopt(h);
}

void CBitmap::Release()
{
    if (m_handle)
        cairo_surface_destroy(m_handle);
    m_handle = nullptr;
    m_width = m_height = 0;
    m_bitsPixel = 0;
}

// The caller now owns the reference; Release will no longer drop it.
HBITMAP CBitmap::Detach()
{
    HBITMAP h = m_handle;
    m_handle = nullptr;
    return h;
}

const RECT* CBitmap::GetRect()
{
    // The result points to a member, so it is refilled by each call and lasts only as long as the
    // bitmap.
    m_rect = RECT{0, 0, m_width, m_height};
    return &m_rect;
}

CBaseDC::~CBaseDC()
{
    // The saved state is restored even on an attached context, which is not destroyed here.
    if (m_dc && m_saved)
        cairo_restore(m_dc);
    if (m_dc && !m_attached)
        cairo_destroy(m_dc);
}

CCompatibleDC::CCompatibleDC(const CBitmap& bitmap)
{
    if (!bitmap.GetHandle())
        return;
    m_dc = cairo_create(bitmap.GetHandle());
    cairo_save(m_dc);
    m_saved = TRUE;
}

namespace {

// Orders the corners, so (50, 40, 10, 20) becomes (10, 20, 50, 40). A null rectangle, or one with
// no width or height, means the whole target surface.
RECT BufferRect(const CBaseDC& target, const RECT* rect)
{
    if (rect && rect->left != rect->right && rect->top != rect->bottom)
        return RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                    std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    cairo_surface_t* surface = target.GetDC() ? cairo_get_target(target.GetDC()) : nullptr;
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return RECT{0, 0, cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface)};
    return RECT{};
}

} // namespace

// The bitmap's size comes from `m_rect`, so the class must declare `m_rect` before `m_bitmap`.
CDoubleBufferDC::CDoubleBufferDC(const CBaseDC& target, const RECT* rect)
    : m_target(target), m_rect(BufferRect(target, rect)),
      m_bitmap(target.GetDC(), m_rect.right - m_rect.left, m_rect.bottom - m_rect.top)
{
    if (!target.GetDC() || !m_bitmap.GetHandle())
        return;
    cairo_surface_t* surface = cairo_get_target(target.GetDC());
    m_dc = cairo_create(m_bitmap.GetHandle());
    // Drawing goes on over what the target shows.
    cairo_surface_flush(surface);
    cairo_set_operator(m_dc, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings the area's corner to the bitmap's origin: with left 10 and top
    // 20, target pixel (10, 20) lands on (0, 0).
    cairo_set_source_surface(m_dc, surface, -m_rect.left, -m_rect.top);
    cairo_paint(m_dc);
    // Back to cairo's defaults, blending and black, so the caller does not draw with the copied
    // picture as its source.
    cairo_set_operator(m_dc, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(m_dc, 0, 0, 0);
}

CDoubleBufferDC::~CDoubleBufferDC()
{
    HDC targetDc = m_target.GetDC();
    if (m_dc && targetDc) {
        cairo_surface_flush(m_bitmap.GetHandle());
        // Save and restore keep the target's own operator and source unchanged by the copy back.
        cairo_save(targetDc);
        cairo_set_operator(targetDc, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(targetDc, m_bitmap.GetHandle(), m_rect.left, m_rect.top);
        cairo_rectangle(targetDc, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                        m_rect.bottom - m_rect.top);
        cairo_fill(targetDc);
        cairo_restore(targetDc);
    }
    // The memory context goes before its bitmap (base destructor), then the bitmap member.
    if (m_dc)
        cairo_destroy(m_dc);
    // Cleared so that the base destructor does not destroy the context again.
    m_dc = nullptr;
}

} // namespace gdiw
