/*
 * Prepares an export palette for transparent pictures and tells whether a picture has
 * transparency. The matte colour goes in first, so that it has a place before the blended edge
 * colours use up the remaining entries.
 */
#include "document/ExportPalette.h"

#include <algorithm>

#include "document/ImageDoc.h"
#include "image/DibImage.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

bool HasColour(const LOGPALETTE& palette, int count, COLORREF colour)
{
    for (int i = 0; i < count; ++i) {
        const PALETTEENTRY& e = palette.palPalEntry[i];
        // Flags are ignored; the colour bytes alone decide a match.
        if (RGB(e.peRed, e.peGreen, e.peBlue) == colour)
            return true;
    }
    return false;
}

void SetEntry(PALETTEENTRY& entry, COLORREF colour)
{
    entry.peRed = GetRValue(colour);
    entry.peGreen = GetGValue(colour);
    entry.peBlue = GetBValue(colour);
    entry.peFlags = 0;
}

} // namespace

void AddMatteToPalette(CImageDoc* doc, COLORREF matte, int limit, LOGPALETTE* palette)
{
    if (!palette || limit <= 0)
        return;
    if (matte == COLORREF(-1))
        matte = kWhite;
    limit = std::min(limit, 256);
    const int count = palette->palNumEntries;
    if (count < limit) {
        // Appending raises the entry count, so the caller's palette needs storage for `limit`
        // entries.
        if (!HasColour(*palette, count, matte))
            SetEntry(palette->palPalEntry[palette->palNumEntries++], matte);
        // With 200 entries, a limit of 256 and a new matte, the palette now has 201, leaving room
        // for 55 edge colours.
        const int room = limit - int(palette->palNumEntries);
        if (room > 0 && doc)
            if (CDibImage* composite = doc->GetCompositeImage())
                composite->AddSemiTransparentColors(matte, palette, room);
    } else if (!HasColour(*palette, std::min(count, 256), matte)) {
        // In a full palette of 256 entries this overwrites entry 255.
        SetEntry(palette->palPalEntry[std::min(count, 256) - 1], matte);
    }
}

bool ShowsTransparency(const CDibImage& image)
{
    const BYTE* alpha = image.GetAlphaPlane();
    if (!alpha)
        return false;
    // The plane is read as width * height bytes in a row, without padding between rows; the search
    // stops at the first value below 255.
    const std::size_t size = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    return std::any_of(alpha, alpha + size, [](BYTE value) { return value != 255; });
}

bool CompositeShowsTransparency(CImageDoc* doc)
{
    const CDibImage* composite = doc ? doc->GetCompositeImage() : nullptr;
    return composite && ShowsTransparency(*composite);
}
