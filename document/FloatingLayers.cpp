// Lifting the selected pixels of an image into a floating layer, and ending the floating
// state by anchoring, removing or keeping the layer.

#include "document/FloatingLayers.h"

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/string_table.h"
#include "res/layer_strings.h"

namespace {
// An empty copy of the source's part at (x, y, w, h) of its pixels: grey for channel and mask
// images, the source's depth otherwise.
CDibImage* MakeCopyImage(const CDibImage* source, int w, int h, BOOL withAlpha, CImageDoc* doc)
{
    auto copy = std::make_unique<CDibImage>();
    // Lower depths are raised to 8 bits, so a 4-bit source gives an 8-bit copy while 24 bits stay
    // 24.
    const int bits = source->GetBitCount() <= 8 ? 8 : source->GetBitCount();
    if (!copy->CreateDIB(w, h, static_cast<WORD>(bits)))
        return nullptr;
    copy->SetDocument(doc);
    if (withAlpha && !copy->CreateAlpha(255))
        return nullptr;
    return copy.release();
}
} // namespace

// Copies the selected part, or the whole image when nothing is selected, into a new image that the
// caller owns. With `cut` the pixels also leave the source. The copy's offset and the returned
// position are in document coordinates.
CDibImage* CImageDoc::CopySelectionFromImage(CDibImage* image, BOOL cut, BOOL keepAlpha,
                                             int* outX, int* outY, BOOL recordUndo)
{
    if (!image)
        return nullptr;
    int x1, y1, x2, y2;
    const BOOL selected = image->GetSelectionBounds(this, &x1, &y1, &x2, &y2);
    // A selection that does not meet this image has empty bounds, and there is nothing to copy.
    if (selected && (x2 <= x1 || y2 <= y1))
        return nullptr;
    // Partly selected pixels need an alpha plane in the copy to hold their strength.
    if (selected)
        keepAlpha = TRUE;
    BYTE background[4] = {};
    GetBackgroundPixel(image, background);
    // Recorded before the extraction changes the source. Cutting a whole image is recorded by
    // RemoveWholeImage instead.
    if (cut && selected && recordUndo)
        RecordRegionUndo(image, x1, y1, x2, y2, IDS_UNDO_EXTRACT_FROM_SELECTION);

    const int w = x2 - x1;
    const int h = y2 - y1;
    CDibImage* copy = MakeCopyImage(image, w, h, keepAlpha || image->HasAlpha(), this);
    if (!copy)
        return nullptr;
    int ox, oy;
    image->GetOffset(ox, oy);
    // The bounds are relative to the image, so its offset is added: x1 = 10 in an image at 5 puts
    // the copy at 15.
    copy->SetOffset(x1 + ox, y1 + oy);

    PixelRegion src, dst;
    pixel_region_attach_image(&src, image, x1, y1, w, h, cut);
    pixel_region_attach_image(&dst, copy, 0, 0, w, h, true);
    if (selected) {
        CDibImage* selection = m_pSelection->GetImage();
        int sx, sy;
        selection->GetOffset(sx, sy);
        PixelRegion mask;
        // The same document position is turned into the selection mask's own coordinates, so that
        // mask and source pixels line up.
        pixel_region_attach_image(&mask, selection, x1 + ox - sx, y1 + oy - sy, w, h, false);
        pixel_region_extract(&src, &dst, &mask, nullptr, background, 0, image->HasAlpha(),
                             cut);
        if (cut) {
            // The selection is cleared after the extraction, which still reads its mask.
            m_pSelection->Clear(recordUndo);
            image->InvalidateRect(x1, y1, w, h);
            image->NotifyChanged();
        }
    } else {
        // A copy given alpha from a source without it takes the pixels as opaque.
        if (copy->HasAlpha() && !image->HasAlpha())
            pixel_region_copy_opaque(&src, &dst);
        else
            pixel_region_copy(&src, &dst);
        // Comes after the copying because the image may go away with its layer or channel; the
        // position below uses values saved earlier.
        if (cut)
            RemoveWholeImage(image, recordUndo);
    }
    if (outX)
        *outX = x1 + ox;
    if (outY)
        *outY = y1 + oy;
    return copy;
}

