// Moving a layer's pixels, with a text layer's anchor, origin and path.

#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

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

void CSprite::OffsetTextPath(int dx, int dy)
{
    if (!m_pTextPath || !m_pTextPath->points)
        return;
    for (POSITION pos = m_pTextPath->points->GetHeadPosition(); pos;) {
        PathPoint* point = m_pTextPath->points->GetNext(pos);
        point->x += dx;
        point->y += dy;
    }
}
