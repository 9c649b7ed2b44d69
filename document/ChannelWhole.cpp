// Operations on a whole mask: clearing, selecting all, inverting, hardening the edges, and
// the morphology of grow, shrink and border over the bounds plus their reach.

#include <algorithm>
#include <memory>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/lut.h"
#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"
#include "res/channel_strings.h"

namespace {
using LutPtr = std::unique_ptr<Lut, decltype(&lut_free)>;

// The level of a mask value in 0..1 against one half: below gives 0, at or above 1.
double half_threshold(void*, int, int, float value)
{
    // For an 8-bit mask the cut lies between 127 (127/255 = 0.498, gives 0) and 128 (0.502, gives
    // 1).
    return value < 0.5f ? 0.0 : 1.0;
}

// Runs the table over the whole image in place; a null table leaves the pixels as they are.
void apply_lut(CDibImage* image, Lut* lut)
{
    if (!lut)
        return;
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    lut_apply_region_in_place(lut, &region);
}
} // namespace

void CChannel::FillRect(int x, int y, int width, int height, BYTE value)
{
    int cx, cy, cw, ch;
    // The rectangle is clipped to the mask, so callers may pass one that hangs over its edges; one
    // that misses it writes nothing.
    if (!m_pImage ||
        !IntersectRegions(x, y, width, height, 0, 0, GetWidth(), GetHeight(), &cx, &cy, &cw, &ch))
        return;
    LockedBits bits(*m_pImage);
    if (!bits)
        return;
    for (int row = cy; row < cy + ch; ++row)
        std::fill_n(bits.Row(row) + cx, cw, value);
}

void CChannel::Clear(BOOL recordUndo)
{
    if (!m_pImage)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT);
    // With valid bounds the pixels outside them are already 0, so wiping the bounds is enough.
    // Otherwise the whole mask is cleared.
    if (m_bBoundsValid && !m_bEmpty)
        FillRect(m_nBoundsX1, m_nBoundsY1, m_nBoundsX2 - m_nBoundsX1, m_nBoundsY2 - m_nBoundsY1, 0);
    else
        FillRect(0, 0, GetWidth(), GetHeight(), 0);
    SetEmptyBounds();
}

void CChannel::SelectAll(BOOL recordUndo)
{
    if (!m_pImage)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_ALL);
    FillRect(0, 0, GetWidth(), GetHeight(), 255);
    // SetEmptyBounds comes first and the flag is corrected after it, because the mask just filled
    // with 255 is not empty.
    SetEmptyBounds();
    m_bEmpty = FALSE;
}

void CChannel::Invert(BOOL recordUndo)
{
    if (!m_pImage)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_INVERT);
    LutPtr lut(lut_new_invert(1), &lut_free);
    apply_lut(m_pImage, lut.get());
    // Inverting can select pixels outside the old bounds, so these must be found again.
    InvalidateBounds();
}

void CChannel::Sharpen(BOOL recordUndo)
{
    if (!m_pImage)
        return;
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_SHARPEN);
    // The table maps each level to 0 or full, which removes the soft edge; the bounds may shrink
    // as faint pixels drop out.
    LutPtr lut(lut_build(lut_new(), half_threshold, nullptr, 1), &lut_free);
    apply_lut(m_pImage, lut.get());
    InvalidateBounds();
}

void CChannel::Border(int rx, int ry)
{
    int x1, y1, x2, y2;
    if (!m_pImage || rx < 0 || ry < 0 || !GetBounds(&x1, &y1, &x2, &y2))
        return;
    int ax, ay, aw, ah;
    // The border can reach rx and ry beyond the bounds. With x1 = 10, x2 = 20 and rx = 3 the area
    // starts at 7 and is 16 wide, up to 23, before it is clipped to the mask.
    IntersectRegions(x1 - rx, y1 - ry, x2 - x1 + 2 * rx, y2 - y1 + 2 * ry, 0, 0, GetWidth(),
                     GetHeight(), &ax, &ay, &aw, &ah);
    // Recorded after the checks, so a refused call leaves no undo step.
    PushUndo(IDS_UNDO_SELECT_BORDER);
    PixelRegion area;
    pixel_region_attach_image(&area, m_pImage, ax, ay, aw, ah, true);
    pixel_region_border(&area, static_cast<short>(rx), static_cast<short>(ry));
    InvalidateBounds();
}

void CChannel::Grow(int dx, int dy, BOOL recordUndo)
{
    if (dx == 0 && dy == 0)
        return;
    // Negative amounts turn into the opposite operation: Grow(-2, -2) becomes Shrink(2, 2). The
    // two cannot call each other endlessly, since 0, 0 has returned above and a negated pair has a
    // positive amount. Mixed signs, such as 2 and -1, do nothing.
    if (dx <= 0 && dy <= 0) {
        Shrink(-dx, -dy, FALSE, TRUE);
        return;
    }
    int x1, y1, x2, y2;
    if (dx < 0 || dy < 0 || !m_pImage || !GetBounds(&x1, &y1, &x2, &y2))
        return;
    int ax, ay, aw, ah;
    // The area takes in the pixels that the selection can grow into, dx and dy on each side.
    IntersectRegions(x1 - dx, y1 - dy, x2 - x1 + 2 * dx, y2 - y1 + 2 * dy, 0, 0, GetWidth(),
                     GetHeight(), &ax, &ay, &aw, &ah);
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_GROW);
    PixelRegion area;
    pixel_region_attach_image(&area, m_pImage, ax, ay, aw, ah, true);
    pixel_region_grow(&area, static_cast<short>(dx), static_cast<short>(dy));
    InvalidateBounds();
}

void CChannel::Shrink(int dx, int dy, BOOL edgeLock, BOOL recordUndo)
{
    if (dx == 0 && dy == 0)
        return;
    if (dx <= 0 && dy <= 0) {
        Grow(-dx, -dy, TRUE);
        return;
    }
    int x1, y1, x2, y2;
    if (dx < 0 || dy < 0 || !m_pImage || !GetBounds(&x1, &y1, &x2, &y2))
        return;
    int ax, ay, aw, ah;
    // One pixel around the bounds is enough, as shrinking adds nothing outside; bounds of 10 to 20
    // give 9 to 21. Where the selection touches the mask's edge, clipping removes that margin, and
    // edgeLock is passed on for the region code.
    IntersectRegions(x1 - 1, y1 - 1, x2 - x1 + 2, y2 - y1 + 2, 0, 0, GetWidth(), GetHeight(), &ax,
                     &ay, &aw, &ah);
    if (recordUndo)
        PushUndo(IDS_UNDO_SELECT_SHRINK);
    PixelRegion area;
    pixel_region_attach_image(&area, m_pImage, ax, ay, aw, ah, true);
    pixel_region_shrink(&area, static_cast<short>(dx), static_cast<short>(dy), edgeLock != 0);
    InvalidateBounds();
}
