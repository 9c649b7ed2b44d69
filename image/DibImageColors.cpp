// Transparency made from pixel values and colours, and colours taken from transparency.

#include <algorithm>
#include <unordered_set>

#include "image/DibImage.h"
#include "pixel/color.h"
#include "pixel/region_ops_color_mask.h"
#include "platform/global_memory.h"

namespace {

// Below this a channel counts as zero, and a pixel as not holding the colour at all.
constexpr double kColorToAlphaEpsilon = 0.0001;

// How much of channel p cannot come from c laid over a transparent background.
double channel_alpha(double p, double c)
{
    if (c < kColorToAlphaEpsilon)
        return p;
    // Channels run from 0 to 1. With p 0.75 and c 0.5 the result is 0.25 / 0.5 = 0.5. The test
    // above keeps c away from zero for the last division, and p > c keeps 1 - c above zero here.
    if (p > c)
        return (p - c) / (1.0 - c);
    if (p < c)
        return (c - p) / c;
    return 0.0;
}

// Removes `c` from the pixel colour `p` (alpha in p.a), in place.
void color_to_alpha(ColorRGBA& p, const ColorRGBA& c)
{
    // The channel that needs the most opacity decides, which keeps the results below within 0 to
    // 1. White removed from (1, 0.5, 0.5) gives max(0, 0.5, 0.5) = 0.5, leaving pure red (1, 0, 0)
    // at half the old alpha.
    const double alpha =
        std::max({channel_alpha(p.r, c.r), channel_alpha(p.g, c.g), channel_alpha(p.b, c.b)});
    // The colour stays as it was here, since dividing by an alpha near zero would blow it up.
    if (alpha < kColorToAlphaEpsilon) {
        p.a = alpha;
        return;
    }
    p.r = c.r + (p.r - c.r) / alpha;
    p.g = c.g + (p.g - c.g) / alpha;
    p.b = c.b + (p.b - c.b) / alpha;
    p.a *= alpha;
}

// The integer mix truncates: value 200 at alpha 128 over matte 255 is (25600 + 32385) / 255 = 227.
BYTE blend_over(BYTE value, BYTE alpha, BYTE matte)
{
    return BYTE((value * alpha + (255 - alpha) * matte) / 255);
}

} // namespace

// Compares raw pixel values, so for a palette image `value` is an index. A missing alpha plane is
// first created fully opaque. The result is `value` when a pixel matched and -1 when none did.
LONG CDibImage::SetTransparentIndex(BYTE alpha, DWORD value)
{
    if (!m_pAlpha && !CreateAlpha(255))
        return -1;
    BYTE* bits = GetBits();
    if (!bits)
        return 0;
    bool matched = false;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = GetPixelPtr(0, y, bits);
        // The alpha plane is packed: one byte per pixel, rows m_nWidth apart, without the padding
        // that pixel rows may have.
        BYTE* alphaRow = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD pixel = 0;
            if (GetPixelFromRow(x, &pixel, row) && pixel == value) {
                alphaRow[x] = alpha;
                matched = true;
            }
        }
    }
    GlobalUnlock(m_hDIB);
    return matched ? LONG(value) : -1;
}

BOOL CDibImage::MakeColorTransparent(BYTE alpha, COLORREF key, int threshold, BOOL antialias)
{
    // The depth is tested first, so a refused image does not gain an alpha plane.
    if (m_nBitCount != 24 || (!m_pAlpha && !CreateAlpha(255)))
        return FALSE;
    BYTE* bits = GetBits();
    if (!bits)
        return FALSE;
    // The key in storage order (blue, green, red) with an opaque alpha byte after it.
    const BYTE keyBgra[4] = {GetBValue(key), GetGValue(key), GetRValue(key), 255};
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* pixel = GetPixelPtr(0, y, bits);
        BYTE* alphaRow = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x, pixel += 3) {
            if (threshold != 0) {
                const int closeness = fuzzy_select_pixel_value(keyBgra, pixel, nullptr, antialias,
                                                               threshold, 3, FALSE);
                // This mode rewrites the alpha of every pixel and ignores `alpha`: closeness 255
                // becomes 0, 200 becomes 55. The exact mode below changes just the pixels that are
                // still fully opaque, so earlier transparency survives.
                alphaRow[x] = BYTE(255 - (closeness & 255));
            } else if (alphaRow[x] == 255 && pixel[0] == keyBgra[0] && pixel[1] == keyBgra[1] &&
                       pixel[2] == keyBgra[2]) {
                alphaRow[x] = alpha;
            }
        }
    }
    GlobalUnlock(m_hDIB);
    return TRUE;
}

