/*
 * Flattens a DIB onto a matte colour in place, pixel by pixel. DibMatteBlend does all its checks
 * before it writes, so a return of 0 leaves the image as it was. Each pixel is turned into red,
 * green and blue, blended, and written back as a colour or, in a palette image, as the index that
 * NearestEntry finds; the colour table itself does not change.
 */
#include "image/export/MatteBlend.h"

#include <climits>

#include "image/dib.h"

namespace {

constexpr COLORREF kNoMatte = COLORREF(-1);
constexpr BYTE kHardEdge = 128;

BYTE Blend(BYTE colour, BYTE matte, BYTE alpha)
{
    // The division truncates: colour 200 over matte 0 at alpha 128 gives 25600 / 255 = 100. Alpha
    // 0 and 255 return the matte and the colour exactly.
    return BYTE((colour * alpha + matte * (255 - alpha)) / 255);
}

// The entry of the colour table nearest to the colour.
DWORD NearestEntry(const RGBQUAD* table, int count, BYTE r, BYTE g, BYTE b)
{
    DWORD best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int dr = table[i].rgbRed - r;
        const int dg = table[i].rgbGreen - g;
        const int db = table[i].rgbBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        // On a tie the lower index stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = DWORD(i);
        }
    }
    return best;
}

} // namespace

int DibMatteBlend(HGLOBAL dib, COLORREF matte, const BYTE* alpha)
{
    if (!dib || !alpha || !dib_handle_validate(dib))
        return 0;
    GlobalLockGuard lock(dib);
    auto* bytes = static_cast<BYTE*>(lock.get());
    if (!bytes)
        return 0;
    const int bits = dib_info_bit_count(bytes);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return 0;
    const bool hard = matte == kNoMatte;
    const BYTE mr = hard ? 255 : GetRValue(matte);
    const BYTE mg = hard ? 255 : GetGValue(matte);
    const BYTE mb = hard ? 255 : GetBValue(matte);
    const auto* table = reinterpret_cast<const RGBQUAD*>(
        bytes + reinterpret_cast<const BITMAPINFOHEADER*>(bytes)->biSize);
    const int entries = bits == 24 ? 0 : dib_info_color_count(bytes);
    if (bits != 24 && entries == 0)
        return 0;
    const LONG width = dib_width(bytes);
    const LONG height = dib_height(bytes);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE a = alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // From here a hard edge is an ordinary blend with alpha 0 or 255: 127 turns white, 128
            // keeps the pixel.
            if (hard)
                a = a < kHardEdge ? 0 : 255;
            // Besides saving work, this keeps an opaque palette pixel's index, which a new search
            // could change to a lower entry of the same colour.
            if (a == 255)
                continue;
            DWORD value = 0;
            dib_get_pixel(x, y, &value, bytes);
            BYTE r, g, b;
            if (bits == 24) {
                r = GetRValue(value), g = GetGValue(value), b = GetBValue(value);
            } else {
                // An index past the end of the table is read as entry 0.
                const RGBQUAD& entry = table[value < DWORD(entries) ? value : 0];
                r = entry.rgbRed, g = entry.rgbGreen, b = entry.rgbBlue;
            }
            r = Blend(r, mr, a), g = Blend(g, mg, a), b = Blend(b, mb, a);
            value = bits == 24 ? RGB(r, g, b) : NearestEntry(table, entries, r, g, b);
            dib_set_pixel(x, y, value, bytes);
        }
    return 1;
}
