/*
 * Lays out the view and its two rulers in a two by two grid and carries traffic both ways between
 * them. View updates go to both rulers, which call back for the image's resolution and the mouse
 * state. A left press on a ruler asks the view to start a guide, and the events that follow are
 * passed to the view's canvas.
 */
#include "view/RulerSplitter.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>

#include "document/ImageDoc.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"
#include "view/RulerView.h"

namespace {

constexpr int kGapHidden = 1;
constexpr int kGapShown = 3;

} // namespace

// The ruler constructor already calls the resolution callback, so m_view must be initialised
// before m_top and m_left; the order of the member declarations ensures it.
CRulerSplitterWnd::CRulerSplitterWnd(CView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_grid(new QGridLayout(this)), m_corner(new QWidget(this)),
      m_top(new CRulerView(
          CRulerView::kHorizontal, [this] { return ImagePixelsPerInch(true); },
          [this] { return ViewHoldsMouse(); }, this)),
      m_left(new CRulerView(
          CRulerView::kVertical, [this] { return ImagePixelsPerInch(false); },
          [this] { return ViewHoldsMouse(); }, this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_corner, 0, 0);
    m_grid->addWidget(m_top, 0, 1);
    m_grid->addWidget(m_left, 1, 0);
    m_grid->addWidget(m_view, 1, 1);
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnStretch(1, 1);
    ShowRulers(FALSE, FALSE);
    m_top->SetPointerHandler([this](QMouseEvent* event) { OnRulerPointer(true, event); });
    m_left->SetPointerHandler([this](QMouseEvent* event) { OnRulerPointer(false, event); });
}

void CRulerSplitterWnd::ShowRulers(BOOL show, BOOL remember)
{
    const int thickness = show ? kRulerThickness : 0;
    m_top->setFixedHeight(thickness);
    m_left->setFixedWidth(thickness);
    m_corner->setFixedSize(thickness, thickness);
    for (QWidget* cell : std::initializer_list<QWidget*>{m_corner, m_top, m_left})
        cell->setVisible(show != FALSE);
    m_grid->setSpacing(show ? kGapShown : kGapHidden);
    if (remember)
        m_rulersShown = show;
}

BOOL CRulerSplitterWnd::UpdateRulers(int kind, int scrollX, int scrollY, int cursorX,
                                     int cursorY, int canvasWidth, int canvasHeight, float zoom,
                                     int marginX, int marginY, BOOL force)
{
    for (CRulerView* ruler : {m_top, m_left})
        ruler->Update(kind, scrollX, scrollY, cursorX, cursorY, canvasWidth, canvasHeight, zoom,
                      marginX, marginY, force);
    // Both rulers take the new values even while hidden, so they are current when shown. The
    // layout is applied again only if showing was remembered.
    if (m_rulersShown)
        ShowRulers(TRUE, FALSE);
    return TRUE;
}

double CRulerSplitterWnd::ImagePixelsPerInch(bool horizontal) const
{
    const auto* imageView = dynamic_cast<const CImageObjectView*>(m_view.data());
    const CImageDoc* doc = imageView ? imageView->GetImageDoc() : nullptr;
    // A deleted view or one of another type also ends here, as the cast then yields null;
    // RulerUnitsFor replaces the 0 with 96.
    if (!doc)
        return 0.0;
    return horizontal ? doc->GetResolutionX() : doc->GetResolutionY();
}

bool CRulerSplitterWnd::ViewHoldsMouse() const
{
    const auto* imageView = dynamic_cast<const CImageObjectView*>(m_view.data());
    return imageView && imageView->HoldsMouse();
}

void CRulerSplitterWnd::OnRulerPointer(bool horizontal, QMouseEvent* event)
{
    auto* imageView = dynamic_cast<CImageObjectView*>(m_view.data());
    if (!imageView)
        return;
    if (event->type() == QEvent::MouseButtonPress) {
        // The press itself is not forwarded: PullGuideFromRuler takes its place, and its result
        // decides whether later events go on.
        if (event->button() == Qt::LeftButton)
            m_pullingGuide = imageView->PullGuideFromRuler(horizontal ? TRUE : FALSE) != FALSE;
        return;
    }
    if (!m_pullingGuide)
        return;
    // Cleared before forwarding, yet this release still reaches the canvas, which needs it to end
    // the drag.
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton)
        m_pullingGuide = false;
    QWidget* canvas = imageView->Canvas();
    const QPointF global = event->globalPosition();
    // The event's own position is relative to the ruler, so the canvas position is worked out from
    // the global one.
    QMouseEvent forwarded(event->type(), canvas->mapFromGlobal(global), global, event->button(),
                          event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(canvas, &forwarded);
}
