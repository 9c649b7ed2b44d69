/*
 * Connects a document to its canvas widget: change hints come in, and composited, decorated paints
 * go out. OnUpdate mostly fills the two rectangle queues or asks the widget to update. The widget
 * then calls PrepareArea, which drains the queues through UpdateOffscreenRect, and Decorate, which
 * adds guides, ants and overlays. Overlays are held weakly, so their owners must keep them alive.
 * The constructor registers the view with the document, and the destructor removes it after ending
 * the tool bound here.
 */
#include "view/ImageObjectView.h"

#include "view/DrawCurveInput.h"

#include <algorithm>

#include <QCursor>
#include <QPointer>
#include <QScrollBar>

#include "base/settings/app_settings.h"
#include "document/ImageDoc.h"
#include "document/ViewMessages.h"
#include "image/DibImage.h"
#include "platform/work_progress.h"
#include "view/GridLines.h"
#include "view/ImageViewToolSite.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_tool.h"
#include "view/RepaintQueue.h"
#include "view/ViewToolId.h"
#include "canvas/ViewOverlay.h"

namespace {

// An inverted rectangle counts as empty too, so callers may pass one without checking.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The comparison is exact, floats included: a differing value means the ants were laid out for
// another position on screen.
bool SameMapping(const ViewMapping& a, const ViewMapping& b)
{
    return a.zoom == b.zoom && a.offX == b.offX && a.offY == b.offY && a.scrollX == b.scrollX &&
           a.scrollY == b.scrollY;
}

// The right and bottom of a RECT are exclusive, so plain differences give the size: {10, 10, 30,
// 20} becomes 20 by 10 at (10, 10).
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CImageObjectView::CImageObjectView(CImageDoc* document)
    : CView(document), m_pDoc(document), m_canvas(new ImageViewWidget(this)),
      m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this)),
      m_bGuides(g_appSettings.showGuides), m_bSnap(g_appSettings.snap),
      m_bGrid(g_appSettings.showGrid)
{
    setFocusPolicy(Qt::StrongFocus);
    m_hBar->hide();
    m_vBar->hide();
    connect(m_hBar, &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    connect(m_vBar, &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    m_canvas->SetBeforePaint([this](const RECT& area) { PrepareArea(area); });
    m_canvas->SetDecorator([this](cairo_t* cr, const RECT& area) { Decorate(cr, area); });
    m_canvas->SetWorkspaceColor(g_appSettings.workspaceColor);
    RegisterCommands();
    m_rubberBand = std::make_shared<ViewOverlay>();
    // The overlay list takes a weak pointer only; m_rubberBand is what keeps this overlay alive as
    // long as the view.
    AttachOverlay(m_rubberBand);
    m_toolSite = std::make_unique<ImageViewToolSite>(this);
    // Registered last, when the canvas, overlay and tool site exist, because the document can send
    // hints to a view once it knows it.
    if (m_pDoc)
        m_pDoc->AddView(this);
}

CImageObjectView::~CImageObjectView()
{
    draw_curve_forget_view(this);
    // Asked before the reset, after which m_toolSite is null and the tool may be gone.
    const bool toolBoundHere = current_tool && current_tool->view == m_toolSite.get();
    // Halts a stroke still running and destroys the tool bound to this view.
    m_toolSite.reset();
    if (toolBoundHere) {
        SetViewToolId(VIEW_TOOL_NONE);
        ShowToolOptionsPage();
    }
    // A mode its keys switched ends with the view, which their releases can no longer reach.
    EndSelectionModeOfKeys();
    if (m_pAnts)
        m_pAnts->Stop();
    // Unregistered before the members are destroyed, so that no hint from the document reaches a
    // half-gone view.
    if (m_pDoc)
        m_pDoc->RemoveView(this);
    // An overlay with another owner can outlive the view, so its callback into the canvas is taken
    // away; expired entries need nothing.
    for (const std::weak_ptr<ViewOverlay>& weak : m_overlays)
        if (std::shared_ptr<ViewOverlay> overlay = weak.lock())
            overlay->SetChangedCallback(nullptr);
}

ToolView* CImageObjectView::GetToolView() const
{
    return m_toolSite.get();
}

void CImageObjectView::RegisterCommands()
{
    RegisterZoomCommands();
    RegisterScrollCommands();
    RegisterGuideCommands();
    RegisterSelectionCommands();
    RegisterSelectionModifyCommands();
    RegisterToolCommands();
    RegisterSmallCommands();
    RegisterAdjustCommands();
    RegisterPathCommands();
    RegisterSelectionMaskCommands();
    RegisterColorCommands();
    RegisterClipboardCommands();
    RegisterStrokeCommands();
    RegisterRulerCommands();
    RegisterLensFlareCommand();
    RegisterColorCastCommand();
    RegisterOptionDialogCommands();
}

void CImageObjectView::OnInitialUpdate()
{
    // The document was filled before the view existed, so its first full refresh went to
    // no view: the first paint composites the whole canvas.
    const SIZE whole = CanvasSize();
    if (whole.cx > 0 && whole.cy > 0)
        m_recomposite.AddRect(RECT{0, 0, whole.cx, whole.cy});
    m_zoom.factor = 1.0f;
    if (g_appSettings.fitOnOpen == 1) {
        const POINT point = GetImagePointUnderCursor();
        // The whole view, scroll bars included: they go once the image fits.
        const SIZE canvas = CanvasSize();
        const float f = FitZoomFactor(width(), height(), canvas.cx, canvas.cy);
        // Without a positive factor the view falls through to the plain layout at the factor 1 set
        // above.
        if (f > 0.0f) {
            m_zoom.SetFactor(f);
            setup_scale();
            FinishZoom(point);
            ShowRulersOfFrame();
            return;
        }
        // GetImagePointUnderCursor stopped repainting, and FinishZoom, which would resume it, is
        // not reached on this path.
        m_canvas->setUpdatesEnabled(true);
    }
    setup_scale();
    ShowRulersOfFrame();
}

LRESULT CImageObjectView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VIEW_UPDATE:
        OnUpdate(static_cast<int>(wParam), reinterpret_cast<const void*>(lParam));
        return 0;
    case WM_VIEW_SET_REFRESH_PENDING:
        m_bRefreshPending = TRUE;
        return 0;
    case WM_VIEW_REFRESH_HISTOGRAM:
        RefreshHistogramTool();
        return 0;
    case WM_IDLE_UPDATE:
        return OnIdleUpdate();
    case WM_COMMAND:
        // A command sent to the view is offered to it, then to its document.
        if (!ExecuteCommand(static_cast<UINT>(wParam & 0xFFFF)) && m_pDoc)
            m_pDoc->ExecuteCommand(static_cast<UINT>(wParam & 0xFFFF));
        return 0;
    case WM_TIMER:
        // The auto-save handler refuses timers that are not its own, so the ants see an id only
        // after it has been passed on.
        if (!OnAutoSaveTimer(static_cast<UINT>(wParam)))
            OnAntsTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_PALETTE_REBUILD:
        return RedrawMoveTool();
    case WT_INFOCHANGE:
        m_tablet.RereadTabletRanges();
        return 0;
    case WM_VIEW_DRAW_ATTENTION:
        DrawAttention();
        return 0;
    case WM_VIEW_GET_PLACEMENT:
        if (auto* placement = reinterpret_cast<ViewPlacement*>(lParam)) {
            placement->doc = m_pDoc;
            placement->origin = m_mapping.ClientToImage(POINT{0, 0}, true);
            placement->client = ClientSize();
            placement->zoom = m_mapping.zoom;
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT CImageObjectView::OnIdleUpdate()
{
    // A transform tool frames the active layer as it is now.
    transform_tool_follow(current_tool, GetToolView());
    if (!m_bRefreshPending)
        return 0;
    // Cleared before the refresh, so a request made while the views refresh survives to the next
    // idle call.
    m_bRefreshPending = FALSE;
    if (m_pDoc)
        m_pDoc->RefreshViews(TRUE);
    return 1;
}

void CImageObjectView::OnUpdate(int hint, const void* object)
{
    // Set for every hint, unknown ones included, so the next paint brings the selection outline up
    // to date.
    m_bOutlineStale = TRUE;
    switch (hint) {
    case HINT_RECOMPOSITE:
        setup_scale();
        break;
    case HINT_RESET_ALL:
        // The whole canvas is composited just below, which makes the queued rectangles redundant.
        m_recomposite.DeleteAll();
        setup_scale();
        UpdateOffscreenRect(nullptr);
        m_canvas->update();
        break;
    case HINT_IMAGE_AREA:
        // The object is the changed image itself: one of 50 by 40 at offset (10, 20) dirties {10,
        // 20, 60, 60}. The area is queued for compositing, and its place on screen is invalidated
        // at once.
        if (const auto* image = static_cast<const CDibImage*>(object)) {
            int x = 0, y = 0;
            image->GetOffset(x, y);
            const RECT r{x, y, x + image->GetWidth(), y + image->GetHeight()};
            m_recomposite.AddRect(r);
            RepaintCanvasRect(r);
        }
        break;
    case HINT_QUEUE_RECOMPOSITE_RECT:
        // Only queued, with no paint requested; the rectangle shows after a later hint or another
        // cause brings the next paint.
        if (object)
            m_recomposite.AddRect(*static_cast<const RECT*>(object));
        break;
    case HINT_REPAINT_QUEUED:
    case HINT_INVALIDATE:
    case HINT_REPAINT_QUEUED_ONLY:
        m_canvas->update();
        break;
    case HINT_QUEUE_REPAINT_RECT:
        if (object)
            m_repaint.AddRect(*static_cast<const RECT*>(object));
        break;
    default:
        break;
    }
}

void CImageObjectView::UpdateOffscreenRect(const RECT* rect)
{
    if (!m_pDoc)
        return;
    const SIZE canvas = CanvasSize();
    const RECT r = rect ? *rect : RECT{0, 0, canvas.cx, canvas.cy};
    // This also catches the null case on a 0 by 0 canvas, where there is nothing to composite.
    if (IsEmpty(r))
        return;
    m_pDoc->CompositeRegion(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool CImageObjectView::CompositeWaits(const SIZE& canvas) const
{
    // In the middle of a command the document may be half-made: compositing it costs a pass
    // over every changed pixel and shows nothing the command keeps. The picture of before
    // stays on screen until the command is done, when there is one of the canvas's size.
    if (!InMidWorkEvents() || m_recomposite.IsEmpty())
        return false;
    // Without a composite of the right size there is no earlier picture to keep, so the work is
    // done at once even in the middle of a command.
    const CDibImage* composite = m_pDoc->GetCompositeImage();
    return composite && composite->GetWidth() == canvas.cx && composite->GetHeight() == canvas.cy;
}

void CImageObjectView::PrepareArea(const RECT& area)
{
    if (!m_pDoc)
        return;
    // Done before the wait below can return, so the ants follow a scroll or zoom even in the
    // middle of a command.
    if (m_bOutlineStale || !SameMapping(m_antsMapping, m_mapping))
        RefreshSelectionOutline();
    const SIZE canvas = CanvasSize();
    m_canvas->SetComposite(canvas.cx > 0 && canvas.cy > 0 ? m_pDoc->GetCompositeImage() : nullptr);
    // Before the first layout there is no zoom yet; the margin is that of 100 %.
    const float zoom = m_zoom.factor > 0.0f ? m_zoom.factor : 1.0f;
    if (CompositeWaits(canvas)) {
        // Painted again after the command, which may change the document more meanwhile.
        m_canvas->update();
        return;
    }
    const RECT recomposited = DrainDirtyRects(m_recomposite, zoom, canvas.cx, canvas.cy,
                                              [this](const RECT& r) { UpdateOffscreenRect(&r); });
    // No callback is passed: these pixels are already current in the composite and need only be
    // shown again.
    const RECT redrawn = DrainDirtyRects(m_repaint, zoom, canvas.cx, canvas.cy, nullptr);
    // What this paint does not cover is painted next.
    for (const RECT& r : {recomposited, redrawn}) {
        if (IsEmpty(r))
            continue;
        // With a paint area ending at x = 100 and a rectangle reaching client x = 140, the whole
        // rectangle is invalidated again. It has already left its queue, so that next paint does
        // not composite it a second time.
        const RECT client = ClientAreaOf(r);
        if (client.left < area.left || client.top < area.top || client.right > area.right ||
            client.bottom > area.bottom)
            RepaintCanvasRect(r);
    }
}

RECT CImageObjectView::ClientAreaOf(const RECT& canvasRect) const
{
    RECT client = m_mapping.ImageRectToClient(canvasRect);
    // The last, partly covered client pixel of a reduced view.
    ++client.right;
    ++client.bottom;
    return client;
}

void CImageObjectView::RepaintCanvasRect(const RECT& canvasRect)
{
    RepaintClient(ClientAreaOf(canvasRect));
}

void CImageObjectView::RepaintClient(const RECT& clientRect)
{
    if (!IsEmpty(clientRect))
        m_canvas->update(ToQRect(clientRect));
}

void CImageObjectView::Decorate(cairo_t* cr, const RECT& area)
{
    // Drawing order is stacking order: guides lowest, then the ants, then the overlays in the
    // order they were attached.
    DrawGuides(cr);
    if (m_pAnts)
        m_pAnts->Draw(cairo_get_target(cr), area);
    // An owner may drop its overlay without detaching it; the dead entry is cleared out here.
    std::erase_if(m_overlays,
                  [](const std::weak_ptr<ViewOverlay>& weak) { return weak.expired(); });
    for (const std::weak_ptr<ViewOverlay>& weak : m_overlays)
        if (std::shared_ptr<ViewOverlay> overlay = weak.lock())
            overlay->Paint(cr);
}

BOOL CImageObjectView::GetCursorImagePoint(int* x, int* y) const
{
    const QPoint cursor = m_canvas->mapFromGlobal(QCursor::pos());
    const POINT p = m_mapping.ClientToImage(POINT{cursor.x(), cursor.y()}, true);
    *x = p.x;
    *y = p.y;
    return TRUE;
}

BOOL CImageObjectView::GetCursorPixel(UINT* rgb, int* alpha) const
{
    const QPoint cursor = m_canvas->mapFromGlobal(QCursor::pos());
    return GetPixelShownAt(POINT{cursor.x(), cursor.y()}, rgb, alpha);
}

BOOL CImageObjectView::GetPixelShownAt(POINT client, UINT* rgb, int* alpha) const
{
    // This is the composite PrepareArea last gave the widget, so there may be none before the
    // first paint.
    const CDibImage* composite = m_canvas->Composite();
    if (!composite)
        return FALSE;
    // Used for the alpha alone; the colour is worked out from the client point, because the
    // checkerboard is part of what the screen shows.
    const POINT p = m_mapping.ClientToImage(client, true);
    // Tested in client pixels: just left of or above the canvas, the canvas coordinate
    // truncates toward zero onto the first pixel.
    const RECT shown =
        m_mapping.ImageRectToClient(RECT{0, 0, composite->GetWidth(), composite->GetHeight()});
    if (!PtInRect(shown, client))
        return FALSE;
    *rgb = ShownColour(*composite, m_mapping, client, m_canvas->RenderStyle());
    *alpha = composite->HasAlpha() ? composite->GetAlpha(p.x, p.y) : -1;
    return TRUE;
}

void CImageObjectView::UpdateCanvasStyle()
{
    ViewRenderStyle style;
    style.checkerColor1 = g_appSettings.checkerColor1;
    style.checkerColor2 = g_appSettings.checkerColor2;
    style.showGrid = m_bGrid;
    // Without a document the resolution is 0, for which GridScreenSpacing falls back to a factor
    // of 1, that is, to plain pixels.
    style.gridSpacing = GridScreenSpacing(
        static_cast<float>(g_appSettings.gridSpacing), g_appSettings.gridUnit,
        m_pDoc ? static_cast<float>(m_pDoc->GetResolutionX()) : 0.0f, m_zoom.factor);
    style.gridColor = g_appSettings.gridColor;
    style.gridStyle = g_appSettings.gridStyle;
    m_canvas->SetRenderStyle(style);
}

void CImageObjectView::AttachOverlay(const std::shared_ptr<ViewOverlay>& overlay)
{
    if (!overlay)
        return;
    // Attaching an overlay again must not list it twice, or Decorate would paint it twice; it
    // moves to the end instead, on top of the others.
    DetachOverlay(overlay);
    m_overlays.push_back(overlay);
    const SIZE client = ClientSize();
    overlay->SetClientSize(client.cx, client.cy);
    // The overlay may outlive the canvas; the QPointer turns null when the widget is destroyed,
    // and the callback then does nothing.
    overlay->SetChangedCallback([canvas = QPointer<ImageViewWidget>(m_canvas)](const RECT& r) {
        if (canvas)
            canvas->update(ToQRect(r));
    });
    m_canvas->update();
}

void CImageObjectView::DetachOverlay(const std::shared_ptr<ViewOverlay>& overlay)
{
    const auto same = [&overlay](const std::weak_ptr<ViewOverlay>& weak) {
        return weak.lock() == overlay;
    };
    // An overlay this view does not list keeps its callback, which may belong to another view.
    if (std::erase_if(m_overlays, same) == 0)
        return;
    overlay->SetChangedCallback(nullptr);
    m_canvas->update();
}

SIZE CImageObjectView::CanvasSize() const
{
    return m_pDoc ? SIZE{m_pDoc->GetWidth(), m_pDoc->GetHeight()} : SIZE{0, 0};
}

SIZE CImageObjectView::ClientSize() const
{
    // The size of the canvas widget, as opposed to the view's own width() and height(), which
    // include the scroll bars.
    return SIZE{m_canvas->width(), m_canvas->height()};
}
