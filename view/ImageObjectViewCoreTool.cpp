// The bridge from the view's pointer input to the program's current core tool: events with
// the pen's pressure, the tool of the view tool's type made current, an undo snapshot of the
// active image before a stroke, each press paired with one release. Also the point picks
// that dialogs borrow the colour picker for.

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "base/state/frame_globals.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/paint_tool_strings.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ToolOptionsSite.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// Feeds pointer input to the tool record in current_tool. A press selects the record the view tool
// needs, snapshots the image if the stroke has an undo name, captures the mouse and sets
// m_bCoreToolDown; moves reach the tool only while that flag is set, and the release clears it.
// Fills are first tested against the selection and the editable layer. Separately, BeginPointPick
// lends the picker to another window until EndPointPick restores the earlier tool.
const char kEmptyArea[] = "It is empty area.  Check layer location and size.";

// The core tool a press of a painting view tool needs, and the undo step of its stroke.
struct CoreStroke {
    // StrokeFor's default case returns this too, so a tool without an entry keeps the current
    // record and takes no snapshot.
    int type = -1; // -1: the tool its command made current
    UINT undoName = 0;
};

// Maps the view tool to a record type and an undo name. The two combined tools are split by the
// mode on their options page: bssMode 1 gives sharpen, 2 smudge and any other value blur. Fill and
// gradient carry the name 0, which makes CoreToolButtonPress skip its own snapshot.
CoreStroke StrokeFor(int tool)
{
    switch (tool) {
    case VIEW_TOOL_PENCIL:
        return {TOOL_TYPE_PENCIL, IDS_UNDO_PENCIL};
    case VIEW_TOOL_BRUSH:
        return {TOOL_TYPE_PAINTBRUSH, IDS_UNDO_PAINT_BRUSH};
    case VIEW_TOOL_ERASER:
        return {TOOL_TYPE_ERASER, IDS_UNDO_ERASER};
    case VIEW_TOOL_AIRBRUSH:
        return {TOOL_TYPE_AIRBRUSH, IDS_UNDO_AIR_BRUSH};
    case VIEW_TOOL_BLUR_SHARPEN_SMUDGE:
        switch (g_toolPageValues.bssMode) {
        case 1:
            return {TOOL_TYPE_SHARPEN, IDS_UNDO_SHARPEN};
        case 2:
            return {TOOL_TYPE_SMUDGE, IDS_UNDO_SMUDGE};
        default:
            return {TOOL_TYPE_BLUR, IDS_UNDO_BLUR};
        }
    case VIEW_TOOL_DODGE_BURN:
        return g_toolPageValues.dbMode == 1 ? CoreStroke{TOOL_TYPE_BURN, IDS_UNDO_BURN}
                                            : CoreStroke{TOOL_TYPE_DODGE, IDS_UNDO_DODGE};
    case VIEW_TOOL_CLONE:
        return {TOOL_TYPE_CLONE, IDS_UNDO_CLONE};
    case VIEW_TOOL_HEAL:
        return {TOOL_TYPE_HEAL, IDS_UNDO_HEAL};
    case VIEW_TOOL_FILL:
        return {TOOL_TYPE_BUCKET_FILL, 0};
    case VIEW_TOOL_GRADIENT:
        return {TOOL_TYPE_BLEND, 0};
    default:
        return {};
    }
}

// Right and bottom edges are exclusive: in a rectangle {0, 0, 100, 80} the point (99, 79) is
// inside and (100, 79) is not.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// Reads the tablet packet first, because pressure and tilt are taken from what that read leaves in
// m_tablet. The coordinates stay in client pixels.
ToolMouseEvent CImageObjectView::FillToolEvent(UINT flags, int x, int y)
{
    ToolMouseEvent event;
    event.x = x;
    event.y = y;
    m_tablet.ReadTabletPacket(m_pPenPacket);
    event.pressure = m_tablet.Pressure();
    event.xtilt = m_tablet.XTilt();
    event.ytilt = m_tablet.YTilt();
    event.state = static_cast<int>(flags);
    event.alt = m_bAltHeld;
    event.escape = m_bEscapeHeld;
    return event;
}

