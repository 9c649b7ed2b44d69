// Pointer input: each press, move and release of the image window goes to what the current
// view tool does. One-shot modes started by dialogs and commands take a click first; the
// marquees, lassos, shapes, zoom, hand and picker are handled here; the painting, path, crop,
// transform, measure and move tools get the event through the core-tool bridge.

#include <algorithm>
#include <cstdlib>

#include "base/settings/profile.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/paths/path_operations.h"
#include "document/selection/select_shapes.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "res/view_strings.h"
#include "tools/scissors/scissors_tool.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"
#include "view/ViewTrackers.h"

namespace {

// Routes mouse input by a fixed order of precedence: pending one-shot modes, held-key zooms, then
// the current view tool. Rectangle and hand drags live in m_tracker, which takes all moves until
// FinishTracker hands its rectangle on; lines, ellipses and polygon sides use the rubber band,
// with m_dragStart, m_previous and m_current as its points. Core tools get their events through
// the CoreTool methods. Selection results pass through the Select functions, and a gesture that
// yields no area mostly ends in DropSelection.
constexpr int kRedEyeTracker = -1;

// The point of the last move or press any view handled: a repeated move changes nothing.
POINT g_lastMovePoint{-1, -1};

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Compares strictly, so rectangles that only touch do not meet: {0, 0, 10, 10} and {10, 0, 20, 10}
// give 10 < 10, which is false.
bool Intersects(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool IsIn(int tool, std::initializer_list<int> tools)
{
    return std::find(tools.begin(), tools.end(), tool) != tools.end();
}

// Tools whose press goes to the core tool with a tool check and an undo snapshot.
bool PressesCoreTool(int tool)
{
    return IsIn(tool, {VIEW_TOOL_GRADIENT, VIEW_TOOL_FILL, VIEW_TOOL_CLONE, VIEW_TOOL_HEAL,
                       VIEW_TOOL_DODGE_BURN, VIEW_TOOL_BLUR_SHARPEN_SMUDGE, VIEW_TOOL_ERASER,
                       VIEW_TOOL_AIRBRUSH, VIEW_TOOL_BRUSH, VIEW_TOOL_PATH, VIEW_TOOL_SCISSORS,
                       VIEW_TOOL_CROP, VIEW_TOOL_MEASURE, VIEW_TOOL_PENCIL, VIEW_TOOL_MOVE});
}

// Tools whose press goes to the core tool as it is.
bool PressesTransformTool(int tool)
{
    // Crop is in this list and in the one above. OnLButtonDown asks this one first, so a crop
    // press goes to CoreToolTransformPress.
    return IsIn(tool, {VIEW_TOOL_ROTATE, VIEW_TOOL_SCALE, VIEW_TOOL_CONTENT_SCALE, VIEW_TOOL_SKEW,
                       VIEW_TOOL_PERSPECTIVE, VIEW_TOOL_STRAIGHTEN, VIEW_TOOL_CURVES,
                       VIEW_TOOL_CROP});
}

// Tools whose moves and releases go to the core tool.
bool MovesCoreTool(int tool)
{
    return PressesCoreTool(tool) || PressesTransformTool(tool);
}

} // namespace

// The order of the tests matters. One-shot modes come before the tool, so a click meant for them
// does not also paint or select; hand, picker, zoom and transform presses come before the command
// lock and so work while it is held.
void CImageObjectView::OnLButtonDown(UINT flags, POINT point)
{
    m_nPointerFlags = flags;
    // A mode the keys switched lasts only while they are held, whoever saw their release.
    if (!(flags & (MK_SHIFT | MK_CONTROL)))
        EndSelectionModeOfKeys();
    // A drag starts here: only a move away from the press point is a move.
    g_lastMovePoint = point;
    if (m_bRedEyePending) {
        // Only the press is one-shot. The drag that follows belongs to the tracker, and
        // FinishTracker removes the red eye in the rectangle and resets the cursor.
        m_bRedEyePending = FALSE;
        m_toolSite->ReleaseMouse();
        m_tracker = std::make_unique<CRectTracker>(m_rubberBand);
        m_nTrackerTool = kRedEyeTracker;
        m_tracker->TrackRubberBand(point);
        return;
    }
    if (m_bLensFlarePending) {
        // The flag, cursor and capture are given back before anything can fail, so a refused layer
        // still ends the mode.
        m_bLensFlarePending = FALSE;
        SetToolCursor();
        m_toolSite->ReleaseMouse();
        if (!m_pDoc || !m_pDoc->PrepareActiveLayer())
            return;
        CDibImage* image = m_pDoc->GetActiveImage();
        if (!image)
            return;
        // The layer's offset is read after the preparation and turns the client point into the
        // layer's own pixels.
        int x = 0, y = 0;
        image->GetOffset(x, y);
        BeginWaitCursor();
        RenderLensFlareAt(m_mapping.ClientToLayer(point.x, point.y, POINT{x, y}));
        EndWaitCursor();
        return;
    }
    if (m_bColorCastPending) {
        m_bColorCastPending = FALSE;
        SetToolCursor();
        m_toolSite->ReleaseMouse();
        if (!m_pDoc || !m_pDoc->PrepareActiveLayer())
            return;
        UINT rgb = 0;
        int alpha = 0;
        // Where no pixel is shown the click is spent and the image stays unchanged.
        if (!GetPixelShownAt(point, &rgb, &alpha))
            return;
        BeginWaitCursor();
        RemoveColorCast(rgb);
        EndWaitCursor();
        return;
    }
    // Space with Ctrl zooms in and with Alt zooms out, whichever tool is current; Ctrl wins if
    // both are held.
    if (m_bSpaceHeld && ((flags & MK_CONTROL) || m_bAltHeld)) {
        if (flags & MK_CONTROL)
            ZoomInAtCursor();
        else
            ZoomOutAtCursor();
        SetToolCursor();
        m_bLeftPress = FALSE;
        return;
    }
    if (m_bColorPickRequest) {
        m_bColorPickRequest = FALSE;
        PickForegroundColor(&point);
        m_bLeftPress = FALSE;
        return;
    }

    const int tool = GetViewToolId();
    if (tool == VIEW_TOOL_HAND) {
        m_tracker = std::make_unique<CHandTracker>(this);
        m_nTrackerTool = tool;
        m_tracker->TrackRubberBand(point);
        return;
    }
    if (tool == VIEW_TOOL_PICKER) {
        const LONG colour = PickForegroundColor(&point);
        // Only mode 1 reports the colour from here. The client point travels in one value, x in
        // the low 16 bits and y in the next 16: (300, 40) becomes 40 * 65536 + 300 = 2621740.
        if (colour != -1 && m_nPointPickMode == 1 && m_hPointPickRequester)
            SendMessage(m_hPointPickRequester, WM_COLOR_PICKED, static_cast<WPARAM>(colour),
                        static_cast<LPARAM>((point.x & 0xFFFF) | ((point.y & 0xFFFF) << 16)));
        return;
    }
    if (tool == VIEW_TOOL_ZOOM) {
        if (m_bAltHeld)
            ZoomOutAtCursor();
        else
            ZoomInAtCursor();
    }
    if (PressesTransformTool(tool)) {
        CoreToolTransformPress(flags, point.x, point.y);
        return;
    }
    // A warp-text edit holds the command lock while the path tool draws the text's path.
    if (tool == VIEW_TOOL_PATH && g_warpTextActive) {
        CoreToolButtonPress(flags, point.x, point.y);
        return;
    }
    // From here on the press may change the selection or the image, so it stops while commands are
    // locked.
    if (IsCommandLocked())
        return;
    m_bLeftPress = TRUE;

    if (IsCurveLike()) {
        // A captured mouse means a curve is already under way, and the press adds a point to it.
        // Only the first press checks the drawing area, with a rectangle one pixel wide and high.
        if (m_toolSite->IsMouseCaptured()) {
            AddCurvePoint(point, FALSE);
            return;
        }
        const POINT canvas = m_mapping.ClientToImage(point, true);
        if (!CheckDrawingArea(RECT{canvas.x, canvas.y, canvas.x + 1, canvas.y + 1}))
            return;
        BeginCurve(point);
        m_toolSite->CaptureMouse();
        return;
    }
    if (IsLineLike()) {
        // All three points start together so that the first band has no length. Whether the line
        // meets the layer is tested in ReleaseLineBand, once its end is known.
        m_dragStart = m_current = m_previous = point;
        BeginRubberBand();
        DrawRubberLine(TRUE, FALSE);
        return;
    }
    if (IsRectLike() || IsRoundRectLike() || tool == VIEW_TOOL_RECT_MARQUEE ||
        tool == VIEW_TOOL_ROUND_RECT_MARQUEE) {
        m_tracker = std::make_unique<CMyTracker1>(this);
        // The tool is stored with the tracker because FinishTracker chooses its action by the tool
        // the drag began with.
        m_nTrackerTool = tool;
        m_tracker->TrackRubberBand(point);
        return;
    }
    if (IsEllipseLike() || tool == VIEW_TOOL_ELLIPTIC_MARQUEE) {
        m_dragStart = m_current = m_previous = point;
        BeginRubberBand();
        DrawRubberEllipse(TRUE);
        return;
    }
    if (PressesCoreTool(tool)) {
        CoreToolButtonPress(flags, point.x, point.y);
        return;
    }
    switch (tool) {
    case VIEW_TOOL_FUZZY_SELECT: {
        const POINT canvas = m_mapping.ClientToImage(point, true);
        // The bounds are tested in canvas coordinates, while the wand gets coordinates within the
        // active layer.
        if (!m_pDoc || canvas.x < 0 || canvas.y < 0 || canvas.x >= m_pDoc->GetWidth() ||
            canvas.y >= m_pDoc->GetHeight())
            return;
        // Repaints the area of the old selection before the wand replaces it.
        RedrawSelectionBounds();
        m_dragStart = point;
        const POINT at = ClientToLayer(point.x, point.y, m_pDoc->GetActiveImage());
        MagicWandSelect(at.x, at.y, g_selectionOptions.mode, g_selectionOptions.fuzzyContiguous != 0,
                        g_selectionOptions.fuzzyAntialias != 0, g_selectionOptions.fuzzyTolerance,
                        g_selectionOptions.fuzzyFeather);
        return;
    }
    case VIEW_TOOL_RED_EYE: {
        const POINT at = ClientToLayer(point.x, point.y, m_pDoc ? m_pDoc->GetActiveImage() : nullptr);
        SelectRedEyeArea(at.x, at.y);
        return;
    }
    case VIEW_TOOL_LASSO:
        m_dragStart = m_current = m_previous = point;
        m_rubberBand->DrawLine(point.x, point.y, point.x + 1, point.y);
        // The lasso borrows this flag to mark its drag, though no core tool is involved;
        // ReleaseLasso clears it.
        m_bCoreToolDown = TRUE;
        m_toolSite->CaptureMouse();
        // Points are stored in image coordinates, so the selection does not depend on the zoom.
        m_lassoPoints.assign(1, m_mapping.ClientToImage(point, true));
        return;
    case VIEW_TOOL_POLYGON_LASSO:
        PolygonLassoPress(point);
        return;
    case VIEW_TOOL_TEXT:
        TextToolPress(flags, point);
        return;
    case VIEW_TOOL_ROTATION_OUTLINE:
        DrawRotationOutline(point);
        m_previous = point;
        m_bCoreToolDown = TRUE;
        m_toolSite->CaptureMouse();
        return;
    default:
        return;
    }
}

// Handles one corner per click. The mouse capture tells whether a polygon is open: without it the
// press starts a new one, otherwise it closes the polygon or adds a side.
void CImageObjectView::PolygonLassoPress(POINT point)
{
    if (!m_toolSite->IsMouseCaptured()) {
        m_lassoPoints.clear();
        m_polygonFirst = m_dragStart = m_current = m_previous = point;
        m_lassoPoints.push_back(m_mapping.ClientToImage(point, true));
        m_rubberBand->Clear();
        BeginRubberBand();
        DrawRubberLine(TRUE, FALSE);
        return;
    }
    // Closing this way takes a click on exactly the first client pixel; a right click or double
    // click closes it from anywhere.
    if (SamePoint(point, m_polygonFirst)) {
        ClosePolygonLasso(point.x, point.y);
        return;
    }
    // The finished side stays on screen as inverted cells; the band starts again here.
    DrawRubberLine(FALSE, TRUE);
    // The band is switched off while the finished side is drawn, then on again from the new
    // corner.
    m_bRubberBand = FALSE;
    m_rubberBand->DrawLine(m_dragStart.x, m_dragStart.y, point.x, point.y);
    m_dragStart = m_current = m_previous = point;
    m_lassoPoints.push_back(m_mapping.ClientToImage(point, true));
    m_bRubberBand = TRUE;
    DrawRubberLine(TRUE, FALSE);
}

// Ends the band in any case, but selects only with two or more stored points. The result 0 tells
// OnLButtonDblClk that nothing was selected, and it then drops the selection.
int CImageObjectView::ClosePolygonLasso(int, int)
{
    EndRubberBand();
    if (m_lassoPoints.size() < 2)
        return 0;
    RedrawSelectionBounds();
    SelectLasso(g_selectionOptions.mode, IDS_UNDO_LASSO_SELECT);
    return 1;
}

// An open tracker takes the move whole, before rulers or cursor are touched. After that come the
// rubber band, snapping, curves and core tools; each of these branches returns, so a move has one
// receiver.
void CImageObjectView::OnMouseMove(UINT flags, POINT point)
{
    m_nPointerFlags = flags;
    if (m_tracker) {
        m_tracker->Track(point, flags);
        return;
    }
    NotifyRulers(3, m_mapping.scrollX, m_mapping.scrollY, point.x, point.y, FALSE);
    const int tool = GetViewToolId();
    SetToolCursor();
    if (m_bRubberBand) {
        if (SamePoint(point, g_lastMovePoint))
            return;
        // During the redraw m_previous still holds the old end and m_current the new one; they are
        // made equal only afterwards.
        m_current = point;
        if (IsLineLike() || tool == VIEW_TOOL_POLYGON_LASSO)
            DrawRubberLine(FALSE, FALSE);
        else if (IsEllipseLike() || tool == VIEW_TOOL_ELLIPTIC_MARQUEE)
            DrawRubberEllipse(FALSE);
        m_previous = g_lastMovePoint = point;
        return;
    }
    // Only an active tool that asks for it is snapped. The rubber band has returned above, so its
    // ends are not. The snapped position loses its fraction: 120.7 becomes 120.
    if (current_tool && current_tool->state == TOOL_ACTIVE && current_tool->snap_to_guides) {
        double x = 0, y = 0;
        if (SnapToGuides(point.x, point.y, &x, &y))
            point = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    if (IsCurveLike()) {
        TrackCurve(point);
        return;
    }
    if (MovesCoreTool(tool)) {
        // Hover comes first and runs without a button too; CoreToolMotion returns at once unless a
        // press is open.
        CoreToolHover(flags, point.x, point.y);
        CoreToolMotion(flags, point.x, point.y);
        return;
    }
    if (tool == VIEW_TOOL_RED_EYE) {
        // SetToolCursor above has already set the normal cursor, so the refusing one is needed
        // only where a click would do nothing.
        if (!CanTakeRedEye(point))
            SetCursorById(IDC_RED_EYE_REFUSED);
        return;
    }
    if (SamePoint(point, g_lastMovePoint))
        return;
    if (m_bCoreToolDown && tool == VIEW_TOOL_LASSO)
        AddLassoSegment(m_previous, point);
    if (m_bCoreToolDown && tool == VIEW_TOOL_ROTATION_OUTLINE) {
        DrawRotationOutline(m_previous);
        DrawRotationOutline(point);
    }
    m_previous = g_lastMovePoint = point;
}

// Draws the segment and stores the image points along it, since fast moves can skip many pixels.
void CImageObjectView::AddLassoSegment(POINT from, POINT to)
{
    m_rubberBand->DrawLine(from.x, from.y, to.x, to.y);
    // One step per pixel of the longer axis. From (0, 0) to (4, 2) there are 4 steps: (1, 0), (2,
    // 1), (3, 1), (4, 2). Equal ends give 0 steps, so the loop does not run and nothing is divided
    // by zero.
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int i = 1; i <= steps; ++i) {
        const POINT client{from.x + (to.x - from.x) * i / steps,
                           from.y + (to.y - from.y) * i / steps};
        const POINT canvas = m_mapping.ClientToImage(client, true);
        // Zoomed in, several client pixels fall on one image pixel; repeats in a row are stored
        // once.
        if (m_lassoPoints.empty() || !SamePoint(m_lassoPoints.back(), canvas))
            m_lassoPoints.push_back(canvas);
    }
}

void CImageObjectView::OnLButtonUp(UINT flags, POINT point)
{
    m_nPointerFlags = flags;
    if (m_tracker) {
        // The release point counts as a last move, so the rectangle ends where the button came up.
        m_tracker->Track(point, flags);
        FinishTracker(m_tracker->Finish());
        return;
    }
    const int tool = GetViewToolId();
    // Curves are built from presses and stay open between them, so a release means nothing to
    // them.
    if (IsCurveLike())
        return;
    if (IsLineLike() && tool != VIEW_TOOL_LINE_13) {
        ReleaseLineBand();
        return;
    }
    if (IsEllipseLike()) {
        ReleaseEllipseBand(flags);
        return;
    }
    if (MovesCoreTool(tool)) {
        CoreToolButtonRelease(flags, point.x, point.y);
        return;
    }
    if (tool == VIEW_TOOL_ELLIPTIC_MARQUEE)
        ReleaseEllipticMarquee();
    else if (tool == VIEW_TOOL_LASSO)
        ReleaseLasso(point);
}

// Needs an open tracker. It is moved out of m_tracker first, so that mouse events arriving during
// the work below, for instance while a message box is open, no longer go to it.
void CImageObjectView::FinishTracker(BOOL ok)
{
    const std::unique_ptr<CRectTracker> tracker = std::move(m_tracker);
    if (tracker->WasCancelled())
        return;
    // A click without a drag gives an empty rectangle.
    const RECT client = ok ? NormalizedRect(tracker->m_rect) : RECT{};
    switch (m_nTrackerTool) {
    case kRedEyeTracker:
        SetToolCursor();
        RemoveRedEyeIn(client);
        return;
    case VIEW_TOOL_HAND:
        return;
    case VIEW_TOOL_RECT_MARQUEE:
    case VIEW_TOOL_ROUND_RECT_MARQUEE:
        OnMarqueeRect(client);
        return;
    default:
        OnRectShape(client);
        return;
    }
}

void CImageObjectView::OnMarqueeRect(const RECT& client)
{
    BeginWaitCursor();
    RedrawSelectionBounds();
    // Tested for emptiness before and after the mapping: a click without a drag is never mapped,
    // and a rectangle that maps to nothing is treated the same way. Both drop the selection.
    const RECT r = IsEmptyRect(client) ? RECT{} : m_mapping.ClientRectToImage(client);
    const int op = g_selectionOptions.mode;
    if (IsEmptyRect(r))
        DropSelection();
    else if (m_nTrackerTool == VIEW_TOOL_RECT_MARQUEE)
        SelectRectangleArea(r.left, r.top, r.right - r.left, r.bottom - r.top, op, TRUE);
    else
        SelectRoundedRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top, op);
    EndWaitCursor();
}

