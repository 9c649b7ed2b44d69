#include "document/SaveImageWork.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/OptimizeDlg.h"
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
// The matte None cuts the edge here: pixels below it turn white, the others stay.
constexpr BYTE kHardEdge = 128;
constexpr COLORREF kNoColour = 0xFFFFFFFF; // no RGB value

// The program palette every export and the swatches share; `palette` replaces it whole.
void StoreProgramPalette(const LOGPALETTE* palette)
{
    if (LOGPALETTE* program = custom_palette())
        std::memcpy(program, palette, kPaletteBlockSize);
}

// The alpha below which a pixel shows something of the matte: a matte colour shows through
// every pixel that is not opaque, None only where the edge is cut.
BYTE MatteShownBelow(COLORREF matte)
{
    return matte == kNoMatte ? kHardEdge : 255;
}

bool AnyAlphaBelow(const CDibImage& image, BYTE below)
{
    const BYTE* alpha = image.GetAlphaPlane();
    if (!alpha)
        return false;
    const std::size_t size = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    return std::any_of(alpha, alpha + size, [below](BYTE value) { return value < below; });
}

// The distinct colours of the work image's pixels that show (alpha `shownFrom` or more; every
// pixel without an alpha plane), in scan order: first those of pixels opaque in the source
// (`opaque` counts them), then those blended over the matte. More than `limit` of either
// ends the count at `limit` + 1. The others stay transparent, so their colours would only
// crowd out the ones that show.
std::vector<COLORREF> ShownColours(const CDibImage& work, const BYTE* sourceAlpha,
                                   BYTE shownFrom, std::size_t limit, std::size_t& opaque)
{
    std::vector<COLORREF> colours;
    opaque = 0;
    BYTE* bits = work.GetBits();
    if (!bits)
        return colours;
    const BYTE* alpha = work.GetAlphaPlane();
    std::unordered_set<COLORREF> seen;
    const std::size_t width = std::size_t(work.GetWidth());
    for (const bool opaquePass : {true, false}) {
        // Without alpha in the source every pixel is opaque: the second pass has nothing to do.
        if (!opaquePass && !sourceAlpha)
            break;
        COLORREF previous = kNoColour; // runs of one colour ask the set once
        for (int y = 0; y < work.GetHeight(); ++y) {
            const BYTE* pixel = work.GetPixelPtr(0, y, bits);
            const std::size_t row = std::size_t(y) * width;
            for (std::size_t x = 0; x < width; ++x, pixel += 3) {
                const bool wasOpaque = !sourceAlpha || sourceAlpha[row + x] == 255;
                if (wasOpaque != opaquePass || (alpha && alpha[row + x] < shownFrom))
                    continue;
                const COLORREF colour = RGB(pixel[2], pixel[1], pixel[0]);
                if (colour == previous)
                    continue;
                previous = colour;
                if (!seen.insert(colour).second)
                    continue;
                colours.push_back(colour);
                if (colours.size() > limit) {
                    opaque = std::min(opaque + opaquePass, limit + 1);
                    return colours;
                }
                opaque += opaquePass;
            }
        }
    }
    return colours;
}

// `count` colours into `block`.
void FillBlock(const std::vector<COLORREF>& colours, std::size_t count, LOGPALETTE* block)
{
    for (std::size_t i = 0; i < count; ++i)
        block->palPalEntry[i] = {GetRValue(colours[i]), GetGValue(colours[i]),
                                 GetBValue(colours[i]), 0};
    block->palVersion = kPaletteVersion;
    block->palNumEntries = WORD(count);
}

// Lays the true-colour work image over the matte where its pixels show it. A file that keeps
// transparency only on or off then has pixels either transparent (alpha 0: those the matte
// would cover whole) or opaque in their blended colour.
void LayOverMatte(CDibImage& work, COLORREF matte, bool onOff)
{
    BYTE* alpha = work.GetAlphaPlane();
    DibMatteBlend(work.GetHandle(), matte, alpha);
    if (!onOff)
        return;
    const BYTE transparentBelow = matte == kNoMatte ? kHardEdge : 1;
    const std::size_t size = std::size_t(work.GetWidth()) * std::size_t(work.GetHeight());
    std::transform(alpha, alpha + size, alpha, [transparentBelow](BYTE value) {
        return BYTE(value < transparentBelow ? 0 : 255);
    });
}

// The smallest palette depth with room for `entries` colours.
int PaletteDepthHolding(int entries)
{
    return entries <= 2 ? 1 : entries <= 16 ? 4 : 8;
}

// How the work image comes to a palette.
enum class PaletteWay {
    None,      // no palette: the image keeps its depth
    Exact,     // every colour that shows has its entry
    Quantized, // more colours than entries: the palette stands for them
    TrueColour // the colours do not fit beside the transparent entry, and the file holds
               // true colour: no palette at all
};

