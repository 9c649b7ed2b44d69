// The rubber bands of the line, ellipse and polygon tools: drawn in inverting ink over the
// image from the press to the release, each move taking the last band off and drawing the
// new one.

#include <QScrollBar>

#include "canvas/ViewOverlay.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ViewTrackers.h"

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
    const float zoom = m_zoom.factor > 0.0f ? m_zoom.factor : 1.0f;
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
    m_bEllipseShown = FALSE;
    m_toolSite->ReleaseMouse();
}

BOOL CImageObjectView::HasHorizontalScrollBar() const
{
    return m_hBar->isHidden() ? FALSE : TRUE;
}

BOOL CImageObjectView::HasVerticalScrollBar() const
{
    return m_vBar->isHidden() ? FALSE : TRUE;
}
