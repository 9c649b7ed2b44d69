#include "view/ImageViewToolSite.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTabletEvent>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "res/paint_tool_strings.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"

namespace {

// The painting tools whose strokes undo as one snapshot of the active image, by tool type.
struct StrokeUndo {
    int type;
    UINT name;
};
constexpr StrokeUndo kStrokeUndo[] = {
    {11, IDS_UNDO_PENCIL},    {12, IDS_UNDO_PAINT_BRUSH}, {13, IDS_UNDO_ERASER},
    {14, IDS_UNDO_AIR_BRUSH}, {15, IDS_UNDO_CLONE},       {16, IDS_UNDO_HEAL},
    {17, IDS_UNDO_BLUR},      {18, IDS_UNDO_SHARPEN},     {19, IDS_UNDO_DODGE},
    {20, IDS_UNDO_BURN},      {21, IDS_UNDO_SMUDGE},
};

UINT StrokeUndoName(int type)
{
    for (const StrokeUndo& entry : kStrokeUndo)
        if (entry.type == type)
            return entry.name;
    return 0;
}

// The key flags of a pointer event as the tools read them.
int PointerState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= 1;
    if (modifiers & Qt::ShiftModifier)
        state |= TOOL_STATE_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= TOOL_STATE_CONTROL;
    return state;
}

int CursorState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= TOOL_CURSOR_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= TOOL_CURSOR_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= TOOL_CURSOR_ALT;
    return state;
}

ToolMouseEvent ToolEvent(QPointF position, double pressure, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButtons buttons)
{
    ToolMouseEvent event;
    const QPoint point = position.toPoint();
    event.x = point.x();
    event.y = point.y();
    event.pressure = pressure;
    event.state = PointerState(modifiers, buttons);
    event.alt = (modifiers & Qt::AltModifier) ? TRUE : FALSE;
    return event;
}

} // namespace

ImageViewToolSite::ImageViewToolSite(CImageObjectView* view) : m_view(view)
{
    // Moves without a button pressed update the tool's cursor.
    m_view->Canvas()->setMouseTracking(true);
    m_view->Canvas()->installEventFilter(this);
}

ImageViewToolSite::~ImageViewToolSite()
{
    if (m_buttonDown && current_tool && current_tool->state == TOOL_ACTIVE)
        tools_control(TOOL_ACTION_HALT, this);
    // The tool must not outlive the view it works on.
    if (current_tool && current_tool->view == this)
        tools_destroy_current();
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
    m_view->Canvas()->setCursor(Qt::CrossCursor);
    return 1;
}

HWND ImageViewToolSite::OverlayWindow()
{
    return m_view;
}

void ImageViewToolSite::ButtonPress(const ToolMouseEvent& event)
{
    // The release of the last press went elsewhere: each press is paired with one release.
    if (m_buttonDown)
        ButtonRelease(event);
    CDibImage* image = GetActiveImage();
    if (!current_tool || !image)
        return;
    tools_init_on_view(current_tool->type, this, image);
    ToolRecord* tool = current_tool;
    if (const UINT name = StrokeUndoName(tool->type)) {
        // Preparing may put another layer in the active one's place: the snapshot is of the
        // image the stroke paints on, and a refused layer records no step.
        if (!PrepareActiveLayerForTool())
            return;
        image = GetActiveImage();
        if (!image)
            return;
        image->SaveUndo(name, TRUE, RECT{0, 0, image->GetWidth(), image->GetHeight()});
    }
    m_buttonDown = TRUE;
    CaptureMouse();
    ToolMouseEvent copy = event;
    tool->button_press(tool, &copy, this);
}

void ImageViewToolSite::Motion(const ToolMouseEvent& event)
{
    ToolRecord* tool = current_tool;
    if (!m_buttonDown || !tool || tool->state != TOOL_ACTIVE || !GetActiveImage())
        return;
    ToolMouseEvent copy = event;
    tool->motion(tool, &copy, this);
}

void ImageViewToolSite::ButtonRelease(const ToolMouseEvent& event)
{
    ReleaseMouse();
    ToolRecord* tool = current_tool;
    if (m_buttonDown && tool && tool->state == TOOL_ACTIVE && GetActiveImage()) {
        ToolMouseEvent copy = event;
        tool->button_release(tool, &copy, this);
    }
    m_buttonDown = FALSE;
}

void ImageViewToolSite::Hover(const ToolMouseEvent& event)
{
    ToolRecord* tool = current_tool;
    if (!tool || !GetActiveImage())
        return;
    ToolMouseEvent copy = event;
    tool->cursor_update(tool, &copy, this);
}

bool ImageViewToolSite::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->Canvas())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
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
    const double kNoPen = 0.5;
    ToolMouseEvent tool =
        ToolEvent(event->position(), kNoPen, event->modifiers(), event->buttons());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        ButtonPress(tool);
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        ButtonRelease(tool);
        return true;
    default: {
        ToolMouseEvent hover = tool;
        hover.state = CursorState(event->modifiers());
        Hover(hover);
        Motion(tool);
        return false; // the read-outs of the view follow the mouse as well
    }
    }
}

bool ImageViewToolSite::OnTablet(QTabletEvent* event)
{
    const ToolMouseEvent tool =
        ToolEvent(event->position(), event->pressure(), event->modifiers(), event->buttons());
    switch (event->type()) {
    case QEvent::TabletPress:
        if (event->button() != Qt::LeftButton)
            return false;
        ButtonPress(tool);
        break;
    case QEvent::TabletRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        ButtonRelease(tool);
        break;
    default: {
        ToolMouseEvent hover = tool;
        hover.pressure = 0.5;
        hover.state = CursorState(event->modifiers());
        Hover(hover);
        // A pen lifted to the edge of its range reports no pressure: no dab there.
        if (event->pressure() != 0.0)
            Motion(tool);
        break;
    }
    }
    // Taken: no mouse event is made from it.
    event->accept();
    return true;
}
