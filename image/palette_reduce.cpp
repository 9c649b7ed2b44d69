/*
 * Turns a palette or a 24-bit DIB into a list of colours, maps each colour to its nearest entry in
 * a reference palette, and packs the matched entries into a new block. The public functions pair
 * one colour source (palette_colors or dib_colors) with one reference (halftone, web-safe or the
 * caller's). All of them end in used_entries, so a failed source yields null before a reference
 * palette is built. Several colours may share one entry, so the result can be shorter than the
 * colour list.
 */
#include "image/palette_reduce.h"

#include <vector>

#include "image/dib.h"
#include "image/palette.h"
#include "platform/global_blocks.h"

namespace {

// The entries of `reference` nearest to any of `colors`, in reference order, in a new
// AllocLogPalette block.
LOGPALETTE* used_entries(HPALETTE reference, const std::vector<COLORREF>& colors)
{
    if (!reference)
        return nullptr;
    // One flag per possible index; the mask below keeps the subscript within these 256 whatever
    // the lookup returns.
    bool used[256] = {};
    for (COLORREF c : colors)
        used[GetNearestPaletteIndex(reference, c) & 0xFF] = true;
    LOGPALETTE* block = AllocLogPalette();
    if (!block)
        return nullptr;
    PALETTEENTRY entries[256];
    UINT size = GetPaletteEntries(reference, 0, 256, entries);
    int count = 0;
    // Walking the flags, not the colours, gives reference order and drops repeats: colours
    // matching entries 7, 3 and 7 put entry 3 in slot 0 and entry 7 in slot 1, with a count of 2.
    for (UINT i = 0; i < size; ++i)
        if (used[i])
            block->palPalEntry[count++] = entries[i];
    block->palNumEntries = static_cast<WORD>(count);
    block->palVersion = kPaletteVersion;
    return block;
}

// The colours of a palette's entries; false when they cannot be copied.
bool palette_colors(HPALETTE palette, std::vector<COLORREF>& colors)
{
    LOGPALETTE* copy = palette_copy_entries(palette, 256);
    if (!copy)
        return false;
    for (int i = 0; i < copy->palNumEntries; ++i) {
        const PALETTEENTRY& e = copy->palPalEntry[i];
        colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    // The colours were copied by value, so the block can go before the caller uses them.
    mem_free(copy);
    return true;
}

// The distinct pixel colours of a 24-bit DIB; false for other DIBs.
bool dib_colors(HGLOBAL dib, std::vector<COLORREF>& colors)
{
    GlobalLockGuard lock(dib);
    // The order matters: the block is checked against its allocated size before the bit count is
    // read from its header.
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)) || dib_info_bit_count(lock.get()) != 24)
        return false;
    BYTE* p = lock.get();
    // Nearest entries are looked up once per distinct colour, not once per pixel.
    std::vector<bool> seen(1u << 24);
    int width = dib_width(p);
    for (int row = 0; row < dib_height(p); ++row) {
        const BYTE* px = dib_stored_pixel_ptr(p, 0, row);
        for (int x = 0; x < width; ++x, px += 3) {
            // A DIB stores blue, green, red. Bytes 10, 20, 30 become RGB(30, 20, 10) = 660510; the
            // largest value is 0xFFFFFF, so the colour can index `seen` directly.
            COLORREF c = RGB(px[2], px[1], px[0]);
            if (!seen[c]) {
                seen[c] = true;
                colors.push_back(c);
            }
        }
    }
    return true;
}

LOGPALETTE* used_of_halftone(const std::vector<COLORREF>& colors)
{
    HPALETTE halftone = CreateHalftonePalette();
    LOGPALETTE* block = used_entries(halftone, colors);
    // The entries in the block are copies, so they outlive the halftone palette, which has to be
    // deleted here on success and failure alike.
    DeleteObject(halftone);
    return block;
}

LOGPALETTE* used_of_websafe(const std::vector<COLORREF>& colors)
{
    CPalette web;
    palette_make_websafe(&web);
    return used_entries(web, colors);
}

} // namespace

LOGPALETTE* palette_used_halftone_of_palette(HPALETTE palette)
{
    std::vector<COLORREF> colors;
    return palette_colors(palette, colors) ? used_of_halftone(colors) : nullptr;
}

LOGPALETTE* palette_used_websafe_of_palette(HPALETTE palette)
{
    std::vector<COLORREF> colors;
    return palette_colors(palette, colors) ? used_of_websafe(colors) : nullptr;
}

LOGPALETTE* palette_used_entries_of_palette(HPALETTE palette, CPalette* reference)
{
    std::vector<COLORREF> colors;
    // The reference is tested first because it is dereferenced below.
    if (!reference || !palette_colors(palette, colors))
        return nullptr;
    return used_entries(*reference, colors);
}

LOGPALETTE* palette_used_halftone_of_dib(HGLOBAL dib)
{
    std::vector<COLORREF> colors;
    return dib_colors(dib, colors) ? used_of_halftone(colors) : nullptr;
}

LOGPALETTE* palette_used_websafe_of_dib(HGLOBAL dib)
{
    std::vector<COLORREF> colors;
    return dib_colors(dib, colors) ? used_of_websafe(colors) : nullptr;
}
