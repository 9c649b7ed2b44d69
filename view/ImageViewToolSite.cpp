/*
 * Joins the current tool and an image view in both directions. Pointer and pen events of the
 * canvas enter through eventFilter, and OnMouse or OnTablet turns them into key flags and client
 * points for the view's button and move handlers. The other way round, a tool reaches the view,
 * its document and the tool options bar through the ToolView methods. Pen capability arrives by a
 * separate filter on the application object and goes to the view through NotePen. The view must
 * still be usable when the site is destroyed, because the destructor asks it about a running
 * stroke.
 */
#include "view/ImageViewToolSite.h"

#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "adjust/histogram_tool.h"
#include "document/ImageDoc.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "platform/window_messages.h"
#include "tools/tool_registry.h"
#include "tools/transform_page.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"
#include "view/ToolOptionsPane.h"
#include "view/ToolOptionsSite.h"
#include "view/ViewRender.h"

namespace {

// The mouse-key flags of a pointer event.
UINT KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // In a release event Qt's buttons() no longer holds the button let go, so its flag is clear by
    // then. A drag with the left button and Shift gives MK_LBUTTON | MK_SHIFT.
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// toPoint rounds to the nearest pixel, so 10.6 becomes 11.
POINT ClientPoint(QPointF position)
{
    const QPoint point = position.toPoint();
    return POINT{point.x(), point.y()};
}

// The pen's cursor number: the tip, the eraser end and other tools each keep their ranges.
UINT PenCursor(const QTabletEvent* event)
{
    return static_cast<UINT>(event->pointerType());
}

// Qt sends proximity events to the application object, so this filter is installed there. It then
// sees the events of every object in the main thread, and must return false to let them through.
class PenProximityWatch : public QObject {
public:
    explicit PenProximityWatch(std::function<void(const QPointingDevice*)> onPen)
        : m_onPen(std::move(onPen))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::TabletEnterProximity)
            m_onPen(static_cast<QTabletEvent*>(event)->pointingDevice());
        return false;
    }

private:
    std::function<void(const QPointingDevice*)> m_onPen;
};

} // namespace

ImageViewToolSite::ImageViewToolSite(CImageObjectView* view)
    : m_view(view),
      m_proximityWatch(std::make_unique<PenProximityWatch>(
          [this](const QPointingDevice* device) { NotePen(device); }))
{
    // Moves without a button pressed update the tool's cursor.
    m_view->Canvas()->setMouseTracking(true);
    m_view->Canvas()->installEventFilter(this);
    // Needs no removal: Qt drops a filter object from its target when the filter is destroyed.
    QCoreApplication::instance()->installEventFilter(m_proximityWatch.get());
}

ImageViewToolSite::~ImageViewToolSite()
{
    // The halt comes before the destruction below, while the tool still exists to end its stroke.
    if (m_view->IsCoreToolButtonDown() && current_tool && current_tool->state == TOOL_ACTIVE)
        tools_control(TOOL_ACTION_HALT, this);
    // The tool must not outlive the view it works on.
    if (current_tool && current_tool->view == this)
        tools_destroy_current();
    histogram_tool_forget_view(this);
}

CImageDoc* ImageViewToolSite::GetImageDoc() const
{
    return m_view->GetImageDoc();
}

CDibImage* ImageViewToolSite::GetActiveImage()
{
    CImageDoc* doc = GetImageDoc();
    return doc ? doc->GetActiveImage() : nullptr;
}

BOOL ImageViewToolSite::PrepareActiveLayerForTool()
{
    CImageDoc* doc = GetImageDoc();
    return doc && doc->PrepareActiveLayerForTool();
}

const ViewMapping& ImageViewToolSite::Mapping() const
{
    return m_view->Mapping();
}

void ImageViewToolSite::InvalidateView()
{
    m_view->Canvas()->update();
}

void ImageViewToolSite::PauseSelectionOutline()
{
    if (CSelection* ants = m_view->GetSelectionAnts())
        ants->Pause();
}

void ImageViewToolSite::ResumeSelectionOutline()
{
    if (CSelection* ants = m_view->GetSelectionAnts())
        ants->Resume();
}

void ImageViewToolSite::SetPickerCursor()
{
    m_view->Canvas()->setCursor(Qt::PointingHandCursor);
}

void ImageViewToolSite::SetRefusalCursor()
{
    m_view->Canvas()->setCursor(Qt::ForbiddenCursor);
}

int ImageViewToolSite::SetToolCursor()
{
    return m_view->SetToolCursor();
}

HWND ImageViewToolSite::OverlayWindow()
{
    return m_view;
}