// The palette the work image is reduced to, in `block`, and how it came: the source's own,
// or when colours are reduced the exact colours of the pixels that show (of alpha
// `shownFrom` or more) when they fit beside `reserved` entries, else true colour where the
// file holds it, else as many of them as fit, the opaque ones first, else a palette made
// from the pixels. `failed` tells a palette that could not be made.
HPALETTE ExportPaletteOf(const CDibImage& source, const CDibImage& work, BOOL reduceColors,
                         BYTE shownFrom, std::size_t reserved, int format, LOGPALETTE* block,
                         PaletteWay& way, bool& failed)
{
    failed = false;
    way = PaletteWay::None;
    if (HPALETTE own = source.GetPalette()) {
        palette_get_entries(own, block, 256);
        way = PaletteWay::Exact;
        return CreatePalette(block);
    }
    if (!reduceColors)
        return nullptr;
    const int kind = display_has_palette() ? display_palette_method() : kDibPaletteQuantizeA;
    const bool quantiser = kind == kDibPaletteQuantizeA || kind == kDibPaletteQuantizeB;
    constexpr std::size_t kEntries = 256;
    std::size_t opaque = 0;
    const std::vector<COLORREF> colours =
        quantiser && work.Is24Bit()
            ? ShownColours(work, source.GetAlphaPlane(), shownFrom, kEntries, opaque)
            : std::vector<COLORREF>();
    if (!colours.empty() && opaque <= kEntries) {
        std::size_t kept = colours.size();
        if (kept + reserved > kEntries) {
            if (SaveFormatHoldsTrueColour(format)) {
                way = PaletteWay::TrueColour;
                return nullptr;
            }
            // A file of 256 colours at most keeps the opaque ones and as many blended ones as
            // fit beside the reserved entry, which takes the place of the nearest two opaque
            // ones when they fill it: no image whose colours fit is dithered.
            kept = std::max(opaque, std::min(kept, kEntries - reserved));
        }
        FillBlock(colours, kept, block);
        way = PaletteWay::Exact;
        return CreatePalette(block);
    }
    if (!colours.empty() && SaveFormatHoldsTrueColour(format)) {
        way = PaletteWay::TrueColour;
        return nullptr;
    }
    HPALETTE made = MakeDibPalette(work.GetHandle(), block, kind, 256, 0);
    failed = made == nullptr;
    way = PaletteWay::Quantized;
    return made;
}

} // namespace

bool SaveFormatHoldsTrueColour(int saveFormat)
{
    return saveFormat != kSaveFormatGif;
}

bool SaveFormatKeepsTransparency(int saveFormat)
{
    return saveFormat == kSaveFormatGif || saveFormat == kSaveFormatTiff ||
           saveFormat == kSaveFormatPng || saveFormat == kSaveFormatTga;
}

bool StartsWithTransparency(const COptimizeDlg& settings, const CDibImage& image, int saveFormat)
{
    if (!SaveFormatKeepsTransparency(saveFormat))
        return false;
    return settings.m_bTransparencyChosen ? bool(settings.m_bTransparent)
                                          : ShowsTransparency(image);
}

bool KeepsRefusedTransparency(const COptimizeDlg& settings, const CDibImage& image,
                              int saveFormat)
{
    return SaveFormatKeepsTransparency(saveFormat) && settings.m_bTransparencyChosen &&
           !settings.m_bTransparent && ShowsTransparency(image);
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
    const KeptAlpha kept = transparency ? AlphaKeptBy(format, bits) : KeptAlpha::None;
    // Transparent areas take the matte unless the file keeps every alpha value, and only
    // where a pixel shows it: the matte takes no palette entry that no pixel needs.
    const bool matteShows =
        kept != KeptAlpha::Full && AnyAlphaBelow(work, MatteShownBelow(matte));
    const bool onOff = kept == KeptAlpha::OnOff;
    if (matteShows && !work.Is24Bit() && !work.ConvertTo24Bit())
        return SaveImageBuild::ConversionFailed;
    if (matteShows)
        LayOverMatte(work, matte, onOff);
    // Pixels that stay transparent take no entry of the colours: a file that keeps them
    // as a palette entry reserves one of its own for them.
    const bool transparentLeft = kept != KeptAlpha::None && AnyAlphaBelow(work, 1);
    PaletteBlock block;
    bool failed = false;
    PaletteWay way = PaletteWay::None;
    HPALETTE palette =
        ExportPaletteOf(source, work, reduceColors, kept == KeptAlpha::None ? 0 : 1,
                        onOff && transparentLeft ? 1u : 0u, format, block.get(), way, failed);
    if (failed)
        return SaveImageBuild::PaletteFailed;
    if (way == PaletteWay::TrueColour)
        bits = 24;
    if (palette) {
        work.SetPalette(palette);
        bits = std::max(bits, PaletteDepthHolding(block.get()->palNumEntries));
        StoreProgramPalette(block.get());
    }
    // Only colours that have no entry of their own are dithered.
    HGLOBAL converted =
        ConvertDibDepth(work.GetHandle(), 0, WORD(bits), way == PaletteWay::Quantized,
                        kPaletteCaller, 0, block.get());
    if (!converted)
        return SaveImageBuild::ConversionFailed;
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
