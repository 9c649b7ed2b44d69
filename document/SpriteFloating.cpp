// The pixels of the float target under a floating layer, kept while the layer floats.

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
    int ox, oy;
    image->GetOffset(ox, oy);
    pixel_region_attach_image(pr, image, x - ox, y - oy, w, h, writable);
}
} // namespace

CSprite* CSprite::GetFloatTargetLayer() const
{
    return m_pFloatTarget ? m_pFloatTarget->GetOwnerLayer() : nullptr;
}

BOOL CSprite::EnsureFloatBackup()
{
    const CDibImage* pixels = GetImage();
    const WORD bits = m_pFloatTarget->GetBitCount();
    if (m_pFloatBackup && m_pFloatBackup->GetWidth() == pixels->GetWidth() &&
        m_pFloatBackup->GetHeight() == pixels->GetHeight() && m_pFloatBackup->GetBitCount() == bits)
        return TRUE;
    auto backup = std::make_unique<CDibImage>();
    const BOOL made = bits <= 8 ? backup->CreateGrayDIB(pixels->GetWidth(), pixels->GetHeight())
                                : backup->CreateDIB(pixels->GetWidth(), pixels->GetHeight(), bits);
    if (!made || (m_pFloatTarget->HasAlpha() && !backup->CreateAlpha(0)))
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
    if (!m_pFloatTarget || !pixels || !EnsureFloatBackup() ||
        !ClampToTarget(&x, &y, &width, &height))
        return FALSE;
    int fx, fy;
    GetPosition(&fx, &fy);
    PixelRegion target, backup;
    AttachAtCanvas(&target, m_pFloatTarget, x, y, width, height, false);
    pixel_region_attach_image(&backup, m_pFloatBackup, x - fx, y - fy, width, height, true);
    pixel_region_copy(&target, &backup);
    return TRUE;
}

BOOL CSprite::RestoreBackgroundRect(int x, int y, int width, int height)
{
    if (!m_pFloatTarget || !m_pFloatBackup || !GetImage() ||
        !ClampToTarget(&x, &y, &width, &height))
        return FALSE;
    int fx, fy;
    GetPosition(&fx, &fy);
    PixelRegion target, backup;
    AttachAtCanvas(&target, m_pFloatTarget, x, y, width, height, true);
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
    image_apply_region(m_pFloatTarget, m_pDoc, &src, recordUndo, undoNameId, m_nOpacity * 255 / 100,
                       m_nBlendMode, x - tx, y - ty, nullptr, 0);

    if (m_pDoc)
        m_pDoc->ReplaceChannelEditFlags(saved, nullptr);
    if (ownerLocked)
        owner->StoreLockTransparency(TRUE);
}
