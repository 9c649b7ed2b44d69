/*
 * Follows a drag with an inverted rectangle, where drawing the same one twice restores the
 * picture. TrackRubberBand resets the drag, Track swaps the old drawing for the new, and Finish or
 * Cancel removes the last one.
 */
#include "view/RectTracker.h"

#include <algorithm>
#include <utility>

#include "canvas/ViewOverlay.h"

namespace {

constexpr int kBottomRightHandle = 2;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

RECT NormalizedRect(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

CRectTracker::CRectTracker(std::shared_ptr<ViewOverlay> overlay) : m_overlay(std::move(overlay))
{
}

CRectTracker::~CRectTracker() = default;

void CRectTracker::TrackRubberBand(POINT point)
{
    m_rect = RECT{point.x, point.y, point.x, point.y};
    m_moved = FALSE;
    m_cancelled = FALSE;
}

void CRectTracker::Track(POINT point, UINT flags)
{
    if (m_cancelled)
        return;
    const RECT old = m_rect;
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    AdjustRect(kBottomRightHandle, &m_rect, flags);
    // A move that leaves the adjusted rectangle unchanged neither redraws nor counts as movement.
    if (SameRect(old, m_rect))
        return;
    m_moved = TRUE;
    // Erasing needs the rectangle last drawn; m_rect has already moved on.
    if (m_shown)
        DrawTrackerRect(m_shownRect);
    m_shownRect = NormalizedRect(m_rect);
    m_shown = TRUE;
    DrawTrackerRect(m_shownRect);
    OnChangedRect(old);
}

BOOL CRectTracker::Finish()
{
    Hide();
    if (m_cancelled || !m_moved)
        return FALSE;
    const RECT r = NormalizedRect(m_rect);
    // The minimum is one pixel even when m_sizeMin is zero: a drag from (10,10) to (50,10) has
    // height 0 and gives FALSE.
    return r.right - r.left >= std::max<LONG>(1, m_sizeMin.cx) &&
           r.bottom - r.top >= std::max<LONG>(1, m_sizeMin.cy);
}

void CRectTracker::Cancel()
{
    Hide();
    m_cancelled = TRUE;
}

void CRectTracker::Hide()
{
    if (m_shown)
        DrawTrackerRect(m_shownRect);
    m_shown = FALSE;
}

void CRectTracker::DrawTrackerRect(const RECT& rect)
{
    if (m_overlay)
        m_overlay->DrawRectangle(rect.left, rect.top, rect.right, rect.bottom);
}

void CRectTracker::AdjustRect(int, RECT*, UINT) {}

void CRectTracker::OnChangedRect(const RECT&) {}
