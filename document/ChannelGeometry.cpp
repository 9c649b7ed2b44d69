// Moving a mask's contents, giving it a new canvas or size, and mirroring it.

#include <algorithm>
#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/MaskBlocks.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "res/channel_strings.h"
#include "res/layer_strings.h"

// Translate, ResizeCanvas and Scale build their result in a second image, so a failed allocation
// leaves the mask's pixels as they were. Translate then writes back into the same image and sets
// the bounds itself. ResizeCanvas and Scale get their image from NewMaskImage and swap it in,
// through ReplaceImageWithUndo when the old one is to be kept for undo. Mirror and Flip work in
// place after an undo step.
void CChannel::Translate(int dx, int dy, int fillWidth, int fillHeight, BOOL recordUndo)
{
    if (!m_pImage)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_TRANSLATE);
    const int width = GetWidth(), height = GetHeight();
    int x1, y1, x2, y2;
    GetBounds(&x1, &y1, &x2, &y2);
    const RECT oldRect = {x1, y1, x2, y2};
    // Clipping the moved box tells which part survives. In a mask 100 wide, a box 10..40 moved by
    // -20 becomes 0..20; subtracting dx again gives source columns 20..40, and 10..20 are lost.
    const int nx1 = std::clamp(x1 + dx, 0, width), nx2 = std::clamp(x2 + dx, 0, width);
    const int ny1 = std::clamp(y1 + dy, 0, height), ny2 = std::clamp(y2 + dy, 0, height);
    const int nw = nx2 - nx1, nh = ny2 - ny1;
    const bool fill = fillWidth != 0 && fillHeight != 0;
    const int fillX2 = std::min(std::max(nx1 + fillWidth, 0), width);
    const int fillY2 = std::min(std::max(ny1 + fillHeight, 0), height);

    std::unique_ptr<CDibImage> moved;
    if (nw && nh) {
        moved = std::make_unique<CDibImage>();
        if (!moved->CreateGrayDIB(nw, nh))
            return;
        mask_copy_block(*m_pImage, nx1 - dx, ny1 - dy, *moved, 0, 0, nw, nh);
    }
    FillRect(0, 0, width, height, 0);
    // The fill goes in before the moved block, so that the block's partial values overwrite it
    // rather than vanish under 255.
    if (fill)
        FillRect(nx1, ny1, fillX2 - nx1, fillY2 - ny1, 255);
    if (moved)
        mask_copy_block(*moved, 0, 0, *m_pImage, nx1, ny1, nw, nh);

    if (!moved) {
        SetEmptyBounds();
    } else {
        m_bEmpty = FALSE;
        m_bBoundsValid = TRUE;
        m_nBoundsX1 = nx1;
        m_nBoundsY1 = ny1;
        m_nBoundsX2 = fill ? fillX2 : nx2;
        m_nBoundsY2 = fill ? fillY2 : ny2;
    }
    // Both the place left and the place taken need repainting: a box moved from 10..40 to 30..60
    // invalidates 10..60. An emptied mask has the whole canvas as its box.
    const int left = std::min<int>(oldRect.left, m_nBoundsX1);
    const int top = std::min<int>(oldRect.top, m_nBoundsY1);
    const int right = std::max<int>(oldRect.right, m_nBoundsX2);
    const int bottom = std::max<int>(oldRect.bottom, m_nBoundsY2);
    m_pImage->InvalidateRect(left, top, right - left, bottom - top);
}

void CChannel::ResizeCanvas(int width, int height, int offsetX, int offsetY, BOOL recordUndo)
{
    if (!m_pImage || width <= 0 || height <= 0)
        return;
    std::unique_ptr<CDibImage> resized = NewMaskImage(width, height);
    if (!resized)
        return;
    mask_copy_block(*m_pImage, 0, 0, *resized, offsetX, offsetY, GetWidth(), GetHeight());
    // With undo the channel gets a new image object and the old one goes to the step. Without it
    // the channel keeps its object, and the unique_ptr frees the temporary one.
    if (recordUndo)
        ReplaceImageWithUndo(resized.release());
    else
        m_pImage->TakeFrom(resized.get());
    InvalidateBounds();
}

void CChannel::Scale(int width, int height, int interpolation)
{
    if (!m_pImage || width <= 0 || height <= 0)
        return;
    std::unique_ptr<CDibImage> scaled = NewMaskImage(width, height);
    if (!scaled)
        return;
    PixelRegion from, to;
    pixel_region_attach_image(&from, m_pImage, 0, 0, GetWidth(), GetHeight(), false);
    pixel_region_attach_image(&to, scaled.get(), 0, 0, width, height, true);
    // A scale that could not run keeps the mask rather than an empty one.
    if (!pixel_region_scale(&from, &to, interpolation))
        return;
    ReplaceImageWithUndo(scaled.release());
    InvalidateBounds();
}

// Needs a mask in place, since the owner fields are read from it, so it has to run before the
// swap. On null the current mask is untouched.
std::unique_ptr<CDibImage> CChannel::NewMaskImage(int width, int height)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateGrayDIB(width, height))
        return nullptr;
    // The new mask takes the old one's place in every respect, owners included.
    image->SetDocument(m_pDoc);
    image->SetOwnerKind(m_pImage->GetOwnerKind());
    image->SetOwnerLayer(m_pImage->GetOwnerLayer());
    image->SetOwnerChannel(this);
    image->SetVisible(m_pImage->IsVisible());
    return image;
}

// Takes ownership of image. The step must be given m_pImage before SetImage puts the new pointer
// there.
void CChannel::ReplaceImageWithUndo(CDibImage* image)
{
    if (m_pDoc) {
        // The step owns the old image from here on, also when undo is off.
        m_pDoc->RecordChannelImageUndo(new ChannelImageUndo{this, m_pImage}, IDS_UNDO_SELECT_SCALE);
        SetImage(image);
    } else {
        ReplaceImage(image);
    }
}

void CChannel::Mirror(const RECT* area)
{
    if (!m_pImage)
        return;
    PushUndo(IDS_UNDO_MIRROR_CHANNEL);
    m_pImage->FlipHorizontal(area);
    // The box moves with the pixels: mirroring a whole mask 100 wide takes columns 10..30 to
    // 70..90.
    InvalidateBounds();
}

void CChannel::Flip(const RECT* area)
{
    if (!m_pImage)
        return;
    PushUndo(IDS_UNDO_FLIP_CHANNEL);
    m_pImage->FlipVertical(area);
    InvalidateBounds();
}
