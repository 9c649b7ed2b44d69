// Moving a layer's pixels, with a text layer's anchor, origin and path, and with its mask.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

namespace {
void InvalidateWhole(CDibImage* image)
{
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}
} // namespace

// Sets the position only, with no undo, no repaint and no change to the mask; MoveToWithUndo adds
// those. A text layer's anchor, origin and path shift by the same distance: from (10, 20) to (15,
// 18) they move by (5, -2).
void CSprite::MoveTo(int x, int y)
{
    CDibImage* image = GetImage();
    if (!image)
        return;
    int oldX, oldY;
    image->GetOffset(oldX, oldY);
    image->SetOffset(x, y);
    if (!IsTextLayer())
        return;
    const int dx = x - oldX, dy = y - oldY;
    m_ptTextAnchor.x += dx;
    m_ptTextAnchor.y += dy;
    m_ptTextOrigin.x += dx;
    m_ptTextOrigin.y += dy;
    OffsetTextPath(dx, dy);
}

void CSprite::MoveBy(int dx, int dy, BOOL invalidate, BOOL recordUndo)
{
    int x, y;
    GetPosition(&x, &y);
    MoveToWithUndo(x + dx, y + dy, invalidate, recordUndo);
}

void CSprite::MoveToWithUndo(int x, int y, BOOL invalidate, BOOL recordUndo)
{
    // The step is given only the layer, not a position, so it must be recorded before MoveTo
    // changes the offset.
    if (recordUndo && m_pDoc)
        m_pDoc->RecordLayerMoveUndo(this);
    CDibImage* image = GetImage();
    // Invalidated once before and once after the move, so that both the area left behind and the
    // newly covered one are repainted.
    if (invalidate && image)
        InvalidateWhole(image);
    OnChanged();
    MoveTo(x, y);
    if (invalidate && image)
        InvalidateWhole(image);
    if (CDibImage* mask = m_pMask ? m_pMask->GetImage() : nullptr) {
        // The mask image has its own offset, which must stay equal to the layer's.
        mask->SetOffset(x, y);
        mask->NotifyChanged();
    }
}

void CSprite::OffsetTextPath(int dx, int dy)
{
    if (!m_pTextPath || !m_pTextPath->points)
        return;
    // GetNext returns the current point and advances pos, which becomes null after the last one.
    for (POSITION pos = m_pTextPath->points->GetHeadPosition(); pos;) {
        PathPoint* point = m_pTextPath->points->GetNext(pos);
        point->x += dx;
        point->y += dy;
    }
}

void CSprite::OnPixelsReplaced()
{
    if (m_pDoc && m_pDoc->GetSelection() && !m_pDoc->IsSelectionEmpty()) {
        m_pDoc->GetSelection()->InvalidateBounds();
        m_pDoc->GetSelection()->InvalidateBoundary();
    }
    if (IsFloating())
        InvalidateOutline();
    if (m_pImage)
        m_pImage->NotifyChanged();
}