// As with the marquees, an empty rectangle drops the selection. Otherwise a shape is drawn,
// provided the area check passes; it is filled only if the fill option is on and the outline is
// not a brush stroke.
void CImageObjectView::OnRectShape(const RECT& client)
{
    BeginWaitCursor();
    const RECT r = IsEmptyRect(client) ? RECT{} : m_mapping.ClientRectToImage(client);
    if (IsEmptyRect(r)) {
        DropSelection();
    } else if (CheckDrawingArea(r)) {
        const bool rect = IsRectLike();
        const bool brushStroke = rect ? IsRectBrushStroke() : IsRoundRectBrushStroke();
        DrawAreaShape(rect ? VIEW_TOOL_DRAW_RECTANGLE : VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, r,
                      g_toolPageValues.drawFill && !brushStroke);
    }
    EndWaitCursor();
}

void CImageObjectView::ReleaseLineBand()
{
    // Without an open band there was no matching press, for example when the command lock stopped
    // it.
    if (!m_bRubberBand)
        return;
    DrawRubberLine(FALSE, TRUE);
    EndRubberBand();
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage() : nullptr;
    if (!image)
        return;
    // A new layer has no old bounds to miss, so the test applies only to drawing on the active
    // layer.
    if (!g_toolPageValues.drawNewLayer) {
        int ox = 0, oy = 0;
        image->GetOffset(ox, oy);
        const POINT a = m_mapping.ClientToLayer(m_dragStart.x, m_dragStart.y, POINT{ox, oy});
        const POINT b = m_mapping.ClientToLayer(m_current.x, m_current.y, POINT{ox, oy});
        RECT segment = NormalizedRect(RECT{a.x, a.y, b.x, b.y});
        // A horizontal or vertical line has a box without height or width, which would never
        // intersect. Widening by one pixel turns {5, 8, 20, 8} into {5, 8, 20, 9}.
        if (segment.right == segment.left)
            ++segment.right;
        if (segment.bottom == segment.top)
            ++segment.bottom;
        if (!Intersects(segment, RECT{0, 0, image->GetWidth(), image->GetHeight()})) {
            AfxMessageBox(IDS_DRAWING_TO_EMPTY_AREA, MB_OK);
            return;
        }
    }
    DrawLineShape(GetViewToolId() == VIEW_TOOL_DRAW_ARROW, m_dragStart, m_current);
}

