#include "document/SaveImageWork.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/display_palette.h"
#include "image/export/ConvertDibDepth.h"
#include "image/export/KeptAlpha.h"
#include "image/export/MatteBlend.h"
#include "image/make_dib_palette.h"
#include "image/palette.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The program palette every export and the swatches share; `palette` replaces it whole.
void StoreProgramPalette(const LOGPALETTE* palette)
{
    if (LOGPALETTE* program = custom_palette())
        std::memcpy(program, palette, kPaletteBlockSize);
}

// The distinct colours of the pixels that show their own colour (alpha `shownFrom` or more;
// every pixel without an alpha plane) into `block`, in scan order; their count, or 0 when
// there are `limit` or more. The others take the matte later, so their colours would only
// crowd out the ones that show.
int CollectShownColours(const CDibImage& image, BYTE shownFrom, LOGPALETTE* block, int limit)
{
    BYTE* bits = image.GetBits();
    if (!bits)
        return 0;
    const BYTE* alpha = image.GetAlphaPlane();
    std::unordered_set<COLORREF> seen;
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* pixel = image.GetPixelPtr(0, y, bits);
        const BYTE* shown = alpha ? alpha + std::size_t(y) * image.GetWidth() : nullptr;
        for (int x = 0; x < image.GetWidth(); ++x, pixel += 3) {
            if (shown && shown[x] < shownFrom)
                continue;
            const COLORREF colour = RGB(pixel[2], pixel[1], pixel[0]);
            if (!seen.insert(colour).second)
                continue;
            if (count == limit)
                return 0;
            block->palPalEntry[count++] = {pixel[2], pixel[1], pixel[0], 0};
        }
    }
    block->palVersion = kPaletteVersion;
    block->palNumEntries = WORD(count);
    return count;
}

// The palette the work image is reduced to, in `block`: the source's own, or one made from
// the pixels (those of alpha `shownFrom` or more) when colours are reduced. Null (and the
// block untouched) when there is none to make; `failed` tells a palette that could not be
// made.
HPALETTE ExportPaletteOf(const CDibImage& source, const CDibImage& work, BOOL reduceColors,
                         BYTE shownFrom, LOGPALETTE* block, bool& failed)
{
    failed = false;
    if (HPALETTE own = source.GetPalette()) {
        palette_get_entries(own, block, 256);
        return CreatePalette(block);
    }
    if (!reduceColors)
        return nullptr;
    const int kind = display_has_palette() ? display_palette_method() : kDibPaletteQuantizeA;
    // An image of fewer than 256 colours keeps exactly those.
    const bool quantiser = kind == kDibPaletteQuantizeA || kind == kDibPaletteQuantizeB;
    if (quantiser && source.Is24Bit() && CollectShownColours(source, shownFrom, block, 256) > 0)
        return CreatePalette(block);
    HPALETTE made = MakeDibPalette(work.GetHandle(), block, kind, 256, 0);
    failed = made == nullptr;
    return made;
}

// The smallest palette depth with room for `entries` colours.
int PaletteDepthHolding(int entries)
{
    return entries <= 2 ? 1 : entries <= 16 ? 4 : 8;
}

} // namespace

bool SaveFormatKeepsTransparency(int saveFormat)
{
    return saveFormat == kSaveFormatGif || saveFormat == kSaveFormatTiff ||
           saveFormat == kSaveFormatPng || saveFormat == kSaveFormatTga;
}

bool StartsWithTransparency(const CDibImage& image, int saveFormat)
{
    return SaveFormatKeepsTransparency(saveFormat) && ShowsTransparency(image);
}

SaveImageBuild BuildSaveImage(CImageDoc* doc, const CDibImage& source, BOOL reduceColors,
                              COLORREF matte, BOOL transparency, CDibImage& work)
{
    work.Assign(source);
    // Transparency asked of an opaque image, or refused for a transparent one: pixels of
    // exactly the matte colour become the transparent ones.
    if (bool(work.HasAlpha()) != bool(transparency))
        work.MakeColorTransparent(0, matte == kNoMatte ? kWhite : matte, 0, FALSE);
    const int format = GetCurrentSaveFormat();
    // Alpha that the format keeps only in true colour keeps the colours too.
    if (transparency && reduceColors &&
        AlphaNeedsTrueColour(format, work.GetAlphaPlane(),
                             std::size_t(work.GetWidth()) * std::size_t(work.GetHeight())))
        reduceColors = FALSE;

    int bits = doc ? doc->GetBitDepth() : work.GetBitCount();
    if (reduceColors && bits == 24)
        bits = 8;
    // Without a palette there is nothing to reduce to: the image keeps its depth.
    if (!reduceColors && !source.GetPalette())
        bits = std::max(bits, int(work.GetBitCount()));
    // Transparent areas take the matte unless the file keeps every alpha value.
    const bool matteShows =
        work.HasAlpha() && (!transparency || AlphaKeptBy(format, bits) != KeptAlpha::Full);
    PaletteBlock block;
    bool failed = false;
    HPALETTE palette = ExportPaletteOf(source, work, reduceColors, matteShows ? 255 : 1,
                                       block.get(), failed);
    if (failed)
        return SaveImageBuild::PaletteFailed;
    if (palette) {
        work.SetPalette(palette);
        // The palette must hold the matte; a depth too small for it and the image's own
        // colours grows rather than lose one of them.
        if (matteShows && reduceColors) {
            AddMatteToPalette(doc, matte, 256, block.get());
            bits = std::max(bits, PaletteDepthHolding(block.get()->palNumEntries));
        }
        StoreProgramPalette(block.get());
    }
    HGLOBAL converted = ConvertDibDepth(work.GetHandle(), 0, WORD(bits), TRUE, kPaletteCaller, 0,
                                        block.get());
    if (!converted)
        return SaveImageBuild::ConversionFailed;
    if (matteShows)
        DibMatteBlend(converted, matte, work.GetAlphaPlane());
    if (!work.Attach(converted)) {
        GlobalFree(converted);
        return SaveImageBuild::ConversionFailed;
    }
    if (!transparency)
        work.FreeAlpha();
    return SaveImageBuild::Built;
}

BOOL MakeSaveImagePreview(const CDibImage& work, CDibImage& preview)
{
    CDibImage colours(work);
    if (!colours.Is24Bit() && !colours.ConvertTo24Bit())
        return FALSE;
    if (!colours.HasAlpha()) {
        preview.Assign(colours);
        return preview.GetHandle() != nullptr;
    }
    if (!preview.CreateDIB(work.GetWidth(), work.GetHeight(), 24))
        return FALSE;
    preview.FillCheckerboard();
    colours.CopyRectTo(&preview, 0, 0, work.GetWidth(), work.GetHeight(), 0, 0, nullptr,
                       nullptr);
    return TRUE;
}