// Returns before the command has run: it starts from the event loop, after the tool's present
// handler is done. RunCommand is the counterpart that runs at once.
void ImageViewToolSite::PostCommand(UINT id)
{
    // Queued on this site: a view closed meanwhile takes the command with it.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Offered to the view, then to its document, as a menu command sent to the view.
            SendMessage(m_view, WM_COMMAND, id);
            // The command may have moved the layers under the tool: it frames them anew.
            tools_control(TOOL_ACTION_PAUSE, this);
            tools_control(TOOL_ACTION_RESUME, this);
        },
        Qt::QueuedConnection);
}

// Null has two meanings: there is no options bar, or the page asked for is not a transform page.
// In the second case the bar has been told to switch all the same.
TransformPage* ImageViewToolSite::ShowTransformPage(int pageId)
{
    ToolOptionsSite* bar = GetToolOptionsSite();
    if (!bar)
        return nullptr;
    bar->SetActivePage(static_cast<UINT>(pageId));
    return dynamic_cast<TransformPage*>(bar->PageWindow(static_cast<UINT>(pageId)));
}

TransformPage* ImageViewToolSite::ActiveTransformPage()
{
    ToolOptionsSite* bar = GetToolOptionsSite();
    return bar ? dynamic_cast<TransformPage*>(bar->ActivePageWindow()) : nullptr;
}

HWND ImageViewToolSite::ActiveOptionsPage()
{
    ToolOptionsSite* bar = GetToolOptionsSite();
    return bar ? bar->ActivePageWindow() : nullptr;
}

void ImageViewToolSite::ShowToolOptionsPane()
{
    ::ShowToolOptionsPane(TRUE);
}

void ImageViewToolSite::BeginPointPick(HWND receiver, int mode)
{
    m_view->BeginPointPick(receiver, mode);
}

void ImageViewToolSite::EndPointPick()
{
    m_view->EndPointPick();
}

void ImageViewToolSite::RestoreToolBeforeAdjustment()
{
    m_view->RestoreToolBeforeAdjustment();
}

void ImageViewToolSite::RunCommand(UINT id)
{
    m_view->ExecuteCommand(id);
}

// True consumes the event; false lets the canvas handle it as well.
bool ImageViewToolSite::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->Canvas())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return OnMouse(static_cast<QMouseEvent*>(event));
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return OnTablet(static_cast<QTabletEvent*>(event));
    default:
        return false;
    }
}

bool ImageViewToolSite::OnMouse(QMouseEvent* event)
{
    const UINT flags = KeyFlags(event->modifiers(), event->buttons());
    const POINT point = ClientPoint(event->position());
    // Alt has no mouse-key flag, so it goes to the view separately, before the handler that may
    // need it.
    m_view->SetAltHeld((event->modifiers() & Qt::AltModifier) ? TRUE : FALSE);
    // Mouse input has no packet, so the handlers called below get none.
    m_view->SetPenPacket(nullptr);
    const Qt::MouseButton button = event->button();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton)
            m_view->OnLButtonDown(flags, point);
        else if (button == Qt::RightButton)
            m_view->OnRButtonDown(flags, point);
        else
            return false;
        return true;
    // Qt sends this in place of the second press, so that press does not reach OnLButtonDown from
    // here. The release that follows still goes to OnLButtonUp.
    case QEvent::MouseButtonDblClick:
        if (button != Qt::LeftButton)
            return false;
        m_view->OnLButtonDblClk(flags, point);
        return true;
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton)
            m_view->OnLButtonUp(flags, point);
        else if (button == Qt::RightButton)
            m_view->OnRButtonUp(flags, point);
        else
            return false;
        return true;
    default:
        m_view->OnMouseMove(flags, point);
        return false; // the read-outs of the view follow the mouse as well
    }
}

void ImageViewToolSite::NotePen(const QPointingDevice* device)
{
    const bool pressure =
        device && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
    // m_penPressure starts as true, so a first pen with pressure sends nothing and a first pen
    // without it does. A null device counts as having none.
    if (pressure == m_penPressure)
        return;
    m_penPressure = pressure;
    // Set before the message goes out, since its receiver reads the pen's ranges again.
    m_view->PenInfo().SetPressureAxis(pressure);
    SendMessage(m_view, WT_INFOCHANGE);
}

