// Filling and clearing the pixels of a CDibImage.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

// `rgb` must hold width x height x 3 bytes, red first, top row first and without row padding; the
// pointer simply runs on from row to row.
BOOL CDibImage::SetRGBPixels(const BYTE* rgb)
{
    if (m_nBitCount != 24)
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* p = GetPixelPtr(0, y, bits.get());
        for (int x = 0; x < m_nWidth; ++x, p += 3, rgb += 3) {
            // The image stores blue first, so the outer two bytes swap places.
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    }
    return TRUE;
}

BOOL CDibImage::FillRGB(BYTE red, BYTE green, BYTE blue)
{
    if (m_nBitCount != 24)
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* p = GetPixelPtr(0, y, bits.get());
        for (int x = 0; x < m_nWidth; ++x, p += 3) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
    return TRUE;
}

BOOL CDibImage::FillRect(int x, int y, int width, int height, COLORREF color)
{
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    // The sum is made in 64 bits because x + width can overflow an int when a caller passes a huge
    // width to mean everything to the right.
    int right = int(std::min<std::int64_t>(std::int64_t(x) + width, m_nWidth));
    int bottom = int(std::min<std::int64_t>(std::int64_t(y) + height, m_nHeight));
    for (int row = std::max(y, 0); row < bottom; ++row) {
        BYTE* start = GetPixelPtr(0, row, bits.get());
        for (int col = std::max(x, 0); col < right; ++col)
            SetPixelInRow(col, color, start);
    }
    return TRUE;
}

// Zeroes the stored bytes, row padding included, and the alpha plane, so an image with alpha
// becomes fully transparent. ClearRect, in contrast, leaves alpha alone.
BOOL CDibImage::Clear()
{
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    std::memset(bits.get(), 0, std::size_t(m_nStride) * m_nHeight);
    if (m_pAlpha)
        std::memset(m_pAlpha, 0, m_nAlphaSize);
    return TRUE;
}

BOOL CDibImage::ClearRect(const RECT* rect)
{
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    RECT area = rect ? IntersectRects(*rect, GetRect()) : GetRect();
    // A rectangle that misses the image is a success with nothing to do.
    if (IsRectEmpty(area))
        return TRUE;
    // Whole bytes covering the columns: sub-byte pixels share their edge bytes.
    std::int64_t first = std::int64_t(area.left) * m_nBitCount / 8;
    // Rounded up to a whole byte. At 24 bits, columns 2 to 5 (exclusive) give bytes 6 to 15, nine
    // in all.
    std::int64_t last = (std::int64_t(area.right) * m_nBitCount + 7) / 8;
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows are stored bottom-up, so row 0 is the last one in memory.
        BYTE* row = bits.get() + std::int64_t(m_nHeight - 1 - y) * m_nStride;
        std::memset(row + first, 0, last - first);
    }
    return TRUE;
}
