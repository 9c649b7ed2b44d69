// The rubber bands of the line, ellipse and polygon tools: drawn in inverting ink over the
// image from the press to the release, each move taking the last band off and drawing the
// new one.

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ViewTrackers.h"

// A drag starts with BeginRubberBand, which sets the flag that DrawRubberLine and
// DrawRubberEllipse test, and ends with EndRubberBand, which clears the overlay and frees the
// mouse. In between, the ink inverts, so drawing a shape a second time at the same place removes
// it. The line is taken off by recomputing it from m_previous, the ellipse by the box kept in
// m_shownEllipse. The rotation outline is computed from the selection's bounds and the pointer and
// does not depend on the drag flag.
void CImageObjectView::BeginRubberBand()
{
    m_bRubberBand = TRUE;
    m_bEllipseShown = FALSE;
    m_toolSite->CaptureMouse();
}

void CImageObjectView::DrawRubberLine(BOOL noErase, BOOL noDraw)
{
    if (!m_bRubberBand)
        return;
    const float zoom = m_zoom.factor > 0.0f ? m_zoom.factor : 1.0f;
    // The start point is shared by the erasing and the drawing pass, so both lines run from the
    // same pixel. Erasing works only while m_previous still holds the end point last drawn.
    const POINT start = RubberLinePoint(m_dragStart, zoom);
    if (!noErase) {
        const POINT end = RubberLinePoint(m_previous, zoom);
        m_rubberBand->DrawLine(start.x, start.y, end.x, end.y);
    }
    if (!noDraw) {
        const POINT end = RubberLinePoint(m_current, zoom);
        m_rubberBand->DrawLine(start.x, start.y, end.x, end.y);
    }
}

void CImageObjectView::DrawRubberEllipse(BOOL noErase)
{
    if (!m_bRubberBand)
        return;
    // The ellipse shown is taken off as it was drawn, even when Shift changed meanwhile.
    if (!noErase && m_bEllipseShown)
        m_rubberBand->DrawEllipse(m_shownEllipse.left, m_shownEllipse.top, m_shownEllipse.right,
                                  m_shownEllipse.bottom);
    // A zoom factor of zero or less is replaced by 1 before it reaches the box calculation.
    const float zoom = m_zoom.factor > 0.0f ? m_zoom.factor : 1.0f;
    // The box is stored before drawing, because the next move needs exactly these corners to
    // remove this ellipse.
    m_shownEllipse = RubberEllipseBox(m_dragStart, m_current, zoom,
                                      ShouldRoundEllipse((m_nPointerFlags & MK_SHIFT) != 0));
    m_rubberBand->DrawEllipse(m_shownEllipse.left, m_shownEllipse.top, m_shownEllipse.right,
                              m_shownEllipse.bottom);
    m_bEllipseShown = TRUE;
}

void CImageObjectView::EndRubberBand()
{
    m_rubberBand->Clear();
    m_bRubberBand = FALSE;
    // With the overlay cleared there is no ellipse left to invert away, so the next drag must not
    // try to erase one.
    m_bEllipseShown = FALSE;
    m_toolSite->ReleaseMouse();
}

BOOL CImageObjectView::HasHorizontalScrollBar() const
{
    // isHidden reports only an explicit hide, so a bar still counts as present while its parent
    // window is not shown.
    return m_hBar->isHidden() ? FALSE : TRUE;
}

BOOL CImageObjectView::HasVerticalScrollBar() const
{
    return m_vBar->isHidden() ? FALSE : TRUE;
}

std::vector<POINT> CImageObjectView::RotationOutline(POINT point) const
{
    CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
    if (!selection)
        return {};
    RECT bounds{};
    selection->GetBoundsRect(&bounds);
    const RECT r = m_mapping.ImageRectToClient(bounds);
    const double left = r.left, top = r.top;
    const double w = r.right - r.left, h = r.bottom - r.top;
    const double dx = point.x - left, dy = point.y - top;
    // The angle from the frame's top left corner to the pointer. Directly above or below that
    // corner dx is 0, and the angle is set to a quarter turn up or down; a dy of exactly 0 counts
    // as up.
    const double g = dx != 0 ? std::atan2(dy, dx) : (dy < 1 ? -M_PI / 2 : M_PI / 2);
    // The angle is negated, so s is minus its sine and the corner formulas turn the top edge
    // towards the pointer.
    const float c = static_cast<float>(std::cos(-g));
    const float s = static_cast<float>(std::sin(-g));
    std::vector<POINT> corners = {
        {static_cast<LONG>(left), static_cast<LONG>(top)},
        {static_cast<LONG>(left + w * c), static_cast<LONG>(top - w * s)},
        {static_cast<LONG>(left + w * c + h * s), static_cast<LONG>(top + h * c - w * s)},
        {static_cast<LONG>(left + h * s), static_cast<LONG>(top + h * c)},
    };
    LONG minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const POINT& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The turned frame is centred on the selection's frame.
    const LONG shiftX = (r.left + r.right) / 2 - (minX + maxX) / 2;
    // Take a frame from (100,50) to (300,150) and the pointer at (100,250). The angle is a quarter
    // turn, giving corners (100,50), (100,250), (0,250) and (0,50). The shift is 200 - 50 = 150
    // across and 100 - 150 = -50 down, so the outline spans (150,0) to (250,200), centred on
    // (200,100) like the frame.
    const LONG shiftY = (r.top + r.bottom) / 2 - (minY + maxY) / 2;
    for (POINT& p : corners)
        p = POINT{p.x + shiftX, p.y + shiftY};
    // The first corner is repeated so the polyline closes, making five points.
    corners.push_back(corners.front());
    return corners;
}

void CImageObjectView::DrawRotationOutline(POINT point)
{
    const std::vector<POINT> outline = RotationOutline(point);
    if (!outline.empty())
        m_rubberBand->DrawPolyline(outline);
}
