/*
 * Blends, replaces or erases rectangles of an image under the document's selection, channel flags
 * and, for brushes, a colour test. The writing routines share one path: find a usable selection,
 * clip the rectangle to image and mask, record undo for the clipped part where asked, then attach
 * regions over it and call the pixel routine. Rectangles are in image coordinates and the mask is
 * in document coordinates, so the image's offset is added whenever the mask is read. The live
 * selection is only read; a mask that must change is copied first.
 */
#include "document/image_apply_region.h"

#include <algorithm>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/region_ops.h"
#include "pixel/region_ops_color_mask.h"
#include "pixel/temp_buffer.h"

// Shared by all painting and read when a colour test runs, so it has to be set before a call with
// mask type 1 or 2.
BrushMaskSettings g_brushMaskSettings;

namespace {

// Row: destination kind (2 for 8 bits or fewer, plus 1 with an alpha plane). Column: source
// colour bytes plus 1 with alpha.
constexpr int kCombineTypes[4][5] = {
    {-1, -1, -1, COMBINE_OPAQUE_OPAQUE, COMBINE_OPAQUE_ALPHA},
    {-1, -1, -1, COMBINE_ALPHA_OPAQUE, COMBINE_ALPHA_ALPHA},
    {-1, COMBINE_OPAQUE_OPAQUE, COMBINE_OPAQUE_ALPHA, -1, -1},
    {-1, COMBINE_ALPHA_OPAQUE, COMBINE_ALPHA_ALPHA, -1, -1},
};

int combine_type_for(const CDibImage* image, const PixelRegion* src)
{
    // A 24-bit image with alpha gives row 1, and three colour bytes with alpha give column 4:
    // alpha onto alpha. An 8-bit image without alpha and a one-byte source give row 2, column 1:
    // opaque onto opaque. A one-byte source on a 24-bit image gives -1, which callers take as
    // nothing to do.
    const int row = (image->GetBitCount() <= 8 ? 2 : 0) + (image->HasAlpha() ? 1 : 0);
    const int column = src->bytes + (pixel_region_has_alpha(src) ? 1 : 0);
    return column >= 0 && column < 5 ? kCombineTypes[row][column] : -1;
}

// A selection that is present and not empty, else null.
CChannel* active_selection(const CImageDoc* doc)
{
    // Null means unrestricted: a selection that exists but is empty does not block painting, it is
    // treated as no selection at all.
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    return selection && selection->GetImage() && !selection->IsEmpty() ? selection : nullptr;
}

// The source rectangle clipped to the image and, with a selection, to the part of the image
// its mask covers. Corners x2, y2 exclusive.
struct ClipRect {
    int x1, y1, x2, y2;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
    bool IsEmpty() const { return x2 <= x1 || y2 <= y1; }
};

ClipRect clip_to_image(const CDibImage* image, const CChannel* selection, int x, int y, int width,
                       int height)
{
    // Clamping both corners, not the size, makes a rectangle wholly outside collapse onto an edge,
    // so IsEmpty catches it.
    int lowX = 0, highX = image->GetWidth(), lowY = 0, highY = image->GetHeight();
    ClipRect r{std::clamp(x, lowX, highX), std::clamp(y, lowY, highY),
               std::clamp(x + width, lowX, highX), std::clamp(y + height, lowY, highY)};
    if (selection) {
        int offX, offY;
        image->GetOffset(offX, offY);
        const CDibImage* mask = selection->GetImage();
        // The mask's extent moved into image coordinates. With an offset of 30 and a mask 120 wide
        // the limits are -30 and 90, so in an image 100 wide a source at x 80, 40 wide, is cut to
        // 80..100 and then to 80..90.
        lowX = -offX, highX = mask->GetWidth() - offX;
        lowY = -offY, highY = mask->GetHeight() - offY;
        r = {std::clamp(r.x1, lowX, highX), std::clamp(r.y1, lowY, highY),
             std::clamp(r.x2, lowX, highX), std::clamp(r.y2, lowY, highY)};
    }
    return r;
}

// A region's window moved by the clipping of its placement at (x, y), keeping it aligned.
PixelRegion aligned_to_clip(const PixelRegion* pr, const ClipRect& r, int x, int y)
{
    PixelRegion moved = *pr;
    // A source placed at x -5 is clipped to start at 0, so its window starts 5 columns further in;
    // without this shift the source would slide under the clipped area.
    pixel_region_set_rect(&moved, pr->x + r.x1 - x, pr->y + r.y1 - y, r.Width(), r.Height());
    return moved;
}

// The selection's mask under the clipped rectangle of the image.
void attach_selection_mask(PixelRegion* mask, CChannel* selection, const CDibImage* image,
                           const ClipRect& r)
{
    int offX, offY;
    image->GetOffset(offX, offY);
    pixel_region_attach_image(mask, selection->GetImage(), r.x1 + offX, r.y1 + offY, r.Width(),
                              r.Height(), false);
}

// The selection mask under the clipped rectangle, copied into a new 1-byte buffer so that the
// live selection is never rewritten.
TempBufferPtr copy_selection_mask(CChannel* selection, const CDibImage* image, const ClipRect& r)
{
    // The buffer covers just the clipped rectangle, so its pixel (0, 0) lies over (r.x1, r.y1) of
    // the image. A null result means no memory, and callers have to stop on it.
    TempBufferPtr copy = make_temp_buffer_ptr(mask_buffer_new(r.Width(), r.Height()));
    if (!copy)
        return copy;
    int offX, offY;
    image->GetOffset(offX, offY);
    PixelRegion from, to;
    pixel_region_attach_image(&from, selection->GetImage(), r.x1 + offX, r.y1 + offY, r.Width(),
                              r.Height(), false);
    pixel_region_attach_temp_buffer(&to, copy.get(), 0, 0, r.Width(), r.Height());
    pixel_region_copy(&from, &to);
    return copy;
}

// The colour test of the brush-mask types: marks the lower pixels of the mask colour (type 2)
// or of any other colour (type 1). `within` narrows an existing mask instead of filling a
// zeroed one.
void apply_color_test(const PixelRegion* lower, const PixelRegion* mask, int maskType, bool within)
{
    // COLORREF keeps red in its low byte while the pixels are compared blue first. 0x102030
    // becomes the bytes 0x10, 0x20, 0x30, that is blue, green, red.
    const COLORREF c = g_brushMaskSettings.color;
    const BYTE bgr[3] = {static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                         static_cast<BYTE>(c)};
    const int tolerance = g_brushMaskSettings.tolerance;
    const BOOL antialias = g_brushMaskSettings.antialias != 0;
    if (maskType == 1) {
        (within ? pixel_region_color_mask_exclude_within : pixel_region_color_mask_exclude)(
            lower, mask, bgr, lower->bytes, tolerance, antialias);
    } else {
        (within ? pixel_region_color_mask_include_within : pixel_region_color_mask_include)(
            lower, mask, bgr, lower->bytes, tolerance, antialias);
    }
}

} // namespace

