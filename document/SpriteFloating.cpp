// The pixels of the float target under a floating layer, kept while the layer floats.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/image_apply_region.h"
#include "pixel/pixel_region.h"

#include <algorithm>

namespace {
constexpr int kAllChannelsOn[4] = {1, 1, 1, 1};

// The canvas rectangle in the target's own pixels.
RECT TargetRect(const CDibImage& target, int x, int y, int width, int height)
{
    int targetX, targetY;
    target.GetOffset(targetX, targetY);
    return {x - targetX, y - targetY, x - targetX + width, y - targetY + height};
}
} // namespace

BOOL CSprite::SaveBackgroundRect(int x, int y, int width, int height)
{
    if (!m_pFloatTarget)
        return FALSE;
    if (!m_pFloatBackup)
        m_pFloatBackup = new CDibImage;
    const RECT rect = TargetRect(*m_pFloatTarget, x, y, width, height);
    return m_pFloatTarget->CopyRect(m_pFloatBackup, &rect);
}

BOOL CSprite::RestoreBackgroundRect(int x, int y, int width, int height)
{
    if (!m_pFloatTarget || !m_pFloatBackup)
        return FALSE;
    const RECT rect = TargetRect(*m_pFloatTarget, x, y, width, height);
    return m_pFloatTarget->PasteRect(m_pFloatBackup, &rect);
}

void CSprite::SaveFloatingBackground(BOOL recordUndo)
{
    if (!IsFloating())
        return;
    RECT rect;
    GetRect(&rect);
    SaveBackgroundRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_bTargetRestored = TRUE;
    if (recordUndo && m_pDoc)
        m_pDoc->RecordStoreBackgroundUndo(this);
}

void CSprite::RestoreFloatingBackground(BOOL recordUndo)
{
    if (!IsFloating())
        return;
    if (!m_bTargetRestored) {
        RECT rect;
        GetRect(&rect);
        RestoreBackgroundRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    m_bTargetRestored = TRUE;
    if (recordUndo && m_pDoc)
        m_pDoc->RecordRestoreBackgroundUndo(this);
}

BOOL CSprite::ClampToTarget(int* x, int* y, int* width, int* height) const
{
    RECT f;
    GetRect(&f);
    int tx, ty;
    m_pFloatTarget->GetOffset(tx, ty);
    const int left = std::max<int>(f.left, tx);
    const int top = std::max<int>(f.top, ty);
    const int right = std::min<int>(f.right, tx + m_pFloatTarget->GetWidth());
    const int bottom = std::min<int>(f.bottom, ty + m_pFloatTarget->GetHeight());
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
    if (!m_pFloatTarget || !pixels)
        return;
    if (!m_bTargetRestored)
        RestoreBackgroundRect(x, y, width, height);
    else if (pixels->IsVisible())
        m_bTargetRestored = FALSE;
    if (!pixels->IsVisible() || !ClampToTarget(&x, &y, &width, &height))
        return;

    // The floating pixels go in whole: the owner's transparency lock and the channel edit
    // flags are lifted for the write and put back after it.
    CSprite* owner = m_pFloatTarget->GetOwnerLayer();
    const BOOL ownerLocked = owner && owner->GetLockTransparency();
    if (ownerLocked)
        owner->StoreLockTransparency(FALSE);
    int saved[4] = {};
    if (m_pDoc)
        m_pDoc->ReplaceChannelEditFlags(kAllChannelsOn, saved);

    int fx, fy, tx, ty;
    GetPosition(&fx, &fy);
    m_pFloatTarget->GetOffset(tx, ty);
    PixelRegion src;
    pixel_region_attach_image(&src, pixels, x - fx, y - fy, width, height, false);
    image_apply_region(m_pFloatTarget, m_pDoc, &src, recordUndo, undoNameId,
                       m_nOpacity * 255 / 100, m_nBlendMode, x - tx, y - ty, nullptr, 0);

    if (m_pDoc)
        m_pDoc->ReplaceChannelEditFlags(saved, nullptr);
    if (ownerLocked)
        owner->StoreLockTransparency(TRUE);
}
