// Pixel work through the selection: effects write their processed copy back weighted by the
// selection values, and clear and fill change only the selected part of an image.

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/region_ops.h"
#include "res/channel_strings.h"

namespace {
// The fill colour of a fill type in the image's pixel format, alpha after the colour bytes;
// FALSE for a type that is not a plain colour.
bool FillColour(const CDibImage* image, int fillType, BYTE* colour)
{
    switch (fillType) {
    case FILL_FOREGROUND:
        GetForegroundPixel(image, colour);
        break;
    case FILL_BACKGROUND:
        GetBackgroundPixel(image, colour);
        break;
    case FILL_TRANSPARENT:
        std::fill_n(colour, 4, BYTE{0});
        return true;
    case FILL_WHITE:
        std::fill_n(colour, 3, BYTE{255});
        break;
    default:
        return false;
    }
    colour[image->IsIndexed() ? 1 : image->GetBytesPerPixel()] = 255;
    return true;
}

CImageDoc::PatternSource g_patternSource = nullptr;

// The pattern a pattern fill type tiles with (null when it has none), or null for the
// colour fill types.
CDibImage* FillPattern(int fillType, CDibImage* given)
{
    if (fillType == FILL_GIVEN_PATTERN)
        return given;
    return fillType == FILL_PATTERN && g_patternSource ? g_patternSource() : nullptr;
}

bool IsPatternFill(int fillType)
{
    return fillType == FILL_PATTERN || fillType == FILL_GIVEN_PATTERN;
}

// Tiles the pattern over the region from its top-left. A palette pattern on a colour image
// is widened to its 24-bit colours first: its one byte a pixel would fill nothing.
void TilePattern(const PixelRegion* region, CDibImage* pattern)
{
    auto wide = std::make_unique<CDibImage>();
    if (pattern->GetBytesPerPixel() < region->bytes) {
        HGLOBAL bits = pattern->ExpandTo24BitDIB();
        if (!bits || !wide->Attach(bits)) {
            GlobalFree(bits);
            return;
        }
        pattern = wide.get();
    }
    pixel_region_fill_pattern(region, nullptr, pattern, 0, 0);
}

// A block of the area's size in the image's pixel format (grey for channel and mask images),
// with an alpha plane when the image has one.
std::unique_ptr<CDibImage> MakeFillBlock(const CDibImage* image, int width, int height)
{
    auto block = std::make_unique<CDibImage>();
    const BOOL made = image->IsIndexed() ? block->CreateGrayDIB(width, height)
                                         : block->CreateDIB(width, height, image->GetBitCount());
    if (!made || (!image->IsIndexed() && image->HasAlpha() && !block->CreateAlpha(255)))
        return nullptr;
    return block;
}

// The part of the image the selection covers, with a block to fill and a region over the
// block; `block` stays null where the part is empty or the block cannot be made. The block
// is as wide as the part and at most `blockRows` high.
struct SelectionFill {
    int x = 0, y = 0, w = 0, h = 0;
    std::unique_ptr<CDibImage> block;
    PixelRegion region{};