void paint_get_active_channels(const CDibImage* image, const CImageDoc* doc, int* flags)
{
    // Without a document all four channels are writable. The flags are copied into the caller's
    // array, which needs room for four, so the changes below do not reach the document's own
    // settings.
    static constexpr int kAllChannels[4] = {1, 1, 1, 1};
    const int* docFlags = doc ? doc->GetChannelEditFlags() : kAllChannels;
    std::copy(docFlags, docFlags + 4, flags);
    const int ownerKind = image->GetOwnerKind();
    if (ownerKind == kOwnerChannel || ownerKind == kOwnerLayerMask) {
        flags[1] = 0;
    } else if (const CSprite* layer = image->GetOwnerLayer();
               layer && image->HasAlpha() && layer->GetLockTransparency()) {
        // Alpha follows the colour bytes in the flags, so a three-byte image has it at index 3.
        // Clearing that flag keeps painting from changing the transparency of a locked layer.
        const int alphaIndex = image->GetBytesPerPixel();
        if (alphaIndex >= 0 && alphaIndex < 4)
            flags[alphaIndex] = 0;
    }
}

bool paint_writes_every_byte(const CDibImage* image, const CImageDoc* doc)
{
    int flags[4];
    paint_get_active_channels(image, doc, flags);
    // Indexed images count as one byte per pixel here. A three-byte layer with locked transparency
    // has flags 1, 1, 1, 0: its colours pass, but the alpha test makes the answer false.
    const int bytes = image->IsIndexed() ? 1 : image->GetBytesPerPixel();
    return std::all_of(flags, flags + bytes, [](int on) { return on != 0; }) &&
           (!image->HasAlpha() || flags[bytes] != 0);
}

