// The outline cache of a channel. The inner outline is traced within the caller's rectangle
// (the active layer, or the canvas), the outer one is the rest of the outline, so that a
// floating layer can replace the inner part by its own. Each cache entry remembers the
// rectangle it was traced for: a caller with another rectangle gets a fresh trace instead of
// segments that belong to someone else's rectangle.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"

BOOL CChannel::GetBoundarySegments(BoundarySegment** inner, BoundarySegment** outer,
                                   int* innerCount, int* outerCount, int x1, int y1, int x2, int y2)
{
    const RECT asked = {x1, y1, x2, y2};
    const bool sameRect = m_boundaryRect.left == asked.left && m_boundaryRect.top == asked.top &&
                          m_boundaryRect.right == asked.right &&
                          m_boundaryRect.bottom == asked.bottom;
    if (!m_bBoundaryValid || !sameRect) {
        FreeSegments();
        int bx1, by1, bx2, by2;
        if (m_pImage && GetBounds(&bx1, &by1, &bx2, &by2)) {
            PixelRegion region;
            pixel_region_attach_image(&region, m_pImage, bx1, by1, bx2 - bx1, by2 - by1, false);
            m_pOuterSegments = boundary_find_segments(&region, &m_nOuterCount,
                                                      BOUNDARY_IGNORE_BOUNDS, x1, y1, x2, y2);
            const int cx1 = std::max(x1, bx1), cy1 = std::max(y1, by1);
            const int cx2 = std::min(x2, bx2), cy2 = std::min(y2, by2);
            if (cx1 < cx2 && cy1 < cy2) {
                pixel_region_attach_image(&region, m_pImage, 0, 0, GetWidth(), GetHeight(), false);
                m_pInnerSegments = boundary_find_segments(
                    &region, &m_nInnerCount, BOUNDARY_WITHIN_BOUNDS, cx1, cy1, cx2, cy2);
            }
        }
        m_boundaryRect = asked;
        m_bBoundaryValid = TRUE;
    }
    *inner = m_pInnerSegments;
    *outer = m_pOuterSegments;
    *innerCount = m_nInnerCount;
    *outerCount = m_nOuterCount;
    return TRUE;
}

namespace {

// Whether a byte of [from, end) is above 127, eight bytes at a time: exactly when its top bit
// is set.
bool AnyInside(const BYTE* from, const BYTE* end)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
    for (; end - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        if (word & kTopBits)
            return true;
    }
    return std::any_of(from, end, [](BYTE v) { return v > 127; });
}

} // namespace

bool CChannel::HasOutline()
{
    int x1, y1, x2, y2;
    if (!m_pImage || !GetBounds(&x1, &y1, &x2, &y2))
        return false;
    LockedBits bits(*m_pImage);
    if (!bits)
        return false;
    for (int y = y1; y < y2; ++y) {
        const BYTE* row = bits.Row(y);
        if (AnyInside(row + x1, row + x2))
            return true;
    }
    return false;
}