    bool Empty() const { return w <= 0 || h <= 0; }
};

SelectionFill PrepareSelectionFill(CImageDoc* doc, CDibImage* image,
                                   int blockRows = std::numeric_limits<int>::max())
{
    SelectionFill fill;
    int x2, y2;
    image->GetSelectionBounds(doc, &fill.x, &fill.y, &x2, &y2);
    fill.w = x2 - fill.x;
    fill.h = y2 - fill.y;
    if (fill.Empty())
        return fill;
    const int rows = std::min(fill.h, blockRows);
    fill.block = MakeFillBlock(image, fill.w, rows);
    if (fill.block)
        pixel_region_attach_image(&fill.region, fill.block.get(), 0, 0, fill.w, rows, true);
    return fill;
}

// Rows of the block a solid colour fill composites at a time (image_apply_uniform_region).
constexpr int kColourBandRows = 64;

// Whether a colour fill may be written straight into the image: an opaque colour at full
// strength in normal mode, on a 24-bit image every channel of which may change, with no
// selection to go through. The composite of a fill block would then leave the colour itself in
// every pixel, opaque.
bool FillsWholeImageDirectly(CImageDoc* doc, const CDibImage* image, const BYTE* colour,
                             int opacity, int mode, int maskType)
{
    if (!image->Is24Bit() || opacity != 255 || mode != LAYER_MODE_NORMAL || maskType != 0 ||
        (image->HasAlpha() && colour[3] != 255))
        return false;
    CChannel* selection = doc->GetSelection();
    if (selection && selection->GetImage() && !selection->IsEmpty())
        return false;
    return paint_writes_every_byte(image, doc);
}

// The colour bytes of a pixel that paste-back combines: one grey byte (masks, channels), three
// of colour, or 0 for a format it cannot.
int PasteBackColourBytes(const CDibImage* image)
{
    return image->GetBitCount() == 8 ? 1 : image->Is24Bit() ? 3 : 0;
}

// The combination of a processed copy with the target, by whether each has alpha; 0 for a
// pair that cannot combine.
int PasteBackCombination(const CDibImage* target, const CDibImage* processed)
{
    const int bytes = PasteBackColourBytes(processed);
    if (bytes == 0 || bytes != PasteBackColourBytes(target))
        return 0;
    if (target->HasAlpha())
        return processed->HasAlpha() ? COMBINE_ALPHA_ALPHA : COMBINE_ALPHA_OPAQUE;
    return processed->HasAlpha() ? COMBINE_OPAQUE_ALPHA : COMBINE_OPAQUE_OPAQUE;
}
} // namespace

BOOL CImageDoc::PasteBackThroughSelection(CDibImage* processed, int x, int y, int width, int height,
                                          UINT undoNameId)
{
    return PasteBackThroughSelectionEx(processed, x, y, width, height, 0, 0, LAYER_MODE_NORMAL,
                                       undoNameId);
}

BOOL CImageDoc::PasteBackThroughSelectionEx(CDibImage* processed, int x, int y, int width,
                                            int height, int srcX, int srcY, int mode,
                                            UINT undoNameId)
{
    CDibImage* target = GetActiveImage();
    if (!target || !processed)
        return FALSE;
    const int combination = PasteBackCombination(target, processed);
    if (combination == 0)
        return FALSE;
    const int tw = target->GetWidth(), th = target->GetHeight();
    const int x1 = std::clamp(x, 0, tw), y1 = std::clamp(y, 0, th);
    const int x2 = std::clamp(x + width, 0, tw), y2 = std::clamp(y + height, 0, th);
    const int dw = x2 - x1, dh = y2 - y1;
    if (dw <= 0 || dh <= 0)
        return TRUE;
    if (undoNameId && !target->SaveUndo(undoNameId, TRUE, RECT{x1, y1, x2, y2}))
        return FALSE;

    // The processed copy starts at (x, y) of the target: a rectangle clipped on its left or
    // top reads the copy from further in.
    PixelRegion backdrop, source;
    pixel_region_attach_image(&backdrop, target, x1, y1, dw, dh, true);
    pixel_region_attach_image(&source, processed, srcX + x1 - x, srcY + y1 - y, dw, dh, false);
    PixelRegion maskRegion;
    const PixelRegion* mask = nullptr;
    if (HasSelection()) {
        int ox, oy, sx, sy;
        target->GetOffset(ox, oy);
        m_pSelection->GetImage()->GetOffset(sx, sy);
        pixel_region_attach_image(&maskRegion, m_pSelection->GetImage(), x1 + ox - sx, y1 + oy - sy,
                                  dw, dh, false);
        mask = &maskRegion;
    }
    int affect[4];
    paint_get_active_channels(target, this, affect);
    pixel_region_combine(&backdrop, &source, &backdrop, mask, nullptr, 255, mode, affect,
                         combination);
    return TRUE;
}

