// A layer's alpha plane and mask: adding alpha, making, attaching, applying and deleting
// masks, the mask's display flags, selections made from alpha or mask, and hit testing.

#include <cstring>
#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MaskBlocks.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "res/document_undo_kinds.h"
#include "res/layer_strings.h"

namespace {

// The smallest alpha, after the mask, that picking a layer with the mouse counts as a hit.
constexpr int kHitAlpha = 64;

// Attaches the region to the image's full extent, from its own (0, 0) rather than its canvas
// offset, so two regions made this way line up pixel for pixel only when their images have the
// same size.
void AttachWhole(PixelRegion* region, CDibImage* image, bool writable)
{
    pixel_region_attach_image(region, image, 0, 0, image->GetWidth(), image->GetHeight(), writable);
}

// The mask values of a new mask from the selection under the layer: the layer's part that
// lies on the canvas takes the selection's values, the rest stays 0.
void FillFromSelection(CChannel& mask, const CImageDoc* doc)
{
    // Without a document, a selection image or any selected pixel the mask is left as it was
    // created, which is all 0.
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    if (!selection || !selection->GetImage() || selection->IsEmpty())
        return;
    CDibImage& maskImage = *mask.GetImage();
    int x, y;
    maskImage.GetOffset(x, y);
    int ix, iy, iw, ih;
    // The overlap comes back in canvas coordinates, which index the selection directly;
    // subtracting the layer's offset turns them into mask coordinates. A 100x50 layer at (-10, 5)
    // on an 80x40 canvas overlaps at (0, 5) with size 80x35, so the copy starts at (10, 0) in the
    // mask.
    if (IntersectRegions(x, y, maskImage.GetWidth(), maskImage.GetHeight(), 0, 0, doc->GetWidth(),
                         doc->GetHeight(), &ix, &iy, &iw, &ih))
        mask_copy_block(*selection->GetImage(), ix, iy, maskImage, ix - x, iy - y, iw, ih);
}

// The luma of the layer's pixels, times their alpha where they have alpha.
void FillFromGreyscale(CChannel& mask, const CDibImage& image)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    auto grey = std::make_unique<CDibImage>();
    // The grey image gets an alpha plane only when the layer has one, since only then is there
    // something to flatten below. If either allocation fails the mask keeps its zeros.
    if (!grey->CreateGrayDIB(width, height) || (image.HasAlpha() && !grey->CreateAlpha(255)))
        return;
    LumaToGrayImage(&image, grey.get());
    if (image.HasAlpha()) {
        PixelRegion from, to;
        AttachWhole(&from, grey.get(), false);
        AttachWhole(&to, mask.GetImage(), true);
        // Flattening over black is what multiplies luma by alpha: a pixel of luma 200 at alpha 128
        // ends near 100, and a fully transparent one at 0.
        const BYTE black = 0;
        pixel_region_flatten(&from, &to, &black);
    } else {
        mask_copy_block(*grey, 0, 0, *mask.GetImage(), 0, 0, width, height);
    }
}

// A new selection-kind channel of the image's size, all 0; null without an image.
CChannel* NewLayerSizeSelection(const CDibImage* image, CImageDoc* doc)
{
    return image ? CChannel::NewSelection(image->GetWidth(), image->GetHeight(), doc) : nullptr;
}

void FillWithAlpha(CChannel& channel, CDibImage& image)
{
    PixelRegion from, to;
    AttachWhole(&from, &image, false);
    AttachWhole(&to, channel.GetImage(), true);
    pixel_region_extract_alpha(&from, nullptr, &to);
}

// Combines the channel (the caller's, deleted here) into the document's selection at the
// layer's place, after a snapshot step.
void CombineIntoSelection(const CSprite& layer, CChannel* temporary, ChannelOp op)
{
    // Taking ownership first means the temporary channel is freed on every way out. The document
    // and its selection are not checked here; both callers do that before they build the channel.
    std::unique_ptr<CChannel> own(temporary);
    CChannel* selection = layer.GetDocument()->GetSelection();
    if (!own)
        return;
    // The snapshot has to come before CombineInto, which changes the selection in place.
    selection->PushUndo(IDS_UNDO_ALPHA_SELECT);
    int x, y;
    layer.GetPosition(&x, &y);
    own->CombineInto(selection, op, x, y);
}

} // namespace

