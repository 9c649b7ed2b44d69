// The image a floating layer floats over, found through the layer or channel that holds it,
// and the pixels of that image under the layer, kept while the layer floats.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kAllChannelsOn[4] = {1, 1, 1, 1};

// A region of `image` at canvas position (x, y), the image lying at its own offset.
void AttachAtCanvas(PixelRegion* pr, CDibImage* image, int x, int y, int w, int h, bool writable)
{
    // Canvas coordinates become the image's own by subtracting its offset: with the image at (100,
    // 50), canvas point (120, 60) is pixel (20, 10).
    int ox, oy;
    image->GetOffset(ox, oy);
    pixel_region_attach_image(pr, image, x - ox, y - oy, w, h, writable);
}
} // namespace

// The stored pointer says whether there is a target at all and serves as the fallback. Going
// through the holder first means that an image exchanged in the layer or channel is picked up
// here.
CDibImage* CSprite::GetFloatTarget() const
{
    if (!m_pFloatTarget)
        return nullptr;
    if (m_pFloatTargetChannel && m_pFloatTargetChannel->GetImage())
        return m_pFloatTargetChannel->GetImage();
    if (m_pFloatTargetLayer && m_pFloatTargetLayer->GetImage())
        return m_pFloatTargetLayer->GetImage();
    return m_pFloatTarget;
}

void CSprite::SetFloatTarget(CDibImage* target)
{
    m_pFloatTarget = target;
    // Only an owner that holds the image now: copies of an image keep the owner fields.
    CSprite* layer = target ? target->GetOwnerLayer() : nullptr;
    CChannel* channel = target ? target->GetOwnerChannel() : nullptr;
    const bool ownImage = target && target->GetOwnerKind() == kOwnerLayerImage;
    // At most one holder is set, since the owner kind decides between layer and channel. If the
    // owner no longer holds this very image both stay null, and GetFloatTarget returns the plain
    // pointer.
    m_pFloatTargetLayer = ownImage && layer && layer->GetImage() == target ? layer : nullptr;
    m_pFloatTargetChannel =
        !ownImage && channel && channel->GetImage() == target ? channel : nullptr;
}

CSprite* CSprite::GetFloatTargetLayer() const
{
    // The layer comes from the image's owner field, not from m_pFloatTargetLayer, so a target that
    // is a layer's mask leads to its layer too.
    const CDibImage* target = GetFloatTarget();
    return target ? target->GetOwnerLayer() : nullptr;
}

// Both the layer's image and the target must exist; SaveBackgroundRect tests them before calling.
// A backup of matching size and depth is kept with its pixels, so saving a small rectangle does
// not lose the rest.
BOOL CSprite::EnsureFloatBackup()
{
    const CDibImage* pixels = GetImage();
    const CDibImage* target = GetFloatTarget();
    const WORD bits = target->GetBitCount();
    if (m_pFloatBackup && m_pFloatBackup->GetWidth() == pixels->GetWidth() &&
        m_pFloatBackup->GetHeight() == pixels->GetHeight() && m_pFloatBackup->GetBitCount() == bits)
        return TRUE;
    auto backup = std::make_unique<CDibImage>();
    const BOOL made = bits <= 8 ? backup->CreateGrayDIB(pixels->GetWidth(), pixels->GetHeight())
                                : backup->CreateDIB(pixels->GetWidth(), pixels->GetHeight(), bits);
    // The new backup replaces the old one only when it is complete; on failure the smart pointer
    // frees it and the old one stays.
    if (!made || (target->HasAlpha() && !backup->CreateAlpha(0)))
        return FALSE;
    delete m_pFloatBackup;
    m_pFloatBackup = backup.release();
    return TRUE;
}

// The backup lies at the floating layer's place: both copies clamp the rectangle into the
// part where the layer and its target overlap.
BOOL CSprite::SaveBackgroundRect(int x, int y, int width, int height)
{
    CDibImage* pixels = GetImage();
    CDibImage* targetImage = GetFloatTarget();
    // The order of the tests matters: the null checks guard the two calls after them, which use
    // both images without testing.
    if (!targetImage || !pixels || !EnsureFloatBackup() || !ClampToTarget(&x, &y, &width, &height))
        return FALSE;
    int fx, fy;
    GetPosition(&fx, &fy);
    PixelRegion target, backup;
    AttachAtCanvas(&target, targetImage, x, y, width, height, false);
    pixel_region_attach_image(&backup, m_pFloatBackup, x - fx, y - fy, width, height, true);
    pixel_region_copy(&target, &backup);
    return TRUE;
}

