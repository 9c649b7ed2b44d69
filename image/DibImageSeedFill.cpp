// Seed fills of a CDibImage: scanline fills by colour and by alpha, and the boundary fill.
// Their stacks grow as the area needs, so no part of a large or winding area is dropped.

#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

namespace {

constexpr int kFillModeReference = 2;

COLORREF pixel_colour(const BYTE* p)
{
    return RGB(p[2], p[1], p[0]);
}

bool colours_match(COLORREF a, COLORREF b, int tolerance)
{
    if (tolerance == 0)
        return (a & 0xFFFFFF) == (b & 0xFFFFFF);
    const int dr = GetRValue(a) - GetRValue(b);
    const int dg = GetGValue(a) - GetGValue(b);
    const int db = GetBValue(a) - GetBValue(b);
    return std::int64_t(dr) * dr + dg * dg + db * db <= std::int64_t(tolerance) * tolerance;
}

// The first of the `count` entries nearest to the colour (0 without entries).
DWORD nearest_entry(const PALETTEENTRY* entries, int count, COLORREF colour)
{
    DWORD nearest = 0;
    int best = 0x7FFFFFFF;
    for (int i = 0; i < count; ++i) {
        const int dr = entries[i].peRed - GetRValue(colour);
        const int dg = entries[i].peGreen - GetGValue(colour);
        const int db = entries[i].peBlue - GetBValue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            nearest = static_cast<DWORD>(i);
        }
    }
    return nearest;
}

// One run of pixels of row y between xl and xr whose neighbours in row y + dy are still to
// be looked at.
struct FillSegment {
    int y;
    int xl;
    int xr;
    int dy;
};

// The scanline seed fill: paints every pixel 4-connected to (x, y) for which `inside` holds.
// A painted pixel must no longer be inside.
template <class Inside, class Paint>
void scanline_fill(int width, int height, int x, int y, Inside&& inside, Paint&& paint)
{
    std::vector<FillSegment> stack;
    auto push = [&](int row, int xl, int xr, int dy) {
        if (row + dy >= 0 && row + dy < height)
            stack.push_back({row, xl, xr, dy});
    };
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        const FillSegment s = stack.back();
        stack.pop_back();
        const int row = s.y + s.dy;
        int cx = s.xl;
        for (; cx >= 0 && inside(cx, row); --cx)
            paint(cx, row);
        // Nothing inside at the segment's left end: only look for the next run within it.
        bool seeking = cx >= s.xl;
        int left = cx + 1;
        if (!seeking) {
            if (left < s.xl)
                push(row, left, s.xl - 1, -s.dy); // leaks round the left end
            cx = s.xl + 1;
        }
        do {
            if (!seeking) {
                for (; cx < width && inside(cx, row); ++cx)
                    paint(cx, row);
                push(row, left, cx - 1, s.dy);
                if (cx > s.xr + 1)
                    push(row, s.xr + 1, cx - 1, -s.dy); // leaks round the right end
            }
            seeking = false;
            for (++cx; cx <= s.xr && !inside(cx, row); ++cx) {
            }
            left = cx;
        } while (cx <= s.xr);
    }
}

} // namespace