void CImageObjectView::CoreToolButtonPress(UINT flags, int x, int y)
{
    // A press while the last one is still open closes that one first, so the tool does not get two
    // presses in a row.
    if (m_bCoreToolDown)
        CoreToolButtonRelease(flags, x, y);
    m_current = m_previous = m_dragStart = POINT{x, y};
    ToolMouseEvent event = FillToolEvent(flags, x, y);
    if (!current_tool || !m_pDoc || !m_pDoc->GetActiveImage())
        return;
    const CoreStroke stroke = StrokeFor(GetViewToolId());
    if (stroke.type >= 0 && current_tool->type != stroke.type)
        tools_select(stroke.type);
    // Selecting a tool can change current_tool, so it is tested again before use.
    if (!current_tool)
        return;
    if (stroke.undoName) {
        // Preparing may put another layer in the active one's place: the snapshot is of the
        // image the stroke paints on, and a refused layer records no step.
        if (!m_toolSite->PrepareActiveLayerForTool())
            return;
        // Fetched only after the preparation above, which may have changed the active image.
        CDibImage* image = m_pDoc->GetActiveImage();
        if (!image)
            return;
        // The snapshot covers the whole image, since the extent of the stroke is not known at the
        // press.
        image->SaveUndo(stroke.undoName, TRUE, RECT{0, 0, image->GetWidth(), image->GetHeight()});
    } else if (GetViewToolId() == VIEW_TOOL_FILL && !PrepareFillPress(x, y)) {
        return;
    }
    ToolRecord* tool = current_tool;
    // The view tool's type: both variants of a combined tool share one record type.
    tools_init_on_view(stroke.type >= 0 ? stroke.type : tool->type, GetToolView(),
                       m_pDoc->GetActiveImage());
    // Set before the tool runs, so that moves and the release arriving from now on belong to this
    // press.
    m_bCoreToolDown = TRUE;
    m_toolSite->CaptureMouse();
    tool->button_press(tool, &event, GetToolView());
}

// Decides whether a fill may start at the point. Inside the selection's bounds, or the whole
// canvas when there is none, the point must also lie on the floating layer or else the active
// image. Outside the bounds, a floating layer is anchored and the point is tested once more;
// without one the press is dropped silently.
BOOL CImageObjectView::PrepareFillPress(int x, int y)
{
    const POINT p = m_mapping.ClientToImage(POINT{x, y}, true);
    // A lambda because the bounds are needed twice: anchoring the floating layer may change the
    // selection, so they must be read afresh.
    const auto selectionBounds = [this] {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        CChannel* selection = m_pDoc->GetSelection();
        if (selection && selection->GetBounds(&x1, &y1, &x2, &y2))
            return RECT{x1, y1, x2, y2};
        return RECT{0, 0, m_pDoc->GetWidth(), m_pDoc->GetHeight()};
    };
    if (Contains(selectionBounds(), p)) {
        RECT editable = ActiveImageCanvasRect();
        // A floating layer takes the place of the active image's rectangle as the area that can be
        // filled.
        if (CSprite* floating = m_pDoc->GetFloatingLayer()) {
            int fx = 0, fy = 0;
            floating->GetPosition(&fx, &fy);
            editable = RECT{fx, fy, fx + floating->GetWidth(), fy + floating->GetHeight()};
        }
        if (Contains(editable, p))
            return TRUE;
        AfxMessageBox(kEmptyArea);
        return FALSE;
    }
    CSprite* floating = m_pDoc->GetFloatingLayer();
    if (!floating)
        return FALSE;
    AnchorFloatingLayer(floating, TRUE);
    return Contains(selectionBounds(), p) ? TRUE : FALSE;
}