// Gives the image an alpha plane filled with one value; an image that already has one is left
// alone. With undo the layer ends up with a different image object, so a pointer taken from
// GetImage before the call must be fetched again afterwards.
void CSprite::AddAlpha(BYTE alpha, BOOL recordUndo)
{
    if (!m_pImage || m_pImage->HasAlpha())
        return;
    if (!recordUndo || !m_pDoc) {
        // No step keeps the old image: the plane goes onto the image itself.
        if (m_pImage->CreateAlpha(alpha))
            m_pImage->m_bPreviewCacheValid = FALSE;
        return;
    }
    int x, y;
    GetPosition(&x, &y);
    // The plane is added to a copy, and the layer's pointer changes only once that has worked. If
    // CreateAlpha fails, the copy is freed and the layer still has its old image with no step
    // recorded.
    auto copy = std::make_unique<CDibImage>(*m_pImage, TRUE);
    if (!copy->CreateAlpha(alpha))
        return;
    // The old image object lives on in the step only.
    CDibImage* old = m_pImage;
    m_pImage = copy.release();
    // The new object is tied to the layer's position, document and owner before the step is
    // recorded; the position was read above, while the old image was still in place.
    m_pImage->SetOffset(x, y);
    m_pImage->SetDocument(m_pDoc);
    m_pImage->SetOwnerLayer(this);
    m_pDoc->RecordLayerImageUndo(new LayerImageUndo{this, old}, IDS_UNDO_ADD_ALPHA);
    m_pImage->m_bPreviewCacheValid = FALSE;
}

// Builds a mask of the layer's size at the layer's offset but does not attach it: the caller gets
// a loose channel to pass to AddLayerMask or to delete. recordUndo matters only for the transfer
// mode, the one mode that also changes the layer.
CChannel* CSprite::CreateMaskChannel(MaskFillMode mode, BOOL recordUndo)
{
    CDibImage* image = GetImage();
    if (!image)
        return nullptr;
    const std::string name = m_strName + " mask";
    const BYTE black[3] = {0, 0, 0};
    CChannel* mask = CChannel::NewLayerMask(m_pDoc, image->GetWidth(), image->GetHeight(),
                                            name.c_str(), 100, black, nullptr);
    if (!mask)
        return nullptr;
    CDibImage* maskImage = mask->GetImage();
    int x, y;
    image->GetOffset(x, y);
    maskImage->SetOffset(x, y);
    maskImage->SetOwnerLayer(this);

    switch (mode) {
    case MASK_FILL_REVEAL_ALL:
        mask->SelectAll(FALSE);
        break;
    case MASK_FILL_TRANSPARENCY:
    case MASK_FILL_TRANSFER_TRANSPARENCY:
        // A layer without alpha leaves the mask at its zeros in both transparency modes.
        if (!image->HasAlpha())
            break;
        FillWithAlpha(*mask, *image);
        // Transferring moves the transparency instead of copying it. The plane must already be in
        // the mask and saved for undo before it is set to 255, or the old values would be lost.
        if (mode == MASK_FILL_TRANSFER_TRANSPARENCY) {
            if (recordUndo)
                image->SaveUndo(IDS_UNDO_TRANSFER_ALPHA_TO_MASK, TRUE, RECT{});
            std::memset(image->GetAlphaPlane(), 255, image->GetAlphaSize());
        }
        // The pixels were written straight into the mask image, so the channel has to be told that
        // its bounds are out of date. The selection and greyscale modes need the same.
        mask->InvalidateBounds();
        break;
    case MASK_FILL_SELECTION:
        FillFromSelection(*mask, m_pDoc);
        mask->InvalidateBounds();
        break;
    case MASK_FILL_GRAYSCALE:
        FillFromGreyscale(*mask, *image);
        mask->InvalidateBounds();
        break;
    default: // hide all, and unknown modes: the new mask's zeros
        break;
    }
    return mask;
}