// Removes whatever owns the image: a layer mask, a channel, or a layer. Mask and channel are
// tested first and return, so their images do not reach the layer removal. A floating layer takes
// its own path, which first restores the pixels under it.
void CImageDoc::RemoveWholeImage(CDibImage* image, BOOL recordUndo)
{
    if (image->IsLayerMask()) {
        if (CSprite* layer = image->GetOwnerLayer())
            layer->RemoveLayerMask(MASK_REMOVE_DELETE, recordUndo);
        return;
    }
    if (image->IsAlphaChannel()) {
        if (CChannel* channel = image->GetOwnerChannel())
            RemoveChannel(channel, recordUndo);
        return;
    }
    CSprite* layer = image->GetOwnerLayer();
    if (!layer)
        return;
    if (layer->IsFloating())
        RemoveFloatingLayer(layer, recordUndo);
    else
        RemoveLayer(layer, recordUndo);
}

void CImageDoc::InvalidateSelectionOutline()
{
    if (m_pSelection)
        m_pSelection->InvalidateBoundary();
    // An active floating layer has an outline too, so its rectangle is redrawn along with the
    // selection's boundary.
    if (m_pActiveLayer && m_pActiveLayer == m_pFloatingLayer) {
        RECT r;
        m_pActiveLayer->GetRect(&r);
        InvalidateImageAreas(r);
    }
}

// Cuts the selected pixels out of the image and makes them a floating layer over it. Returns null
// when nothing is selected there. The cut and the new layer form one undo group.
CSprite* CImageDoc::FloatSelection(CDibImage* image, int, int, BOOL recordUndo)
{
    int x1, y1, x2, y2;
    if (!image || !image->GetSelectionBounds(this, &x1, &y1, &x2, &y2) || x2 <= x1 || y2 <= y1)
        return nullptr;
    if (recordUndo)
        BeginUndoGroup(IDS_UNDO_FLOAT_LAYER);
    CSprite* layer = nullptr;
    if (CDibImage* copy = CopySelectionFromImage(image, TRUE, TRUE, nullptr, nullptr, recordUndo)) {
        int x, y;
        copy->GetOffset(x, y);
        const std::string name = LoadResString(IDS_FLOATED_SELECTION_NAME);
        layer = CreateLayerFromImage(GetImageView(), copy, name.c_str(), 100, 0, nullptr, this);
        if (layer) {
            // The copy carries the document position of the cut pixels, so the layer appears
            // exactly where they were.
            layer->SetImageOffset(x, y);
            layer->MakeFloating(image, recordUndo);
        } else {
            // Without a layer nothing has taken over the copy, so it is freed here.
            delete copy;
        }
    }
    if (recordUndo)
        EndUndoGroup(IDS_UNDO_FLOAT_LAYER);
    return layer;
}

void CSprite::MakeFloating(CDibImage* target, BOOL recordUndo, int index)
{
    if (!m_pDoc)
        return;
    if (CSprite* old = m_pDoc->GetFloatingLayer()) {
        // Compared before anchoring, which removes the old layer. If the new pixels were lifted
        // from that layer, the image active afterwards becomes their target.
        const BOOL targetWasOld = target == old->GetImage();
        AnchorFloatingLayer(old, recordUndo);
        if (targetWasOld)
            target = m_pDoc->GetActiveImage();
    }
    m_bLockTransparency = TRUE;
    SetFloatTarget(target);
    // A backup from an earlier floating state does not belong to the new target;
    // SaveFloatingBackground below makes a new one.
    delete m_pFloatBackup;
    m_pFloatBackup = nullptr;
    m_pDoc->SetFloatingLayer(this);
    m_pDoc->AddLayer(this, index, recordUndo, TRUE);
    // Comes last, as it relies on the target set above and on the layer's place in the document.
    SaveFloatingBackground(recordUndo);
}