// Shift is read at the release, not at the press, when deciding whether to round the ellipse.
void CImageObjectView::ReleaseEllipseBand(UINT flags)
{
    if (!m_bRubberBand)
        return;
    EndRubberBand();
    RECT client = NormalizedRect(RECT{m_dragStart.x, m_dragStart.y, m_current.x, m_current.y});
    if (ShouldRoundEllipse((flags & MK_SHIFT) != 0))
        SquareRect(&client);
    const RECT r = m_mapping.ClientRectToImage(client);
    // Comes before the tests below, so the band's area is repainted even if no ellipse is drawn.
    if (m_pDoc)
        m_pDoc->InvalidateImageAreas(r);
    // Emptiness is asked first: an empty rectangle meets no layer, and CheckDrawingArea would show
    // its message after a mere click.
    if (IsEmptyRect(r) || !CheckDrawingArea(r))
        return;
    DrawAreaShape(VIEW_TOOL_DRAW_ELLIPSE, r, g_toolPageValues.drawFill && !IsEllipseBrushStroke());
}

// Selects the dragged ellipse, made equal-sided by the option rather than by Shift. An empty drag
// drops the selection, as in OnMarqueeRect.
void CImageObjectView::ReleaseEllipticMarquee()
{
    if (!m_bRubberBand)
        return;
    EndRubberBand();
    RedrawSelectionBounds();
    RECT client = NormalizedRect(RECT{m_dragStart.x, m_dragStart.y, m_current.x, m_current.y});
    if (g_selectionOptions.ellipseEqual)
        SquareRect(&client);
    const RECT r = IsEmptyRect(client) ? RECT{} : m_mapping.ClientRectToImage(client);
    if (IsEmptyRect(r))
        DropSelection();
    else
        SelectEllipseArea(r.left, r.top, r.right - r.left, r.bottom - r.top,
                          g_selectionOptions.mode, TRUE);
}

