// Putting another palette on an image, and its palette in the orders the swatches offer.

#include "image/DibImage.h"
#include "image/dib_palette.h"
#include "image/palette.h"
#include "image/palette_sort.h"
#include "res/image_strings.h"

namespace {

using PaletteTransfer = HGLOBAL (*)(HGLOBAL dib, CPalette* palette);

// Shared course of both palette changes: record the undo step, let `transfer` work on the DIB,
// then rebuild m_hPalette from the same palette. The step comes first because `transfer` may alter
// the block in place.
BOOL change_palette(CDibImage& image, CPalette* palette, PaletteTransfer transfer)
{
    if (!image.GetHandle() || !palette || !palette->GetSafeHandle())
        return FALSE;
    // A free-standing image has no history to record in; a document image must not change
    // without its step.
    const bool recorded = image.GetDocument() && image.SaveUndo(IDS_CHANGE_PALETTE, TRUE, RECT{});
    if (image.GetDocument() && !recorded)
        return FALSE;
    HGLOBAL changed = transfer(image.GetHandle(), palette);
    // The step just recorded is taken back, so a failed change leaves no empty entry in the
    // history.
    if (!changed) {
        if (recorded)
            image.UndoLastStep();
        return FALSE;
    }
    // `transfer` may return the handle it was given, and then there is nothing to replace.
    if (changed != image.GetHandle())
        image.ReplaceDIB(changed);
    LOGPALETTE* entries = palette_copy_entries(*palette, 256);
    // CreatePalette makes a palette of its own from the entries, so the copy can be freed straight
    // after.
    image.SetPalette(entries ? CreatePalette(entries) : nullptr);
    mem_free(entries);
    return TRUE;
}

} // namespace

BOOL CDibImage::ReplacePaletteEntries(CPalette* palette)
{
    return change_palette(*this, palette, &dib_set_palette);
}

BOOL CDibImage::RemapToPalette(CPalette* palette)
{
    return change_palette(*this, palette, &dib_remap_palette);
}

// Returns a copy of the palette sorted by how many pixels use each entry, or null without a DIB,
// palette or readable pixels. The caller frees it with mem_free.
LOGPALETTE* CDibImage::GetPaletteUsage() const
{
    if (!m_hDIB || !m_hPalette)
        return nullptr;
    // Asked for no entries and given no buffer, GetPaletteEntries returns the palette's size.
    const UINT count = GetPaletteEntries(m_hPalette, 0, 0, nullptr);
    LOGPALETTE* usage = count ? palette_copy_entries(m_hPalette, int(count)) : nullptr;
    BYTE* bits = usage ? GetBits() : nullptr;
    if (!bits) {
        mem_free(usage);
        return nullptr;
    }
    PALETTEENTRY* entries = usage->palPalEntry;
    // peFlags serves as the usage counter for the sort, so it must start at zero.
    for (UINT i = 0; i < usage->palNumEntries; ++i)
        entries[i].peFlags = 0;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = GetPixelPtr(0, y, bits);
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD value = 0;
            GetPixelFromRow(x, &value, row);
            // A 24-bit pixel is a colour and counts for its nearest entry; in other depths the
            // pixel is the index itself.
            const UINT index =
                m_nBitCount == 24 ? GetNearestPaletteIndex(m_hPalette, value) : value;
            if (index < usage->palNumEntries)
                ++entries[index].peFlags; // counts modulo 256, as the flag byte holds them
        }
    }
    // Releases the lock GetBits took.
    GlobalUnlock(m_hDIB);
    palette_sort_entries(usage, kPaletteSortByUsage);
    // The counts would otherwise be read as palette flags by whoever uses the entries.
    for (UINT i = 0; i < usage->palNumEntries; ++i)
        entries[i].peFlags = 0;
    return usage;
}

LOGPALETTE* CDibImage::GetSortedPalette(int byLightness) const
{
    return palette_sorted_copy(byLightness, m_hPalette);
}
