#include "image/make_dib_palette.h"

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/palette.h"

HPALETTE MakeDibPalette(HGLOBAL dib, LOGPALETTE* block, int kind, int colorCount, int option)
{
    if (!dib || !block)
        return nullptr;
    {
        GlobalLockGuard lock(dib);
        if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
            return nullptr;
        if (dib_color_count(lock.get()) > 0) {
            dib_get_color_table(lock.get(), block);
            return CreatePalette(block);
        }
    }
    switch (kind) {
    case kDibPaletteHalftone:
        palette_fill_halftone(block);
        return CreatePalette(block);
    case kDibPaletteWebSafe:
        return palette_create_websafe(block);
    default:
        return nullptr; // the quantisers come with colour reduction for export
    }
}