// Closes the outline with a straight segment from the last move back to the start. A release on
// the press point itself selects nothing and leaves the old selection alone; the drawn line is
// cleared in both cases.
void CImageObjectView::ReleaseLasso(POINT point)
{
    m_bCoreToolDown = FALSE;
    m_toolSite->ReleaseMouse();
    if (!SamePoint(point, m_dragStart) && !m_lassoPoints.empty()) {
        AddLassoSegment(m_previous, m_dragStart);
        RedrawSelectionBounds();
        SelectLasso(g_selectionOptions.mode, IDS_UNDO_LASSO_SELECT);
    }
    m_rubberBand->Clear();
}

void CImageObjectView::OnRButtonDown(UINT flags, POINT point)
{
    m_nPointerFlags = flags;
    // A right press during a tracker drag cancels it and does nothing else.
    if (m_tracker) {
        m_tracker->Cancel();
        m_tracker.reset();
        return;
    }
    // Stays FALSE when the press serves a colour pick, so that OnRButtonUp does not open the
    // context menu after it.
    m_bRightPress = FALSE;
    if (m_bColorPickRequest) {
        PickBackgroundColor(&point);
        return;
    }
    m_bRightPress = TRUE;
    const int tool = GetViewToolId();
    if (tool == VIEW_TOOL_PICKER) {
        PickBackgroundColor(&point);
    } else if (IsCurveLike()) {
        // With a curve under way, the right press adds the last point and gives up the mouse.
        if (m_toolSite->IsMouseCaptured()) {
            AddCurvePoint(point, TRUE);
            m_toolSite->ReleaseMouse();
        }
    } else if (tool == VIEW_TOOL_SCISSORS) {
        CommitScissors(flags, point);
    } else if (tool == VIEW_TOOL_POLYGON_LASSO && m_bRubberBand) {
        ClosePolygonLasso(point.x, point.y);
    }
}