bool image_apply_region_replaces_whole_image(const CDibImage* image, const CImageDoc* doc)
{
    // Looks only at channel flags and selection. Opacity, blend mode and whether the source covers
    // the image are for the caller to judge.
    if (!paint_writes_every_byte(image, doc))
        return false;
    const CChannel* selection = active_selection(doc);
    if (!selection)
        return true;
    // Replace through a mask of 255 blends each byte all the way to the source's.
    const CDibImage* mask = selection->GetImage();
    int offX, offY;
    image->GetOffset(offX, offY);
    const int width = image->GetWidth(), height = image->GetHeight();
    // The loop below reads one mask byte per pixel at the image's offset, so the mask must be
    // 8-bit and reach over the whole image. A part of the image outside it would also stay
    // unpainted.
    if (mask->GetBitCount() != 8 || offX < 0 || offY < 0 || offX + width > mask->GetWidth() ||
        offY + height > mask->GetHeight())
        return false;
    DibBitsScope bits(*mask);
    if (!bits.get())
        return false;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = mask->GetPixelPtr(offX, offY + y, bits.get());
        BYTE all = 255;
        // ANDing keeps 255 only if each byte of the row is 255; a single 254 leaves 254 and the
        // answer is false. The test comes once per row, which keeps the inner loop free of
        // branches.
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (all != 255)
            return false;
    }
    return true;
}

void image_apply_region(CDibImage* image, CImageDoc* doc, const PixelRegion* src, BOOL recordUndo,
                        UINT undoNameId, int opacity, int mode, int x, int y, CDibImage* base,
                        int maskType)
{
    CChannel* selection = active_selection(doc);
    int flags[4];
    paint_get_active_channels(image, doc, flags);
    const int type = combine_type_for(image, src);
    // Tested before undo is recorded, as is the empty rectangle below, so a call that cannot paint
    // leaves no step in the history.
    if (type < 0)
        return;
    const ClipRect r = clip_to_image(image, selection, x, y, src->w, src->h);
    if (r.IsEmpty())
        return;
    if (recordUndo && doc)
        doc->RecordRegionUndo(image, r.x1, r.y1, r.x2, r.y2, undoNameId);

    PixelRegion lower, dst;
    // Blending reads from `base` when one is given but still writes to `image`. Both are addressed
    // with the same rectangle, so the base has to match the image's geometry.
    pixel_region_attach_image(&lower, base ? base : image, r.x1, r.y1, r.Width(), r.Height(),
                              false);
    pixel_region_attach_image(&dst, image, r.x1, r.y1, r.Width(), r.Height(), true);
    const PixelRegion source = aligned_to_clip(src, r, x, y);

    const bool colourTest = maskType == 1 || maskType == 2;
    // Owns the memory that `mask` points into for a colour test, so it has to live until the
    // combine call at the end.
    TempBufferPtr maskBuffer = make_temp_buffer_ptr(nullptr);
    PixelRegion mask;
    const PixelRegion* maskRegion = nullptr;
    // A plain selection mask is only read and can be attached directly. The colour test writes
    // into its mask, so it gets a copy of the selection or, without one, a new buffer to fill.
    if (selection && !colourTest) {
        attach_selection_mask(&mask, selection, image, r);
        maskRegion = &mask;
    } else if (colourTest) {
        maskBuffer = selection ? copy_selection_mask(selection, image, r)
                               : make_temp_buffer_ptr(mask_buffer_new(r.Width(), r.Height()));
        if (!maskBuffer)
            return;
        pixel_region_attach_temp_buffer(&mask, maskBuffer.get(), 0, 0, r.Width(), r.Height());
        apply_color_test(&lower, &mask, maskType, selection != nullptr);
        maskRegion = &mask;
    }
    pixel_region_combine(&lower, &source, &dst, maskRegion, nullptr, opacity, mode, flags, type);
}

