// The outline the marching ants show: the selection's inner outline, clipped to the active
// layer (or the canvas while an alpha channel is edited), or a floating layer's own shape.

#include <algorithm>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/selection/boundary.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"

// Supplies the line segments for outlines on the canvas, with different ownership by source. A
// sprite keeps its floating outline cached and lends out the pointer, which the next rebuild
// deletes, while the rectangle outline is a new array on each call that the caller receives. The
// document's selection query uses the cached floating outline when a layer floats and otherwise
// asks the selection for segments within a clip rectangle.
BoundarySegment* CSprite::GetFloatingOutline(int* count)
{
    // The image offset is baked into the cached segments, so moving the image, like changing its
    // pixels, needs this flag cleared. A sprite without an image caches null and zero as a valid
    // result.
    if (!m_bOutlineValid) {
        delete[] m_pOutline;
        m_pOutline = nullptr;
        m_nOutlineCount = 0;
        if (CDibImage* image = GetImage()) {
            PixelRegion region;
            const int width = image->GetWidth(), height = image->GetHeight();
            pixel_region_attach_image(&region, image, 0, 0, width, height, false);
            m_pOutline = boundary_find_segments(&region, &m_nOutlineCount, BOUNDARY_WITHIN_BOUNDS,
                                                0, 0, width, height);
            int x = 0, y = 0;
            image->GetOffset(x, y);
            // The segments come out in image coordinates: with offset (10, 5), one from (0, 0) to
            // (0, 8) becomes (10, 5) to (10, 13).
            for (int i = 0; i < m_nOutlineCount; ++i) {
                m_pOutline[i].x1 += x;
                m_pOutline[i].x2 += x;
                m_pOutline[i].y1 += y;
                m_pOutline[i].y2 += y;
            }
        }
        m_bOutlineValid = TRUE;
    }
    *count = m_nOutlineCount;
    return m_pOutline;
}

BoundarySegment* CSprite::GetOutlineRect(int* count) const
{
    *count = 0;
    const CSprite* owner = this;
    if (const CDibImage* target = GetFloatTarget()) {
        // A sprite floating over a layer's image or mask is outlined by that layer's rectangle; an
        // alpha channel target gives null and a count of 0.
        owner = target->IsAlphaChannel() ? nullptr : target->GetOwnerLayer();
        if (!owner)
            return nullptr;
    }
    RECT r;
    owner->GetRect(&r);
    *count = 4;
    return new BoundarySegment[4]{{r.left, r.top, r.left, r.bottom, 1, 0},
                                  {r.left, r.top, r.right, r.top, 1, 0},
                                  {r.right, r.top, r.right, r.bottom, 0, 0},
                                  {r.left, r.bottom, r.right, r.bottom, 0, 0}};
}

// TRUE only means there is an active layer; the segments can still be null.
BOOL CImageDoc::GetActiveLayerOutline(BoundarySegment** out, int* count)
{
    *out = m_pActiveLayer ? m_pActiveLayer->GetOutlineRect(count) : nullptr;
    if (!m_pActiveLayer)
        *count = 0;
    return m_pActiveLayer != nullptr;
}

BOOL CImageDoc::GetSelectionOutline(BoundarySegment** inner, BoundarySegment** outer,
                                    int* innerCount, int* outerCount)
{
    *inner = *outer = nullptr;
    *innerCount = *outerCount = 0;
    if (!m_pSelection)
        return FALSE;
    if (m_pFloatingLayer) {
        // The outer segments stay the selection's; the inner pair is replaced next, so this call
        // must come first.
        m_pSelection->GetBoundarySegments(inner, outer, innerCount, outerCount, 0, 0, 0, 0);
        *inner = m_pFloatingLayer->GetFloatingOutline(innerCount);
        return TRUE;
    }
    RECT clip{0, 0, m_nWidth, m_nHeight};
    if (!m_pEditedChannel) {
        if (!m_pActiveLayer)
            return FALSE;
        RECT layer;
        // In a canvas 100 wide, a layer spanning -20 to 50 clips to 0 to 50, and one spanning 120
        // to 150 to the empty range 100 to 100.
        m_pActiveLayer->GetRect(&layer);
        // Each edge held within the canvas.
        clip = {std::clamp<LONG>(layer.left, 0, m_nWidth),
                std::clamp<LONG>(layer.top, 0, m_nHeight),
                std::clamp<LONG>(layer.right, 0, m_nWidth),
                std::clamp<LONG>(layer.bottom, 0, m_nHeight)};
    }
    return m_pSelection->GetBoundarySegments(inner, outer, innerCount, outerCount, clip.left,
                                             clip.top, clip.right, clip.bottom);
}