// Puts the mask on the layer with no undo step and no size check; AddLayerMask does both. A new
// mask starts enabled, not shown and with the edit flag set. Null means the layer already had a
// mask and nothing changed.
CChannel* CSprite::AttachMask(CChannel* mask)
{
    if (m_pMask)
        return nullptr;
    m_pMask = mask;
    m_bMaskEnabled = TRUE;
    m_bMaskShown = FALSE;
    SetMaskEditFlag(TRUE);
    if (CDibImage* image = GetImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    return mask;
}

// Attaches a mask of exactly the layer's size and returns it, after which the layer holds the
// channel. A null return leaves the mask undeleted, so it is still the caller's.
CChannel* CSprite::AddLayerMask(CChannel* mask, BOOL recordUndo)
{
    // Every refusal comes before the group opens, so a refused mask leaves no group open
    // and no alpha plane added.
    const CDibImage* image = GetImage();
    const CDibImage* maskImage = mask ? mask->GetImage() : nullptr;
    if (m_pMask || !image || !maskImage || maskImage->GetWidth() != image->GetWidth() ||
        maskImage->GetHeight() != image->GetHeight())
        return nullptr;
    // The group makes the possible alpha step and the mask step one entry, so a single undo takes
    // back both.
    const bool undo = recordUndo && m_pDoc;
    if (undo)
        m_pDoc->BeginUndoGroup(IDS_UNDO_ADD_LAYER_MASK);
    // The added plane is fully opaque, so it does not change how the layer looks. AddAlpha may
    // replace the image object, so `image` must not be used after this line.
    if (!image->HasAlpha())
        AddAlpha(255, recordUndo);
    AttachMask(mask);
    if (!undo)
        return mask;
    // Recorded after AttachMask, so the step holds the flags the layer has with the mask in place.
    m_pDoc->RecordMaskUndo(
        UNDO_KIND_LAYER_MASK_ADD,
        new LayerMaskUndo{this, m_bMaskEnabled, m_bMaskEdited, m_bMaskShown, mask, FALSE},
        IDS_UNDO_ADD_LAYER_MASK);
    m_pDoc->EndUndoGroup(IDS_UNDO_ADD_LAYER_MASK);
    return mask;
}

// The undoable way to take a mask off: it wraps ReleaseMask in a group and repaints after an
// apply. The result is 0 in every case, so it does not tell a refusal from success.
int CSprite::RemoveLayerMask(int mode, BOOL recordUndo)
{
    // Another mode would leave a step owning the mask that stays attached, and its freeing
    // would delete the layer's mask.
    if (!m_pMask || (mode != MASK_REMOVE_APPLY && mode != MASK_REMOVE_DELETE))
        return 0;
    const UINT name =
        mode == MASK_REMOVE_DELETE ? IDS_UNDO_DELETE_LAYER_MASK : IDS_UNDO_LAYER_APPLY_MASK;
    const bool undo = recordUndo && m_pDoc;
    LayerMaskUndo* record = nullptr;
    if (undo) {
        m_pDoc->BeginUndoGroup(name);
        // The flags and the mask pointer are captured while the mask is still attached, because
        // ReleaseMask takes it off the layer before the step is recorded.
        record = new LayerMaskUndo{this,         m_bMaskEnabled, m_bMaskEdited,
                                   m_bMaskShown, m_pMask,        mode == MASK_REMOVE_DELETE};
    }
    ReleaseMask(mode, recordUndo);
    if (undo) {
        m_pDoc->RecordMaskUndo(UNDO_KIND_LAYER_MASK_REMOVE, record, name);
        m_pDoc->EndUndoGroup(name);
    }
    if (mode == MASK_REMOVE_APPLY && m_pDoc) {
        m_pDoc->InvalidateChannelThumbnails();
        RECT area;
        GetRect(&area);
        m_pDoc->InvalidateImageAreas(area);
    }
    return 0;
}

// Does the removal itself, first multiplying the mask into the alpha when applying. With undo the
// detached channel is not deleted, so the caller must already hold its pointer, as the record in
// RemoveLayerMask does.
void CSprite::ReleaseMask(int mode, BOOL recordUndo)
{
    if (!m_pMask || (mode != MASK_REMOVE_APPLY && mode != MASK_REMOVE_DELETE))
        return;
    // With undo the mask step keeps the channel.
    const bool keepMask = recordUndo && m_pDoc;
    if (mode == MASK_REMOVE_APPLY) {
        // Applying needs an alpha plane to write to, so an opaque layer first gets one of 255.
        if (!m_pImage || !m_pImage->HasAlpha())
            AddAlpha(255, recordUndo);
        // Fetched only now, because AddAlpha may have put another image object on the layer.
        CDibImage* image = GetImage();
        if (image && image->HasAlpha()) {
            if (keepMask)
                m_pDoc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(),
                                         IDS_UNDO_LAYER_APPLY_MASK);
            PixelRegion alpha, mask;
            AttachWhole(&alpha, image, true);
            AttachWhole(&mask, m_pMask->GetImage(), false);
            pixel_region_apply_mask_to_alpha(&alpha, &mask, 255);
            image->m_bPreviewCacheValid = FALSE;
        }
    }
    CChannel* mask = DetachMask();
    if (!keepMask)
        delete mask;
}