BOOL CSprite::RestoreBackgroundRect(int x, int y, int width, int height)
{
    CDibImage* targetImage = GetFloatTarget();
    // Nothing is allocated here: without an earlier save there is nothing to put back and the
    // result is FALSE.
    if (!targetImage || !m_pFloatBackup || !GetImage() || !ClampToTarget(&x, &y, &width, &height))
        return FALSE;
    int fx, fy;
    GetPosition(&fx, &fy);
    PixelRegion target, backup;
    AttachAtCanvas(&target, targetImage, x, y, width, height, true);
    pixel_region_attach_image(&backup, m_pFloatBackup, x - fx, y - fy, width, height, false);
    pixel_region_copy(&backup, &target);
    return TRUE;
}

void CSprite::SaveFloatingBackground(BOOL recordUndo)
{
    if (!IsFloating())
        return;
    RECT rect;
    GetRect(&rect);
    SaveBackgroundRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The flag means that the target holds its own background without the floating pixels. Saving
    // belongs in that state, otherwise the floating pixels would be stored as background.
    m_bTargetRestored = TRUE;
    if (recordUndo && m_pDoc)
        m_pDoc->RecordStoreBackgroundUndo(this);
}

void CSprite::RestoreFloatingBackground(BOOL recordUndo)
{
    if (!IsFloating())
        return;
    // A target that is already restored is not copied over again, but the undo step is still
    // recorded on request.
    if (!m_bTargetRestored) {
        RECT rect;
        GetRect(&rect);
        RestoreBackgroundRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    m_bTargetRestored = TRUE;
    if (recordUndo && m_pDoc)
        m_pDoc->RecordRestoreBackgroundUndo(this);
}

// Needs a target. The rectangle is written back even when the result is FALSE. Example for x:
// layer 10 to 50, target 0 to 30, request 5 with width 40; the overlap is 10 to 30, so x becomes
// 10 and the width 20.
BOOL CSprite::ClampToTarget(int* x, int* y, int* width, int* height) const
{
    RECT f;
    GetRect(&f);
    const CDibImage* target = GetFloatTarget();
    int tx, ty;
    target->GetOffset(tx, ty);
    const int left = std::max<int>(f.left, tx);
    const int top = std::max<int>(f.top, ty);
    const int right = std::min<int>(f.right, tx + target->GetWidth());
    const int bottom = std::min<int>(f.bottom, ty + target->GetHeight());
    // Without an overlap right can lie before left; std::max keeps the bounds in the order
    // std::clamp requires, and the width comes out as 0 instead of negative.
    const int x1 = std::clamp(*x, left, std::max(left, right));
    const int x2 = std::clamp(*x + *width, x1, std::max(x1, right));
    const int y1 = std::clamp(*y, top, std::max(top, bottom));
    const int y2 = std::clamp(*y + *height, y1, std::max(y1, bottom));
    *x = x1;
    *y = y1;
    *width = x2 - x1;
    *height = y2 - y1;
    return *width > 0 && *height > 0;
}

void CSprite::ApplyFloating(int x, int y, int width, int height, BOOL recordUndo, UINT undoNameId)
{
    CDibImage* pixels = GetImage();
    CDibImage* target = GetFloatTarget();
    if (!target || !pixels)
        return;
    // If the floating pixels may already be in the target, the background goes back first, or they
    // would be blended twice. If the target is clean, the flag is cleared because this call is
    // about to draw. For a hidden layer the restore alone takes its pixels out of the target.
    if (!m_bTargetRestored)
        RestoreBackgroundRect(x, y, width, height);
    else if (pixels->IsVisible())
        m_bTargetRestored = FALSE;
    if (!pixels->IsVisible() || !ClampToTarget(&x, &y, &width, &height))
        return;

    // The floating pixels go in whole: the owner's transparency lock and the channel edit
    // flags are lifted for the write and put back after it.
    CSprite* owner = target->GetOwnerLayer();
    const BOOL ownerLocked = owner && owner->GetLockTransparency();
    if (ownerLocked)
        owner->StoreLockTransparency(FALSE);
    int saved[4] = {};
    if (m_pDoc)
        m_pDoc->ReplaceChannelEditFlags(kAllChannelsOn, saved);

    // The same canvas point has two local positions: for x 40, a layer at 30 and a target at 10,
    // the source starts at 10 and the destination at 30.
    int fx, fy, tx, ty;
    GetPosition(&fx, &fy);
    target->GetOffset(tx, ty);
    PixelRegion src;
    pixel_region_attach_image(&src, pixels, x - fx, y - fy, width, height, false);
    // Opacity is scaled from 0..100 to 0..255, multiplying first to keep precision: 50 gives 127
    // and 100 gives 255.
    image_apply_region(target, m_pDoc, &src, recordUndo, undoNameId, m_nOpacity * 255 / 100,
                       m_nBlendMode, x - tx, y - ty, nullptr, 0);

    if (m_pDoc)
        m_pDoc->ReplaceChannelEditFlags(saved, nullptr);
    if (ownerLocked)
        owner->StoreLockTransparency(TRUE);
}
