// Putting an image on a cairo surface, and the checkerboard that shows its transparency.

#include <algorithm>

#include "base/settings/app_settings.h"
#include "image/DibImage.h"
#include "image/dib_surface.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

// An inverted rectangle counts as empty too, so Draw refuses it and does not mirror the image.
bool is_empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

BOOL CDibImage::Draw(cairo_t* cr, const RECT* dst, const RECT* src) const
{
    const RECT whole = GetRect();
    // A null rectangle stands for the whole image. These are references, so `whole` has to stay
    // alive until the paint call.
    const RECT& target = dst ? *dst : whole;
    const RECT& source = src ? *src : whole;
    if (!m_hDIB || is_empty(target) || is_empty(source))
        return FALSE;
    return dib_paint(cr, target, m_hDIB, source) != 0;
}

BOOL CDibImage::DrawToBaseDC(cairo_surface_t* target, const RECT* dst, const RECT* src) const
{
    // Null is tested before the status is read, and a surface already in an error state is refused
    // before a context is made for it.
    if (!target || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
        return FALSE;
    cairo_t* cr = cairo_create(target);
    const BOOL drawn = Draw(cr, dst, src);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return drawn;
}

cairo_surface_t* CDibImage::CreateDibSection() const
{
    return dib_to_dib_section(m_hDIB);
}

void CDibImage::FillCheckerboard()
{
    BYTE* bits = GetBits();
    if (!bits)
        return;
    const COLORREF colours[2] = {g_appSettings.checkerColor1, g_appSettings.checkerColor2};
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* row = GetPixelPtr(0, y, bits);
        for (int x = 0; x < m_nWidth; ++x) {
            // Integer division numbers the cells, and the parity of the sum picks the colour. The
            // first cell has sum 0, its right and lower neighbours 1, and the diagonal one 2,
            // which is the first colour again.
            const int band = y / kCheckerboardCellSize + x / kCheckerboardCellSize;
            SetPixelInRow(x, colours[band & 1], row);
        }
    }
    GlobalUnlock(m_hDIB);
}

void CDibImage::BlendOverTile(int x, int y, int width, int height, const CDibImage& tile)
{
    // Cutting the left overhang shrinks the width as well: x -5 with width 20 becomes x 0 with
    // width 15.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    width = std::min(width, m_nWidth - x);
    height = std::min(height, m_nHeight - y);
    if (width <= 0 || height <= 0 || !m_pAlpha || !tile.m_hDIB || tile.m_nWidth <= 0
        || tile.m_nHeight <= 0 || m_nBitCount != 24 || tile.m_nBitCount != 24)
        return;
    BYTE* bits = GetBits();
    // The tile is locked after this image, and if that fails the first lock is released before
    // returning.
    BYTE* tileBits = bits ? tile.GetBits() : nullptr;
    if (!tileBits) {
        if (bits)
            GlobalUnlock(m_hDIB);
        return;
    }
    for (int py = y; py < y + height; ++py) {
        BYTE* pixel = GetPixelPtr(x, py, bits);
        // The tile repeats from the image's origin, not from the rectangle's corner, so separately
        // blended areas join without a seam. The alpha plane is left unchanged, so blending the
        // same area twice mixes the tile in twice.
        const BYTE* tileRow = tile.GetPixelPtr(0, py % tile.m_nHeight, tileBits);
        const BYTE* alpha = m_pAlpha + std::size_t(py) * m_nWidth + x;
        for (int px = x; px < x + width; ++px, pixel += 3, ++alpha) {
            const int a = *alpha;
            if (a == 255)
                continue;
            const BYTE* under = tileRow + std::size_t(px % tile.m_nWidth) * 3;
            for (int c = 0; c < 3; ++c)
                pixel[c] = BYTE((pixel[c] * a + under[c] * (255 - a)) / 255);
        }
    }
    GlobalUnlock(tile.m_hDIB);
    GlobalUnlock(m_hDIB);
}