void image_apply_uniform_region(CDibImage* image, CImageDoc* doc, const PixelRegion* band,
                                int height, BOOL recordUndo, UINT undoNameId, int opacity, int mode,
                                int x, int y, int maskType)
{
    // A band without rows would keep the loop below from advancing, so it is turned away here.
    if (band->h <= 0 || combine_type_for(image, band) < 0)
        return;
    // Worked out for the whole area only to record undo and to stop early; each strip is clipped
    // again when it is applied.
    const ClipRect r = clip_to_image(image, active_selection(doc), x, y, band->w, height);
    if (r.IsEmpty())
        return;
    if (recordUndo && doc)
        doc->RecordRegionUndo(image, r.x1, r.y1, r.x2, r.y2, undoNameId);
    // Repeats the band downwards, cutting the last strip to what is left: height 100 with a band
    // of 64 rows gives strips of 64 and 36. Strips record no undo of their own, since the step
    // above already covers them all. They do not overlap, so none blends over another.
    for (int row = 0; row < height; row += band->h) {
        PixelRegion part = *band;
        pixel_region_set_rect(&part, band->x, band->y, band->w, std::min(band->h, height - row));
        image_apply_region(image, doc, &part, FALSE, undoNameId, opacity, mode, x, y + row, nullptr,
                           maskType);
    }
}

void image_erase_alpha(CDibImage* image, CImageDoc* doc, int x, int y, int width, int height,
                       BOOL recordUndo, UINT undoNameId)
{
    CChannel* selection = active_selection(doc);
    const ClipRect r = clip_to_image(image, selection, x, y, width, height);
    // An image without alpha has nothing to erase and must not gain an undo step either.
    if (r.IsEmpty() || !image->HasAlpha())
        return;
    if (recordUndo && doc)
        doc->RecordRegionUndo(image, r.x1, r.y1, r.x2, r.y2, undoNameId);
    PixelRegion target, mask;
    pixel_region_attach_image(&target, image, r.x1, r.y1, r.Width(), r.Height(), true);
    if (selection)
        attach_selection_mask(&mask, selection, image, r);
    // Without a selection `mask` was never attached, so null is passed in its place.
    pixel_region_subtract_mask_from_alpha(&target, selection ? &mask : nullptr);
}

void image_replace_region(CDibImage* image, CImageDoc* doc, const PixelRegion* src, int,
                          int opacity, const PixelRegion* brushMask, int x, int y)
{
    CChannel* selection = active_selection(doc);
    int flags[4];
    paint_get_active_channels(image, doc, flags);
    // Only asks whether source and image fit together; the combine type itself is not used,
    // because replacing does not go through the combine routine. No undo is recorded in this
    // routine, so a caller that wants a step records it beforehand.
    if (combine_type_for(image, src) < 0)
        return;
    const ClipRect r = clip_to_image(image, selection, x, y, src->w, src->h);
    if (r.IsEmpty())
        return;

    PixelRegion lower, dst;
    pixel_region_attach_image(&lower, image, r.x1, r.y1, r.Width(), r.Height(), false);
    pixel_region_attach_image(&dst, image, r.x1, r.y1, r.Width(), r.Height(), true);
    const PixelRegion source = aligned_to_clip(src, r, x, y);
    // The brush mask lies over the source, so it moves with it.
    const PixelRegion brush = aligned_to_clip(brushMask, r, x, y);

    if (!selection) {
        // With no selection to merge in, the brush mask can be used as it is.
        pixel_region_replace(&lower, &source, &dst, &brush, opacity, flags);
        return;
    }
    TempBufferPtr combined = copy_selection_mask(selection, image, r);
    if (!combined)
        return;
    PixelRegion mask;
    pixel_region_attach_temp_buffer(&mask, combined.get(), 0, 0, r.Width(), r.Height());
    // Narrows the selection copy by the brush, so that a pixel changes only as far as both allow.
    // The result is written into the first region, which is why the selection had to be copied.
    pixel_region_apply_mask_to_alpha(&mask, &brush, 255);
    pixel_region_replace(&lower, &source, &dst, &mask, opacity, flags);
}