// Unlike CoreToolButtonPress, this neither selects a tool nor takes a snapshot, and the event
// carries no tablet data, button flags or held keys.
void CImageObjectView::CoreToolTransformPress(UINT, int x, int y)
{
    if (m_bCoreToolDown)
        CoreToolButtonRelease(0, x, y);
    m_current = m_previous = m_dragStart = POINT{x, y};
    ToolMouseEvent event;
    event.x = x;
    event.y = y;
    event.pressure = 0;
    // Set even when there is no current tool; CoreToolButtonRelease clears it and lets go of the
    // mouse in either case.
    m_bCoreToolDown = TRUE;
    m_toolSite->CaptureMouse();
    if (ToolRecord* tool = current_tool)
        tool->button_press(tool, &event, GetToolView());
}

// The tool hears of the release only if a press is open and the tool is active, but the capture
// and the flag are given up regardless. That lets the next press start clean even when the tool
// stopped by itself.
void CImageObjectView::CoreToolButtonRelease(UINT flags, int x, int y)
{
    ToolMouseEvent event = FillToolEvent(flags, x, y);
    m_toolSite->ReleaseMouse();
    ToolRecord* tool = current_tool;
    if (tool && m_pDoc && m_pDoc->GetActiveImage() && m_bCoreToolDown &&
        tool->state == TOOL_ACTIVE)
        tool->button_release(tool, &event, GetToolView());
    m_bCoreToolDown = FALSE;
}

void CImageObjectView::CoreToolMotion(UINT flags, int x, int y)
{
    if (!m_bCoreToolDown)
        return;
    ToolMouseEvent event = FillToolEvent(flags, x, y);
    // A pen lifted to the edge of its range reports no pressure: no dab there.
    if (m_pPenPacket && event.pressure == 0.0)
        return;
    ToolRecord* tool = current_tool;
    if (tool && tool->state == TOOL_ACTIVE && m_pDoc && m_pDoc->GetActiveImage())
        tool->motion(tool, &event, GetToolView());
}

// Runs for moves with or without a button down and lets the tool update its cursor. It translates
// the mouse flags into the TOOL_CURSOR bits and uses a fixed pressure of 0.5 instead of reading
// the tablet.
void CImageObjectView::CoreToolHover(UINT flags, int x, int y)
{
    ToolMouseEvent event;
    event.x = x;
    event.y = y;
    event.pressure = 0.5;
    event.state = ((flags & MK_SHIFT) ? TOOL_CURSOR_SHIFT : 0) |
                  ((flags & MK_CONTROL) ? TOOL_CURSOR_CONTROL : 0) |
                  (m_bAltHeld ? TOOL_CURSOR_ALT : 0);
    event.alt = m_bAltHeld;
    ToolRecord* tool = current_tool;
    if (tool && m_pDoc && m_pDoc->GetActiveImage())
        tool->cursor_update(tool, &event, GetToolView());
}

void CImageObjectView::BeginPointPick(HWND requester, int mode)
{
    // A second request is ignored while one runs; otherwise the picker would be stored as the tool
    // to go back to.
    if (m_nPointPickMode != 0)
        return;
    SetPreviousViewToolId(GetViewToolId());
    SetViewToolId(VIEW_TOOL_PICKER);
    m_hPointPickRequester = requester;
    m_nPointPickMode = mode;
    ShowToolOptionsPage();
    // The options site gets the mode after its page is shown; EndPointPick sends 0 the same way.
    SendMessage(GetToolOptionsSite(), WM_COLOR_PICKED, static_cast<WPARAM>(mode), 0);
    SendMessage(g_hMainFrame, WM_ENABLE_CHILDREN, 0);
}

// Undoes BeginPointPick and does nothing when no pick is running, so calling it twice does no
// harm.
void CImageObjectView::EndPointPick()
{
    if (m_nPointPickMode == 0)
        return;
    SetViewToolId(GetPreviousViewToolId());
    m_nPointPickMode = 0;
    m_hPointPickRequester = nullptr;
    SendMessage(GetToolOptionsSite(), WM_COLOR_PICKED, 0, 0);
    ShowToolOptionsPage();
    SendMessage(g_hMainFrame, WM_ENABLE_CHILDREN, 1);
}