// Flips the flag and repaints the layer's area without recording an undo step; ToggleMaskEnabled
// works the same way.
void CSprite::ToggleMaskShown()
{
    if (!m_pMask)
        return;
    m_bMaskShown = !m_bMaskShown;
    RECT area;
    GetRect(&area);
    if (m_pDoc)
        m_pDoc->InvalidateImageAreas(area);
}

void CSprite::ToggleMaskEnabled()
{
    if (!m_pMask)
        return;
    m_bMaskEnabled = !m_bMaskEnabled;
    RECT area;
    GetRect(&area);
    if (m_pDoc)
        m_pDoc->InvalidateImageAreas(area);
}

// Replaces the selection with the layer's alpha. A layer without an alpha plane is refused here,
// whereas MakeAlphaSelection treats it as fully selected.
void CSprite::AlphaToSelection(BOOL recordUndo)
{
    const CDibImage* image = GetImage();
    CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
    if (!image || !image->HasAlpha() || !selection)
        return;
    if (recordUndo)
        selection->PushUndo(kUndoLayerAlphaToSelect);
    selection->SelectLayerAlpha(this, 0);
}

void CSprite::MaskToSelection()
{
    CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
    if (!m_pMask || !selection)
        return;
    selection->PushUndo(kUndoLayerMaskToSelect);
    selection->SelectLayerMask(this, 0);
}

// Returns a new channel in layer coordinates that the caller must delete; CombineIntoSelection
// does so. A layer without alpha counts as opaque, so everything is selected.
CChannel* CSprite::MakeAlphaSelection() const
{
    CDibImage* image = GetImage();
    CChannel* channel = NewLayerSizeSelection(image, m_pDoc);
    if (!channel)
        return nullptr;
    if (image->HasAlpha()) {
        FillWithAlpha(*channel, *image);
        channel->InvalidateBounds();
    } else {
        channel->SelectAll(FALSE);
    }
    return channel;
}

CChannel* CSprite::MakeMaskSelection() const
{
    CChannel* channel = NewLayerSizeSelection(GetImage(), m_pDoc);
    if (!channel)
        return nullptr;
    // The block is copied from corner to corner with the mask's size, which relies on mask and
    // layer being equally large, as AddLayerMask demands. Without a mask the whole layer is
    // selected.
    if (const CDibImage* mask = m_pMask ? m_pMask->GetImage() : nullptr) {
        mask_copy_block(*mask, 0, 0, *channel->GetImage(), 0, 0, mask->GetWidth(),
                        mask->GetHeight());
        channel->InvalidateBounds();
    } else {
        channel->SelectAll(FALSE);
    }
    return channel;
}

void CSprite::CombineAlphaIntoSelection(ChannelOp op)
{
    // Replacing is the work of AlphaToSelection.
    if (m_pDoc && m_pDoc->GetSelection() && op != CHANNEL_OP_REPLACE)
        CombineIntoSelection(*this, MakeAlphaSelection(), op);
}

void CSprite::CombineMaskIntoSelection(ChannelOp op)
{
    if (m_pDoc && m_pDoc->GetSelection() && op != CHANNEL_OP_REPLACE)
        CombineIntoSelection(*this, MakeMaskSelection(), op);
}

BOOL CSprite::HitTest(int x, int y) const
{
    const CDibImage* image = GetImage();
    if (!image || !image->IsVisible())
        return FALSE;
    int ox, oy;
    image->GetOffset(ox, oy);
    // From here x and y are relative to the image, which is how the alpha plane and the mask are
    // both addressed.
    x -= ox;
    y -= oy;
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return FALSE;
    // A text layer is hit anywhere in its box, so a click between the strokes of its letters still
    // picks it.
    if (IsTextLayer() || !image->HasAlpha())
        return TRUE;
    int alpha = image->GetAlpha(x, y);
    // Integer division rounds down: alpha 128 under mask 128 gives 64 and is a hit, while alpha
    // 127 under the same mask gives 63 and is a miss.
    if (m_pMask && m_pMask->GetImage())
        alpha = alpha * static_cast<int>(m_pMask->GetImage()->GetPixelValue(x, y)) / 255;
    return alpha >= kHitAlpha;
}