BOOL CDibImage::FloodFill(COLORREF fill, int tolerance, COLORREF reference, int x, int y,
                          int mode, CProgressCtrl*)
{
    if (m_nBitCount != 24 || tolerance < 0 || colours_match(fill, reference, tolerance) ||
        x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    auto inside = [&](int px, int py) {
        const COLORREF colour = pixel_colour(GetPixelPtr(px, py, bits.get()));
        if (mode == kFillModeReference)
            return colours_match(colour, reference, tolerance) && GetAlpha(px, py) != 0;
        return !colours_match(colour, reference, tolerance) &&
               !colours_match(colour, fill, tolerance);
    };
    auto paint = [&](int px, int py) {
        BYTE* p = GetPixelPtr(px, py, bits.get());
        p[0] = GetBValue(fill);
        p[1] = GetGValue(fill);
        p[2] = GetRValue(fill);
    };
    // In mode 2 a painted pixel no longer matches the reference; in the others it matches
    // the fill colour: either way it leaves the area.
    if (inside(x, y))
        scanline_fill(m_nWidth, m_nHeight, x, y, inside, paint);
    return TRUE;
}

BOOL CDibImage::FloodFillAlpha(COLORREF fill, int tolerance, COLORREF reference, int x, int y,
                               int mode, CProgressCtrl*)
{
    if (m_nBitCount != 24 || tolerance < 0 || colours_match(fill, reference, tolerance) ||
        x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    if (!HasAlpha() && !CreateAlpha(255))
        return FALSE;
    const int seedAlpha = GetAlpha(x, y);
    // A pixel's new alpha may fall inside the tolerance again: each pixel is filled once.
    std::vector<bool> filled(std::size_t(m_nWidth) * m_nHeight);
    auto inside = [&](int px, int py) {
        if (filled[std::size_t(py) * m_nWidth + px])
            return false;
        const int difference = GetAlpha(px, py) - seedAlpha;
        if (difference > tolerance || -difference > tolerance)
            return false;
        if (mode == kFillModeReference)
            return true;
        const COLORREF colour = pixel_colour(GetPixelPtr(px, py, bits.get()));
        return !colours_match(colour, reference, tolerance) &&
               !colours_match(colour, fill, tolerance);
    };
    auto paint = [&](int px, int py) {
        filled[std::size_t(py) * m_nWidth + px] = true;
        BYTE* p = GetPixelPtr(px, py, bits.get());
        p[0] = GetBValue(fill);
        p[1] = GetGValue(fill);
        p[2] = GetRValue(fill);
        BYTE* alpha = GetAlphaPtr(px, py);
        *alpha = static_cast<BYTE>(255 - *alpha);
    };
    if (inside(x, y))
        scanline_fill(m_nWidth, m_nHeight, x, y, inside, paint);
    return TRUE;
}

BOOL CDibImage::FloodFillRecursive(int x, int y, COLORREF fill, COLORREF boundary)
{
    if (m_nBitCount != 24 && m_nBitCount != 8 && m_nBitCount != 4 && m_nBitCount != 1)
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    fill &= 0xFFFFFF;
    boundary &= 0xFFFFFF;
    // Palette images write the entry nearest to the fill colour and compare entry colours,
    // so a written pixel always stops the fill.
    PALETTEENTRY entries[256] = {};
    DWORD fillValue = fill;
    if (IsIndexed()) {
        const int count = static_cast<int>(
            GetPaletteEntries(m_hPalette, 0, ColorCountForBits(m_nBitCount), entries));
        fillValue = nearest_entry(entries, count, fill);
        fill = RGB(entries[fillValue].peRed, entries[fillValue].peGreen,
                   entries[fillValue].peBlue);
    }
    auto colour_at = [&](int px, int py) -> COLORREF {
        DWORD value = 0;
        GetPixel(px, py, &value, bits.get(), TRUE);
        if (!IsIndexed())
            return value;
        const PALETTEENTRY& e = entries[value & 0xFF];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };
    // Each pixel is painted as it is pushed, so the stack holds at most one entry per pixel.
    std::vector<POINT> stack;
    auto visit = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= m_nWidth || py >= m_nHeight)
            return;
        const COLORREF colour = colour_at(px, py);
        if (colour == fill || colour == boundary)
            return;
        SetPixel(px, py, fillValue, bits.get());
        stack.push_back({px, py});
    };
    visit(x, y);
    while (!stack.empty()) {
        const POINT p = stack.back();
        stack.pop_back();
        visit(p.x + 1, p.y);
        visit(p.x - 1, p.y);
        visit(p.x, p.y + 1);
        visit(p.x, p.y - 1);
    }
    return TRUE;
}
