/*
 * Picks the palette in a fixed order: the colour table of a validated DIB first, then a quantiser
 * that reads the pixels, then a ready-made palette chosen by colour count and kind.
 */
#include "image/make_dib_palette.h"

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/export/QuantizerPalettes.h"
#include "image/palette.h"

HPALETTE MakeDibPalette(HGLOBAL dib, LOGPALETTE* block, int kind, int colorCount, int option)
{
    if (!dib || !block)
        return nullptr;
    {
        // The lock lasts only for this block; the quantisers below are given the handle, not the
        // locked memory.
        GlobalLockGuard lock(dib);
        if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
            return nullptr;
        if (dib_color_count(lock.get()) > 0) {
            dib_get_color_table(lock.get(), block);
            return CreatePalette(block);
        }
    }
    if (kind == kDibPaletteQuantizeA)
        return BuildHistogramPalette(dib, block, colorCount, option);
    if (kind == kDibPaletteQuantizeB)
        return BuildMedianCutPalette(dib, block, colorCount);
    switch (colorCount) {
    case 256:
        if (kind == kDibPaletteWebSafe)
            return palette_create_websafe(block);
        // Both quantiser kinds have returned by now, so halftone is the one kind left to accept
        // for 256 colours.
        if (kind != kDibPaletteHalftone)
            return nullptr;
        palette_fill_halftone(block);
        return CreatePalette(block);
    case 16:
        return kind == kDibPaletteWebSafe ? palette_create_system16_websafe(block)
                                          : palette_create_system16(block);
    case 2:
        return palette_create_mono(block);
    default:
        return nullptr;
    }
}
