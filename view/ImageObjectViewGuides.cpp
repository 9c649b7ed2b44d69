// Guides over the image: drawing, the guide under the pointer, snapping, and the two guide
// commands.

#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "view/GuideDrawing.h"
#include "view/ImageObjectView.h"

namespace {

// The guide's one-pixel strip across the canvas.
RECT GuideStrip(const GuideRecord& guide, SIZE canvas)
{
    // Orientation 1 is a vertical guide, any other value a horizontal one. At position 120 on an
    // 800 by 600 canvas the strips are {120, 0, 121, 600} and {0, 120, 800, 121}.
    if (guide.orientation == 1)
        return RECT{guide.position, 0, guide.position + 1, canvas.cy};
    return RECT{0, guide.position, canvas.cx, guide.position + 1};
}

// Turns dots per inch into pixels per millimetre: 96 dpi gives about 3.78.
constexpr double kMillimetresPerInch = 25.4;

} // namespace

void CImageObjectView::RegisterGuideCommands()
{
    OnCommand(ID_VIEW_GUIDES, [this] {
        m_bGuides = !m_bGuides;
        if (m_pDoc)
            m_pDoc->RefreshViews(FALSE);
    });
    OnUpdateCommand(ID_VIEW_GUIDES, [this](CCmdUI* ui) { ui->SetCheck(m_bGuides ? 1 : 0); });
    OnCommand(ID_VIEW_SNAP_TO_GUIDES, [this] { m_bSnap = !m_bSnap; });
    OnUpdateCommand(ID_VIEW_SNAP_TO_GUIDES, [this](CCmdUI* ui) { ui->SetCheck(m_bSnap ? 1 : 0); });
    OnCommand(ID_VIEW_LOCK_GUIDES, [this] { m_bGuidesLocked = !m_bGuidesLocked; });
    OnUpdateCommand(ID_VIEW_LOCK_GUIDES,
                    [this](CCmdUI* ui) { ui->SetCheck(m_bGuidesLocked ? 1 : 0); });
}

void CImageObjectView::ShowGrid(BOOL show)
{
    m_bGrid = show;
    UpdateCanvasStyle();
}

// Bundles the guide list, mapping and switches for the free functions that find and snap. The list
// pointer is null without a document.
GuideContext CImageObjectView::Guides() const
{
    GuideContext ctx;
    ctx.guides = m_pDoc ? m_pDoc->GetGuideList() : nullptr;
    ctx.mapping = m_mapping;
    ctx.shown = m_bGuides;
    ctx.snap = m_bSnap;
    return ctx;
}

void CImageObjectView::DrawGuides(cairo_t* cr)
{
    const std::vector<GuideRecord*>* guides = m_pDoc ? m_pDoc->GetGuideList() : nullptr;
    if (!m_bGuides || !guides)
        return;
    const double pixelsPerMm = m_canvas->logicalDpiY() / kMillimetresPerInch;
    // The leading :: picks the free function; the plain name would find the member DrawGuide,
    // which only changes the highlight.
    for (const GuideRecord* guide : *guides)
        ::DrawGuide(cr, *guide, guide == m_pHighlightedGuide, m_mapping, CanvasSize(), ClientSize(),
                    pixelsPerMm);
}

// Sets or clears the highlight, then repaints the guide's strip. The pointer must change first,
// because DrawGuides compares against it to choose the look.
void CImageObjectView::DrawGuide(GuideRecord* guide, BOOL highlight)
{
    if (!guide)
        return;
    // Clearing affects only the guide that holds the highlight, so a late call for one guide
    // cannot take it from another.
    if (highlight)
        m_pHighlightedGuide = guide;
    else if (m_pHighlightedGuide == guide)
        m_pHighlightedGuide = nullptr;
    // A guide with a negative position has no strip on the canvas to repaint.
    if (guide->position >= 0)
        RepaintCanvasRect(GuideStrip(*guide, CanvasSize()));
}

// Goes through the document, whereas DrawGuide repaints through this view.
void CImageObjectView::InvalidateGuide(GuideRecord* guide)
{
    if (guide && guide->position >= 0 && m_pDoc)
        m_pDoc->InvalidateImageAreas(GuideStrip(*guide, CanvasSize()));
}

GuideRecord* CImageObjectView::FindGuideAt(double x, double y) const
{
    return ::FindGuideAt(Guides(), x, y);
}

BOOL CImageObjectView::SnapToGuides(double x, double y, double* outX, double* outY) const
{
    return ::SnapToGuides(Guides(), x, y, outX, outY) ? TRUE : FALSE;
}

void CImageObjectView::SnapRectToGuides(double x1, double y1, double x2, double y2, double* outX,
                                        double* outY) const
{
    ::SnapRectToGuides(Guides(), x1, y1, x2, y2, outX, outY);
}