BOOL CDibImage::ColorToAlpha(COLORREF color)
{
    if (m_nBitCount != 24 || (!m_pAlpha && !CreateAlpha(255)))
        return FALSE;
    BYTE* bits = GetBits();
    if (!bits)
        return FALSE;
    ColorRGBA removed;
    color_set_rgba_uchar(&removed, GetRValue(color), GetGValue(color), GetBValue(color), 255);
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* pixel = GetPixelPtr(0, y, bits);
        BYTE* alpha = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x, pixel += 3, ++alpha) {
            ColorRGBA p;
            color_set_rgba_uchar(&p, pixel[2], pixel[1], pixel[0], *alpha);
            color_to_alpha(p, removed);
            color_get_rgba_uchar(&p, &pixel[2], &pixel[1], &pixel[0], alpha);
        }
    }
    GlobalUnlock(m_hDIB);
    return TRUE;
}

void CDibImage::AddSemiTransparentColors(COLORREF matte, LOGPALETTE* palette, int maxCount)
{
    if (!m_pAlpha || !palette || maxCount <= 0)
        return;
    // The block holds 256 entries; a caller that left too little room gets what fits.
    const int room = 256 - int(palette->palNumEntries);
    const int limit = std::min(maxCount, room);
    // A full palette gives a limit of zero or less, and the bits are then not locked at all.
    BYTE* bits = limit > 0 ? GetBits() : nullptr;
    if (!bits)
        return;
    std::unordered_set<DWORD> seen;
    int added = 0;
    for (int y = 0; y < m_nHeight && added < limit; ++y) {
        const BYTE* row = GetPixelPtr(0, y, bits);
        const BYTE* alphaRow = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth && added < limit; ++x) {
            const BYTE a = alphaRow[x];
            DWORD value = 0;
            // The insert comes last so that fully transparent and opaque pixels are not
            // remembered. The set ignores alpha: a value met at alpha 100 and later at 200 gets
            // one entry, blended at 100.
            if (a == 0 || a == 255 || !GetPixelFromRow(x, &value, row) ||
                !seen.insert(value).second)
                continue;
            PALETTEENTRY& entry = palette->palPalEntry[palette->palNumEntries++];
            entry.peRed = blend_over(GetRValue(value), a, GetRValue(matte));
            entry.peGreen = blend_over(GetGValue(value), a, GetGValue(matte));
            entry.peBlue = blend_over(GetBValue(value), a, GetBValue(matte));
            entry.peFlags = 0;
            ++added;
        }
    }
    GlobalUnlock(m_hDIB);
}

BOOL CDibImage::FillOpaque(COLORREF color)
{
    BYTE* bits = GetBits();
    if (!bits)
        return FALSE;
    const DWORD value = m_nBitCount <= 8 ? GetNearestPaletteIndex(m_hPalette, color) : color;
    for (int y = 0; y < m_nHeight; ++y) {
        // Without an alpha plane every pixel counts as opaque and is filled; with one, pixels of
        // alpha 0 keep their value.
        const BYTE* alphaRow = m_pAlpha ? m_pAlpha + std::size_t(y) * m_nWidth : nullptr;
        for (int x = 0; x < m_nWidth; ++x)
            if (!alphaRow || alphaRow[x] != 0)
                SetPixel(x, y, value, bits);
    }
    GlobalUnlock(m_hDIB);
    return TRUE;
}

DWORD CDibImage::GetTopLeftPixel() const
{
    DWORD value = 0;
    // A failed read also gives 0, which a caller cannot tell from a pixel whose value is 0.
    return GetPixel(0, 0, &value) ? value : 0;
}