// The context menu opens on release, except for curves and for the tools whose right press already
// has a meaning of its own.
void CImageObjectView::OnRButtonUp(UINT, POINT point)
{
    const int tool = GetViewToolId();
    if (IsCurveLike())
        return;
    if (!IsIn(tool, {VIEW_TOOL_PATH, VIEW_TOOL_SCISSORS, VIEW_TOOL_POLYGON_LASSO,
                     VIEW_TOOL_PICKER}) &&
        m_bRightPress)
        OnContextMenu(point);
}

// Finishes an open polygon, curve or scissors outline. In other cases, including a polygon with
// too few points, it falls through to dropping the selection.
void CImageObjectView::OnLButtonDblClk(UINT flags, POINT point)
{
    const int tool = GetViewToolId();
    if (tool == VIEW_TOOL_POLYGON_LASSO && m_bRubberBand) {
        if (ClosePolygonLasso(point.x, point.y))
            return;
    } else if (IsCurveLike() && m_toolSite->IsMouseCaptured()) {
        AddCurvePoint(point, TRUE);
        m_toolSite->ReleaseMouse();
        return;
    } else if (tool == VIEW_TOOL_SCISSORS) {
        // If the outline cannot be committed, the tool is halted instead.
        if (!CommitScissors(flags, point))
            tools_control(TOOL_ACTION_HALT, GetToolView());
        return;
    }
    DropSelection();
}