void AnchorFloatingLayer(CSprite* floating, BOOL recordUndo)
{
    if (!floating || !floating->IsFloating())
        return;
    // Fetched now because the layer is not to be used after RemoveLayer, while the document still
    // is.
    CImageDoc* doc = floating->GetDocument();
    if (recordUndo)
        doc->BeginUndoGroup(IDS_UNDO_ANCHOR_GROUP);
    floating->GetFloatTarget()->NotifyChanged();
    // The target first gets its own pixels back, and the floating ones are then applied as a
    // recorded change. Without this they would be blended onto a target that already shows them.
    floating->RestoreFloatingBackground(recordUndo);
    RECT r;
    floating->GetRect(&r);
    floating->ApplyFloating(r.left, r.top, r.right - r.left, r.bottom - r.top, recordUndo,
                            IDS_UNDO_ANCHOR_GROUP);
    doc->RemoveLayer(floating, recordUndo);
    if (recordUndo)
        doc->EndUndoGroup(IDS_UNDO_ANCHOR_GROUP);
    doc->InvalidateSelectionOutline();
}

void RemoveFloatingLayer(CSprite* floating, BOOL recordUndo)
{
    if (!floating)
        return;
    CImageDoc* doc = floating->GetDocument();
    // One step: its Redo gives the target its own pixels back before the layer goes.
    if (recordUndo && doc)
        doc->BeginUndoGroup(IDS_UNDO_DELETE_LAYER);
    // Unlike anchoring, nothing is applied after the restore, so the target ends up without the
    // floating pixels.
    floating->RestoreFloatingBackground(recordUndo);
    if (CDibImage* image = floating->GetImage())
        image->NotifyChanged();
    if (doc)
        doc->RemoveLayer(floating, recordUndo);
    if (recordUndo && doc)
        doc->EndUndoGroup(IDS_UNDO_DELETE_LAYER);
}

// Turns the floating pixels into an ordinary layer and gives the target its own pixels back.
// Refused when the layer does not float or its target is an alpha channel.
void CSprite::FloatToLayer(BOOL recordUndo)
{
    if (!IsFloating() || GetFloatTarget()->IsAlphaChannel())
        return;
    // Pixels floated off a layer mask are grey: as a layer they take colour in the same step,
    // made before anything changes so that short memory leaves them floating.
    std::unique_ptr<CDibImage> colour;
    if (m_pImage && m_pImage->GetBitCount() == 8 && !(colour = ColourImageOf(*m_pImage)))
        return;
    // A name other than the standard floating one is kept.
    const bool renames = m_strName == LoadResString(IDS_FLOATING_LAYER_NAME);
    const bool undoable = recordUndo && m_pDoc;
    // Undo floats the pixels again as they were: grey, and under their old name.
    const bool grouped = undoable && (colour || renames);
    if (grouped)
        m_pDoc->BeginUndoGroup(IDS_UNDO_ANCHOR);
    RECT r;
    // The rectangle is kept for the redraw at the end, after the floating state is gone.
    GetRect(&r);
    RestoreBackgroundRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_bTargetRestored = TRUE;
    // Recorded while the layer still has its target, which is cleared below.
    if (undoable)
        m_pDoc->RecordAnchorUndo(this);
    if (CDibImage* image = GetImage())
        image->NotifyChanged();
    OnChanged();
    SetFloatTarget(nullptr);
    if (renames) {
        // The rename step has to be recorded while the old name is still in place.
        if (undoable)
            m_pDoc->RecordRenameUndo(this);
        m_strName = LoadResString(IDS_FLOATING_SELECTION_TO_LAYER);
    }
    // Set only for 8-bit pixels; the conversion made above is handed over here, inside the same
    // undo group.
    if (colour)
        TakeColourImage(std::move(colour), recordUndo, IDS_UNDO_ANCHOR);
    if (grouped)
        m_pDoc->EndUndoGroup(IDS_UNDO_ANCHOR);
    if (m_pDoc) {
        m_pDoc->SetFloatingLayer(nullptr);
        m_pDoc->InvalidateImageAreas(r);
    }
    // The image is fetched again, since the colour version may have replaced the earlier one.
    if (CDibImage* image = GetImage())
        image->SetVisible(TRUE);
}