BOOL CImageDoc::ClearSelection(CDibImage* image, BOOL recordUndo)
{
    if (!image)
        return FALSE;
    if (image->Is24Bit() && image->HasAlpha()) {
        // Erasing leaves the colour as it is: only the coverage goes, without a fill block.
        int x1, y1, x2, y2;
        image->GetSelectionBounds(this, &x1, &y1, &x2, &y2);
        if (x2 > x1 && y2 > y1) {
            image_erase_alpha(image, this, x1, y1, x2 - x1, y2 - y1, recordUndo, IDS_UNDO_CLEAR);
            image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
        }
        return TRUE;
    }
    BYTE colour[4] = {};
    FillColour(image, FILL_BACKGROUND, colour);
    SelectionFill fill = PrepareSelectionFill(this, image, kColourBandRows);
    if (fill.Empty())
        return TRUE;
    if (!fill.block)
        return FALSE;
    pixel_region_fill_color(&fill.region, colour);
    image_apply_uniform_region(image, this, &fill.region, fill.h, recordUndo, IDS_UNDO_CLEAR, 255,
                               LAYER_MODE_ERASE, fill.x, fill.y, 0);
    image->InvalidateRect(fill.x, fill.y, fill.w, fill.h);
    return TRUE;
}

BOOL CImageDoc::FillSelection(CDibImage* image, int fillType, BOOL recordUndo, CDibImage* pattern)
{
    return FillSelectionBlended(image, fillType, recordUndo, pattern, 255, LAYER_MODE_NORMAL, 0,
                                IDS_UNDO_FILL);
}

BOOL CImageDoc::FillSelectionBlended(CDibImage* image, int fillType, BOOL recordUndo,
                                     CDibImage* pattern, int opacity, int mode, int maskType,
                                     UINT undoNameId)
{
    if (!image)
        return FALSE;
    BYTE colour[4] = {};
    const bool byPattern = IsPatternFill(fillType);
    pattern = FillPattern(fillType, pattern);
    if (byPattern ? !pattern : !FillColour(image, fillType, colour))
        return FALSE;
    if (!byPattern && FillsWholeImageDirectly(this, image, colour, opacity, mode, maskType)) {
        const int w = image->GetWidth(), h = image->GetHeight();
        if (w <= 0 || h <= 0)
            return FALSE;
        if (recordUndo)
            RecordRegionUndo(image, 0, 0, w, h, undoNameId);
        PixelRegion region;
        pixel_region_attach_image(&region, image, 0, 0, w, h, true);
        pixel_region_fill_color(&region, colour);
        image->InvalidateRect(0, 0, w, h);
        return TRUE;
    }
    SelectionFill fill = byPattern ? PrepareSelectionFill(this, image)
                                   : PrepareSelectionFill(this, image, kColourBandRows);
    if (!fill.block)
        return FALSE;
    if (byPattern) {
        TilePattern(&fill.region, pattern);
        image_apply_region(image, this, &fill.region, recordUndo, undoNameId, opacity, mode, fill.x,
                           fill.y, nullptr, maskType);
    } else {
        pixel_region_fill_color(&fill.region, colour);
        image_apply_uniform_region(image, this, &fill.region, fill.h, recordUndo, undoNameId,
                                   opacity, mode, fill.x, fill.y, maskType);
    }
    image->InvalidateRect(fill.x, fill.y, fill.w, fill.h);
    return TRUE;
}

void CImageDoc::SetPatternSource(PatternSource source)
{
    g_patternSource = source;
}

BOOL CImageDoc::FillImage(CDibImage* image, int fillType)
{
    BYTE colour[4] = {};
    // A caller's pattern is for FillSelection only.
    CDibImage* pattern = FillPattern(fillType, nullptr);
    if (!image || (pattern == nullptr && !FillColour(image, fillType, colour)))
        return FALSE;
    const int w = image->GetWidth(), h = image->GetHeight();
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, true);
    if (pattern)
        TilePattern(&region, pattern);
    else
        pixel_region_fill_color(&region, colour);
    image->InvalidateRect(0, 0, w, h);
    return TRUE;
}
