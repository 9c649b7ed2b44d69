// The pixels of the float target under a floating layer, kept while the layer floats.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

namespace {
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
