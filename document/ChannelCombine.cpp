// Masks combined into masks: another channel, a feathered copy, a layer's alpha or mask.

#include <algorithm>

#include "document/Channel.h"
#include "document/MaskBlocks.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "res/channel_strings.h"

// Masks are written by a saturating per-byte rule, by a blur followed by that rule, or by a clear
// followed by a copy. In CombineInto, FeatherInto, LoadInto and MoveInto this channel is the
// source and dest receives; the Select methods and LoadFromImage write into this channel instead.
// Undo steps are pushed before the first pixel changes. Paths that change a mask end by dropping
// its cached bounds, so the next GetBounds scans afresh.
void CChannel::CombineInto(CChannel* dest, ChannelOp op, int x, int y)
{
    if (!m_pImage || !dest->m_pImage)
        return;
    auto combine = [&](auto rule) {
        mask_combine_block(*m_pImage, 0, 0, *dest->m_pImage, x, y, GetWidth(), GetHeight(), rule);
    };
    switch (op) {
    // Replace adds just as add does, so dest must be cleared beforehand, as LoadInto does. The sum
    // is an int and capped: 200 + 100 gives 255, where a byte would wrap to 44.
    case CHANNEL_OP_ADD:
    case CHANNEL_OP_REPLACE:
        combine([](BYTE d, BYTE s) { return static_cast<BYTE>(std::min(255, d + s)); });
        break;
    case CHANNEL_OP_SUBTRACT:
        combine([](BYTE d, BYTE s) { return static_cast<BYTE>(std::max(0, d - s)); });
        break;
    case CHANNEL_OP_INTERSECT:
        combine([](BYTE d, BYTE s) { return std::min(d, s); });
        break;
    }
    dest->InvalidateBounds();
}

void CChannel::FeatherInto(CChannel* dest, double rx, double ry, ChannelOp op, int x, int y)
{
    if (!m_pImage || !dest->m_pImage)
        return;
    // Only the part of this mask that lands on dest when placed at (x, y) is blurred.
    const int left = std::clamp(std::max(x, 0), 0, dest->GetWidth()) - x;
    // These are columns of this mask, hence the - x. With x = -10, a width of 50 and a dest 100
    // wide, left is 10 and right 50; with x = 120 both become -20 and nothing is blurred.
    const int right =
        std::clamp(std::min(x + GetWidth(), dest->GetWidth()), 0, dest->GetWidth()) - x;
    const int top = std::clamp(std::max(y, 0), 0, dest->GetHeight()) - y;
    const int bottom =
        std::clamp(std::min(y + GetHeight(), dest->GetHeight()), 0, dest->GetHeight()) - y;
    if (left < right && top < bottom) {
        PixelRegion area;
        pixel_region_attach_image(&area, m_pImage, left, top, right - left, bottom - top, true);
        pixel_region_gaussian_blur(&area, rx, ry);
        InvalidateBounds(); // this mask changed too, whatever dest is
    }
    if (dest != this)
        CombineInto(dest, op, 0, 0);
    dest->InvalidateBounds();
}

void CChannel::LoadInto(CChannel* dest, BOOL recordUndo)
{
    if (!m_pImage || !dest->m_pImage)
        return;
    if (recordUndo)
        dest->PushUndo(IDS_UNDO_SELECT_LOAD);
    dest->Clear(recordUndo);
    int offsetX, offsetY;
    m_pImage->GetOffset(offsetX, offsetY);
    CombineInto(dest, CHANNEL_OP_REPLACE, offsetX, offsetY);
}

void CChannel::MoveInto(CChannel* dest)
{
    if (!m_pImage || !dest->m_pImage)
        return;
    int offsetX, offsetY;
    m_pImage->GetOffset(offsetX, offsetY);
    // The image can be handed over whole only if pixels keep their place and format; otherwise
    // they are combined one by one.
    if (offsetX != 0 || offsetY != 0 || GetWidth() != dest->GetWidth() ||
        GetHeight() != dest->GetHeight() ||
        m_pImage->GetBitCount() != dest->m_pImage->GetBitCount()) {
        LoadInto(dest, FALSE);
        return;
    }
    dest->m_pImage->TakeFrom(m_pImage);
    // The state LoadInto leaves: cleared, then combined into.
    dest->SetEmptyBounds();
    // Must follow SetEmptyBounds, which marks the bounds as known and empty: in the other order
    // GetBounds would report an empty mask.
    dest->InvalidateBounds();
}

void CChannel::SelectLayerAlpha(CSprite* layer, UINT nameId)
{
    CDibImage* image = layer ? layer->GetImage() : nullptr;
    if (!m_pImage || !image)
        return;
    if (nameId)
        PushUndo(nameId);
    FillRect(0, 0, GetWidth(), GetHeight(), 0);
    int offsetX, offsetY;
    image->GetOffset(offsetX, offsetY);
    int x, y, w, h;
    if (IntersectRegions(offsetX, offsetY, image->GetWidth(), image->GetHeight(), 0, 0, GetWidth(),
                         GetHeight(), &x, &y, &w, &h)) {
        PixelRegion src, dst;
        // The overlap is in canvas coordinates, the source region in the layer's own. A layer 100
        // wide at offset -20 overlaps from x = 0 for 80 columns, read from its column 20.
        pixel_region_attach_image(&src, image, x - offsetX, y - offsetY, w, h, false);
        pixel_region_attach_image(&dst, m_pImage, x, y, w, h, true);
        pixel_region_extract_alpha(&src, nullptr, &dst);
    }
    InvalidateBounds();
}

void CChannel::SelectLayerMask(CSprite* layer, UINT nameId)
{
    CChannel* mask = layer ? layer->GetLayerMask() : nullptr;
    CDibImage* image = layer ? layer->GetImage() : nullptr;
    if (!m_pImage || !mask || !mask->m_pImage)
        return;
    if (nameId)
        PushUndo(nameId);
    FillRect(0, 0, GetWidth(), GetHeight(), 0);
    // The layer image's offset places the mask; the mask image's own offset counts only when the
    // layer has no image.
    int offsetX = 0, offsetY = 0;
    (image ? image : mask->m_pImage)->GetOffset(offsetX, offsetY);
    mask_copy_block(*mask->m_pImage, 0, 0, *m_pImage, offsetX, offsetY, mask->GetWidth(),
                    mask->GetHeight());
    InvalidateBounds();
}

void CChannel::LoadFromImage(CDibImage* image, const RECT* area, BOOL recordUndo)
{
    if (!m_pImage || !image || image->GetBitCount() != 8)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_ALPHA_TO_SELECTION);
    if (area) {
        // Values outside area end at zero; area itself has the same coordinates in the image and
        // in the mask.
        FillRect(0, 0, GetWidth(), GetHeight(), 0);
        mask_copy_block(*image, area->left, area->top, *m_pImage, area->left, area->top,
                        area->right - area->left, area->bottom - area->top);
    } else {
        mask_copy_block(*image, 0, 0, *m_pImage, 0, 0, GetWidth(), image->GetHeight());
    }
    InvalidateBounds();
}
