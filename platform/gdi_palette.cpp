/*
 * Implements palettes as heap objects holding a vector of entries, with free functions working on
 * the handle and CPalette as an owning wrapper that forwards to them. Handles from CreatePalette
 * and CreateHalftonePalette must be deleted, while the default palette is one static object that
 * DeleteObject refuses. The queries accept a null handle and return 0, so an empty CPalette can be
 * queried too.
 */
#include "platform/gdi_palette.h"

#include <algorithm>
#include <new>
#include <vector>

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
};

const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

namespace {

HPALETTE make_palette(std::vector<PALETTEENTRY> entries)
{
    auto* palette = new (std::nothrow) PaletteObject;
    if (palette)
        palette->entries = std::move(entries);
    return palette;
}

// Ten static colours, the 6-level colour cube, twenty greys between the cube's levels and
// the other ten static colours: 256 entries, as the display's static colours sit at both
// ends of a palette.
std::vector<PALETTEENTRY> halftone_entries()
{
    // The cube starts at index 10, and a colour sits at 10 + 36r + 6g + b. Steps 1, 2, 3 give
    // index 61, the colour (51, 102, 153). The total is 10 + 216 + 20 + 10 = 256.
    std::vector<PALETTEENTRY> entries(kStaticColors, kStaticColors + 10);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back({BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
    for (int gap = 0; gap < 5; ++gap) {
        // Four greys spread over each gap between two of the cube's levels.
        for (int k = 1; k <= 4; ++k) {
            // Adding 2 before dividing by 5 rounds to the nearest level: the first gap gets 10,
            // 20, 31 and 41, the second 61, 71, 82 and 92.
            BYTE level = BYTE(gap * 51 + (51 * k + 2) / 5);
            entries.push_back({level, level, level, 0});
        }
    }
    entries.insert(entries.end(), kStaticColors + 10, kStaticColors + 20);
    return entries;
}

} // namespace

HPALETTE CreatePalette(const LOGPALETTE* block)
{
    if (!block)
        return nullptr;
    int count = std::min<int>(block->palNumEntries, 256);
    return make_palette(std::vector<PALETTEENTRY>(block->palPalEntry, block->palPalEntry + count));
}

BOOL DeleteObject(HPALETTE palette)
{
    // The default palette has static storage, so it must never reach delete.
    if (!palette || palette == GetDefaultPalette())
        return FALSE;
    delete palette;
    return TRUE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    if (!palette)
        return 0;
    UINT size = static_cast<UINT>(palette->entries.size());
    if (!entries)
        return size;
    // This check also keeps the unsigned size - start below from wrapping around.
    if (start >= size)
        return 0;
    // A request past the end is cut short: with 20 entries, start 15 and count 10 copy 5.
    UINT n = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    if (!palette)
        return 0;
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    // A negative value means no entry has been measured yet, so the first one is always taken. The
    // largest distance, 3 * 255 * 255 = 195075, fits an int.
    int bestDistance = -1;
    for (UINT i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

HPALETTE CreateHalftonePalette()
{
    return make_palette(halftone_entries());
}

HPALETTE GetDefaultPalette()
{
    static PaletteObject palette{std::vector<PALETTEENTRY>(kStaticColors, kStaticColors + 20)};
    return &palette;
}

BOOL CPalette::CreatePalette(const LOGPALETTE* block)
{
    // The new palette is made before the old one is touched, so a failure leaves the current
    // palette in place.
    HPALETTE palette = ::CreatePalette(block);
    if (!palette)
        return FALSE;
    Attach(palette);
    return TRUE;
}

BOOL CPalette::DeleteObject()
{
    BOOL deleted = ::DeleteObject(m_hObject);
    // The handle is cleared even when the deletion was refused, as for the default palette, so the
    // destructor does not try it again.
    m_hObject = nullptr;
    return deleted;
}

void CPalette::Attach(HPALETTE palette)
{
    DeleteObject();
    m_hObject = palette;
}

HPALETTE CPalette::Detach()
{
    HPALETTE palette = m_hObject;
    // Clearing the member passes ownership to the caller; otherwise the destructor would delete
    // the returned palette.
    m_hObject = nullptr;
    return palette;
}

int CPalette::GetEntryCount() const
{
    return static_cast<int>(::GetPaletteEntries(m_hObject, 0, 0, nullptr));
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    return ::GetPaletteEntries(m_hObject, start, count, entries);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const
{
    return ::GetNearestPaletteIndex(m_hObject, color);
}