void CImageObjectView::DropSelection()
{
    if (!m_pDoc)
        return;
    // The floating layer is anchored first, and only then is the document asked whether a
    // selection is left to remove.
    if (CSprite* floating = m_pDoc->GetFloatingLayer())
        AnchorFloatingLayer(floating, TRUE);
    if (m_pDoc->HasSelection())
        ExecuteCommand(ID_SELECT_DESELECT);
}

void CImageObjectView::RedrawSelectionBounds()
{
    CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (selection && selection->GetBounds(&x1, &y1, &x2, &y2))
        m_pDoc->RedrawImageAreas(RECT{x1, y1, x2, y2});
}

// The active image's rectangle on the canvas. Without an image it is empty, so the tests against
// it fail and callers need no check of their own.
RECT CImageObjectView::ActiveImageCanvasRect() const
{
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage() : nullptr;
    if (!image)
        return RECT{};
    int x = 0, y = 0;
    image->GetOffset(x, y);
    return RECT{x, y, x + image->GetWidth(), y + image->GetHeight()};
}

// The point must lie on the active image and, if there is a selection, on a pixel whose selection
// value is not 0. Without a document the rectangle is empty and the method returns before m_pDoc
// is used.
bool CImageObjectView::CanTakeRedEye(POINT point) const
{
    const POINT canvas = m_mapping.ClientToImage(point, true);
    const RECT layer = ActiveImageCanvasRect();
    if (canvas.x < layer.left || canvas.y < layer.top || canvas.x >= layer.right ||
        canvas.y >= layer.bottom)
        return false;
    const CChannel* selection = m_pDoc->GetSelection();
    return !m_pDoc->HasSelection() || selection->GetValueAt(canvas.x, canvas.y) != 0;
}