// The packet is in place only while the handler runs, which lets the handler take the pressure
// from the view. Buttons other than left and right call no handler, but the event is still taken.
bool ImageViewToolSite::OnTablet(QTabletEvent* event)
{
    const UINT flags = KeyFlags(event->modifiers(), event->buttons());
    const POINT point = ClientPoint(event->position());
    const TabletPacket packet =
        PenPacket(PenCursor(event), static_cast<UINT>(event->buttons()), point.x, point.y,
                  event->pressure());
    m_view->SetAltHeld((event->modifiers() & Qt::AltModifier) ? TRUE : FALSE);
    m_view->SetPenPacket(&packet);
    switch (event->type()) {
    case QEvent::TabletPress:
        if (event->button() == Qt::LeftButton)
            m_view->OnLButtonDown(flags, point);
        else if (event->button() == Qt::RightButton)
            m_view->OnRButtonDown(flags, point);
        break;
    case QEvent::TabletRelease:
        if (event->button() == Qt::LeftButton)
            m_view->OnLButtonUp(flags, point);
        else if (event->button() == Qt::RightButton)
            m_view->OnRButtonUp(flags, point);
        break;
    default:
        m_view->OnMouseMove(flags, point);
        break;
    }
    // The packet is a local, so the view must not be left with its address after this call.
    m_view->SetPenPacket(nullptr);
    // Taken: no mouse event is made from it.
    event->accept();
    return true;
}

GuideRecord* ImageViewToolSite::FindGuideAt(double x, double y)
{
    return m_view->FindGuideAt(x, y);
}

// TRUE means that there were guides to try, not that one was near enough. On FALSE, when guides
// are hidden, snapping is off or the list is empty, *x and *y are left untouched.
BOOL ImageViewToolSite::SnapRectToGuides(double x1, double y1, double x2, double y2, double* x,
                                         double* y)
{
    CImageDoc* doc = GetImageDoc();
    const std::vector<GuideRecord*>* guides = doc ? doc->GetGuideList() : nullptr;
    if (!m_view->AreGuidesShown() || !m_view->IsSnapToGuides() || !guides || guides->empty())
        return FALSE;
    m_view->SnapRectToGuides(x1, y1, x2, y2, x, y);
    return TRUE;
}

BOOL ImageViewToolSite::AreGuidesLocked() const
{
    return m_view->AreGuidesLocked();
}

void ImageViewToolSite::DrawGuide(GuideRecord* guide, BOOL highlight)
{
    m_view->DrawGuide(guide, highlight);
}

void ImageViewToolSite::Nudge(int dx, int dy)
{
    m_view->MoveSelectionBy(dx, dy);
}

SIZE ImageViewToolSite::ClientSize() const
{
    return SIZE{m_view->Canvas()->width(), m_view->Canvas()->height()};
}

// The caller owns the image returned; null comes back for a missing composite, an empty area, a
// negative origin or a failed allocation. Guides and tool overlays are absent from the copy,
// because the canvas's decorator is not run.
CDibImage* ImageViewToolSite::CopyShownArea(const RECT& client)
{
    const ImageViewWidget* canvas = m_view->Canvas();
    const CDibImage* composite = canvas->Composite();
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (!composite || width <= 0 || height <= 0 || client.left < 0 || client.top < 0)
        return nullptr;
    // The renderer writes client pixels one to one from the surface's origin.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.right, client.bottom);
    auto shown = std::make_unique<CDibImage>();
    // A failed cairo_image_surface_create gives an error surface and not null, so its status is
    // tested; destroying such a surface is allowed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        !shown->CreateDIB(width, height, 24) || !shown->CreateAlpha(0)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // A new surface is fully transparent and the workspace colour is not painted here, so pixels
    // the renderer leaves alone keep alpha 0.
    RenderViewArea(*composite, canvas->Mapping(), client, canvas->RenderStyle(), surface);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // For the area from 10, 20 to 110, 70 the surface is 110 by 70 and the image 100 by 50;
        // its first pixel is read from row 20, byte 40. On a little-endian machine the bytes run
        // blue, green, red, alpha.
        const unsigned char* row = data + std::size_t(client.top + y) * stride + client.left * 4;
        for (int x = 0; x < width; ++x, row += 4) {
            // Rendered pixels are opaque, so their premultiplied bytes are the colour.
            shown->SetPixelRGB(x, y, RGB(row[2], row[1], row[0]));
            shown->SetAlpha(x, y, row[3]);
        }
    }
    cairo_surface_destroy(surface);
    return shown.release();
}

int ImageViewToolSite::SelectionMode() const
{
    return m_view->GetSelectionMode();
}

// The mode lives in the global g_selectionOptions and not in the view, which is told after it has
// changed.
void ImageViewToolSite::SwitchSelectionMode(int op)
{
    g_selectionOptions.mode = op;
    m_view->SetSelectionModeSwitched();
}

void ImageViewToolSite::DeselectAll(BOOL pushUndo)
{
    m_view->DeselectAll(pushUndo);
}

void ImageViewToolSite::SetCursorId(int id)
{
    m_view->SetCursorById(id);
}