// Passes if a new layer is to be made or the area overlaps the active image even partly; otherwise
// it tells the user and refuses.
BOOL CImageObjectView::CheckDrawingArea(const RECT& canvasRect)
{
    if (g_toolPageValues.drawNewLayer || Intersects(canvasRect, ActiveImageCanvasRect()))
        return TRUE;
    AfxMessageBox(IDS_DRAWING_TO_EMPTY_AREA, MB_OK);
    return FALSE;
}

void CImageObjectView::RequestRedEyeArea()
{
    // This flag and the two below are each used up by one left press. If several are set,
    // OnLButtonDown takes red eye first, then lens flare, then colour cast, one per click.
    m_bRedEyePending = TRUE;
}

void CImageObjectView::RequestLensFlareSpot()
{
    m_bLensFlarePending = TRUE;
}

void CImageObjectView::RequestColorCastPick()
{
    m_bColorCastPending = TRUE;
}

// The work of the view-handled tools is done by the selection, colour and shape code.
BOOL CImageObjectView::CommitScissors(UINT flags, POINT client)
{
    ToolRecord* tool = current_tool;
    // The order matters: the type is checked before the scissors functions see the record, and the
    // curve is closed only if it is still open. An outline that is already closed returns FALSE.
    if (!tool || tool->type != TOOL_TYPE_SCISSORS || scissors_is_closed(tool) ||
        !scissors_close_curve(tool))
        return FALSE;
    ToolMouseEvent event = FillToolEvent(flags, client.x, client.y);
    // Replaces the tablet's reading with a fixed middle pressure.
    event.pressure = 0.5;
    scissors_commit_selection(tool, &event, GetToolView());
    RefreshSelectionOutline();
    return TRUE;
}
