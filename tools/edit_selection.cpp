/*
 * Runs one mouse drag from press to release by swapping the tool's callbacks for its own and
 * keeping all state in a single shared record. Each motion turns the pointer into a whole-pixel
 * step, after guide snapping. Layers and floated pixels move at once, while channels, masks and
 * the selection outline only add up their movement and are translated once at the release.
 * Starting opens an undo group and pauses the selection outline; release and halt both put the
 * tool back, switch undo on again, close the group and resume the outline.
 */
#include "tools/edit_selection.h"

#include <cmath>
#include <vector>

#include "canvas/CairoCanvas.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/float_target_work.h"
#include "document/paths/locked_paths.h"
#include "document/selection/boundary.h"
#include "image/DibImage.h"
#include "res/channel_strings.h"
#include "res/layer_strings.h"
#include "tools/move_tool.h"
#include "tools/tool_record.h"
#include "tools/tool_view.h"

namespace {

// One drag for the whole program: only one view can hold the mouse.
struct EditSelectionDrag {
    ToolView* view = nullptr;
    // For layers and floated pixels this stays at the press point: their coordinates travel with
    // them, so after each step the pointer reads as the origin again. Only the types moved at
    // release advance it.
    int originX = 0, originY = 0; // last applied pointer position, active image coordinates
    int totalX = 0, totalY = 0;   // movement applied since the press
    int currentX = 0, currentY = 0;
    // Outlines as they were at the press; drawing adds the movement to them.
    std::vector<BoundarySegment> inner, outer;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // what the move covers, active image coordinates
    EditSelectionType type = EDIT_FLOAT_SELECTION;
    // The tool's own callbacks and settings, held here until RestoreTool puts them back.
    ToolEventCallback savedRelease = nullptr;
    ToolEventCallback savedMotion = nullptr;
    ToolControlCallback savedControl = nullptr;
    ToolEventCallback savedCursor = nullptr;
    BYTE savedFlag = 0;
    BYTE savedSnap = 0;
    // True until something has been moved with undo recording on.
    bool firstMove = true;
    DrawCore* core = nullptr;
};

EditSelectionDrag drag;

POINT ImageOffset(const CDibImage* image)
{
    int x = 0, y = 0;
    if (image)
        image->GetOffset(x, y);
    return POINT{x, y};
}

// The pointer in active image coordinates, with the moved bounds stuck to a guide when the
// view snaps.
void edit_selection_snap(int px, int py)
{
    CImageDoc* doc = drag.view->GetImageDoc();
    CDibImage* image = doc->GetActiveImage();
    double ix, iy;
    drag.view->ClientToImageDouble(px, py, &ix, &iy, image);
    // Where the left and top bounds would land if the point grabbed at the press stayed under the
    // pointer.
    double left = drag.x1 + ix - drag.originX;
    double top = drag.y1 + iy - drag.originY;
    const std::vector<GuideRecord*>* guides = doc->GetGuideList();
    if (guides && !guides->empty()) {
        const POINT offset = ImageOffset(image);
        const ViewMapping& mapping = drag.view->Mapping();
        double cx1, cy1, cx2, cy2;
        // Guides are compared in view coordinates, so both corners are mapped there and the
        // snapped corner is mapped back.
        mapping.ImagePointToView(left, top, &cx1, &cy1, offset);
        mapping.ImagePointToView(left + drag.x2 - drag.x1, top + drag.y2 - drag.y1, &cx2, &cy2,
                                 offset);
        double sx, sy;
        if (drag.view->SnapRectToGuides(cx1, cy1, cx2, cy2, &sx, &sy))
            drag.view->ClientToImageDouble(static_cast<int>(sx), static_cast<int>(sy), &left,
                                           &top, image);
    }
    // The snapped bounds are turned back into a pointer position. With x1 20, an origin of 25 and
    // the pointer at 31.6, left is 26.6, its floor 26, and currentX becomes 26 + 25 - 20 = 31, a
    // step of 6. Floor rather than truncation keeps the steps even across zero.
    drag.currentX = static_cast<int>(std::floor(left)) + drag.originX - drag.x1;
    drag.currentY = static_cast<int>(std::floor(top)) + drag.originY - drag.y1;
}

void DrawSegments(DrawCore* core, const std::vector<BoundarySegment>& segments, int dx, int dy)
{
    if (segments.empty() || !core->gc || !core->gc->context)
        return;
    cairo_t* cr = core->gc->context;
    cairo_new_path(cr);
    for (const BoundarySegment& s : segments) {
        int ax, ay, bx, by;
        // The null image makes these canvas coordinates, so callers add an image's offset
        // themselves.
        drag.view->ImageToClient(s.x1 + dx, s.y1 + dy, &ax, &ay, nullptr);
        drag.view->ImageToClient(s.x2 + dx, s.y2 + dy, &bx, &by, nullptr);
        // Half a pixel moves the line onto pixel centres, so a stroke one unit wide fills one row
        // instead of blurring over two.
        cairo_move_to(cr, ax + 0.5, ay + 0.5);
        cairo_line_to(cr, bx + 0.5, by + 0.5);
    }
    canvas_set_line_width(core->gc, 1);
    canvas_stroke(core->gc);
}

// A canvas rectangle's outline in client coordinates.
void DrawCanvasRect(DrawCore* core, int left, int top, int right, int bottom)
{
    if (!core->dc)
        return;
    int cl, ct, cr, cb;
    drag.view->ImageToClient(left, top, &cl, &ct, nullptr);
    drag.view->ImageToClient(right, bottom, &cr, &cb, nullptr);
    core->dc->DrawRectangle(cl, ct, cr, cb);
}

void DrawLayerRect(DrawCore* core, const CSprite* layer)
{
    int x, y;
    // The layer has already been moved by the time this is drawn, so its position needs no drag
    // totals added.
    layer->GetPosition(&x, &y);
    DrawCanvasRect(core, x, y, x + layer->GetWidth(), y + layer->GetHeight());
}

void edit_selection_draw(ToolRecord*)
{
    DrawCore* core = drag.core;
    CImageDoc* doc = drag.view->GetImageDoc();
    const POINT offset = ImageOffset(doc->GetActiveImage());
    // Each type has its own source for the outline: the bounds before the pixels float, the
    // layers' present rectangles, or the segments copied at the press plus the totals.
    switch (drag.type) {
    case EDIT_FLOAT_SELECTION:
        DrawCanvasRect(core, drag.x1 + offset.x, drag.y1 + offset.y, drag.x2 + offset.x,
                       drag.y2 + offset.y);
        return;
    case EDIT_LAYER: {
        CSprite* active = doc->GetActiveLayer();
        if (!active)
            return;
        if (!active->IsLinked()) {
            DrawLayerRect(core, active);
            return;
        }
        const CSpriteList& layers = doc->GetLayerList();
        for (int i = 0; i < layers.GetCount(); ++i)
            if (CSprite* layer = layers.GetAt(i); layer == active || layer->IsLinked())
                DrawLayerRect(core, layer);
        return;
    }
    case EDIT_FLOATING_LAYER:
        // The segments date from the press, so the totals alone bring them to where the floating
        // layer is now.
        DrawSegments(core, drag.inner, drag.totalX, drag.totalY);
        return;
    default: {
        // Channel and layer mask outlines are relative to the active image and need its offset;
        // the selection mask's are not.
        const bool ownImage = drag.type != EDIT_SELECTION_MASK;
        const int dx = drag.totalX + (ownImage ? offset.x : 0);
        const int dy = drag.totalY + (ownImage ? offset.y : 0);
        if (!doc->HasFloatingLayer())
            DrawSegments(core, drag.inner, dx, dy);
        DrawSegments(core, drag.outer, dx, dy);
        // With no outline to show, the image's full rectangle stands in so that the drag remains
        // visible.
        if (ownImage && drag.outer.empty()) {
            const CDibImage* image = doc->GetActiveImage();
            if (image)
                DrawCanvasRect(core, dx, dy, dx + image->GetWidth(), dy + image->GetHeight());
        }
        return;
    }
    }
}

void MoveFloatingLayer(CImageDoc* doc, CSprite* floating, int dx, int dy, bool record)
{
    const FloatTargetWork floatWork(*doc, TRUE);
    floating->MoveBy(dx, dy, TRUE, record ? TRUE : FALSE);
}

void MoveLinkedLayers(CImageDoc* doc, int dx, int dy, bool record)
{
    CSprite* active = doc->GetActiveLayer();
    const FloatTargetWork floatWork(*doc, TRUE);
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        // Linked layers follow only if the active layer is itself linked; otherwise it moves
        // alone.
        if (layer && (layer == active || (active && active->IsLinked() && layer->IsLinked())))
            layer->MoveBy(dx, dy, TRUE, record ? TRUE : FALSE);
    }
}

// The layer or floating layer follows the pointer; FALSE when the selection cannot float.
bool MoveNow(CImageDoc* doc, int dx, int dy)
{
    // Floating happens at the first real step, so a press without movement leaves the selected
    // pixels in place.
    if (drag.type == EDIT_FLOAT_SELECTION) {
        if (!doc->FloatSelection(doc->GetActiveImage(), 0, 0, TRUE))
            return false;
        // From here on the drag works in the floating layer's own coordinates.
        drag.originX -= drag.x1;
        drag.originY -= drag.y1;
        drag.x2 -= drag.x1;
        drag.y2 -= drag.y1;
        // Cleared last because the four subtractions need the old values. With x1 30, x2 80 and an
        // origin of 42, they become 0, 50 and 12. All shift by the same amount, so the step
        // already worked out still holds.
        drag.x1 = drag.y1 = 0;
        drag.type = EDIT_FLOATING_LAYER;
    }
    if (drag.type == EDIT_FLOATING_LAYER) {
        CSprite* floating = doc->GetFloatingLayer();
        if (floating)
            MoveFloatingLayer(doc, floating, dx, dy, drag.firstMove);
    } else {
        MoveLinkedLayers(doc, dx, dy, drag.firstMove);
    }
    // Undo of the moved layers holds their place before the drag: later steps add nothing.
    doc->DisableUndo();
    drag.firstMove = false;
    return true;
}

void edit_selection_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView*)
{
    if (tool->state != TOOL_ACTIVE)
        return;
    // The outline is paused around the whole step because edit_selection_draw reads the totals,
    // type and layer positions that change in between.
    draw_core_pause(drag.core, tool);
    edit_selection_snap(event->x, event->y);
    if (drag.currentX != drag.originX || drag.currentY != drag.originY) {
        const int dx = drag.currentX - drag.originX;
        const int dy = drag.currentY - drag.originY;
        CImageDoc* doc = drag.view->GetImageDoc();
        // This relies on the enum's order: every type from EDIT_CHANNEL_MASK upward waits for the
        // release. Nothing has moved under the pointer yet, so the origin must advance or the same
        // distance would be added again at the next motion.
        if (drag.type >= EDIT_CHANNEL_MASK) {
            drag.totalX += dx;
            drag.totalY += dy;
            drag.originX = drag.currentX;
            drag.originY = drag.currentY;
        } else if (MoveNow(doc, dx, dy)) {
            // Totals grow only when the move went through; they later shift the locked paths and
            // decide whether anything moved at all.
            drag.totalX += dx;
            drag.totalY += dy;
        }
    }
    draw_core_resume(drag.core, tool);
}

void TranslateAtRelease(CImageDoc* doc)
{
    CChannel* channel = nullptr;
    if (drag.type == EDIT_SELECTION_MASK)
        channel = doc->GetSelection();
    else if (drag.type == EDIT_CHANNEL_MASK)
        channel = doc->GetEditedChannel();
    else if (drag.type == EDIT_LAYER_MASK && doc->GetActiveLayer())
        channel = doc->GetActiveLayer()->GetLayerMask();
    if (!channel)
        return;
    // The whole distance goes in one call, so the drag costs one translation however many motions
    // it had.
    channel->Translate(drag.totalX, drag.totalY, 0, 0, TRUE);
    if (drag.firstMove) {
        doc->DisableUndo();
        drag.firstMove = false;
    }
}

void RestoreTool(ToolRecord* tool)
{
    // The draw core is stopped while it still exists and the tool still has the drag's callbacks,
    // then freed.
    draw_core_stop(drag.core, tool);
    draw_core_free(drag.core);
    drag.core = nullptr;
    tool->state = TOOL_INACTIVE;
    tool->button_release = drag.savedRelease;
    tool->motion = drag.savedMotion;
    tool->control = drag.savedControl;
    tool->cursor_update = drag.savedCursor;
    tool->flag = drag.savedFlag;
    tool->snap_to_guides = drag.savedSnap;
}

void FreeOutlines()
{
    drag.inner.clear();
    drag.outer.clear();
}

void edit_selection_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    view->ReleaseMouse();
    // The tool gets its own callbacks back before the document is changed.
    RestoreTool(tool);
    CImageDoc* doc = view->GetImageDoc();
    if (drag.type >= EDIT_CHANNEL_MASK) {
        edit_selection_snap(event->x, event->y);
        TranslateAtRelease(doc);
    }
    // Undo is switched on again before the locked paths move and the group closes.
    doc->EnableUndo();
    if (drag.totalX != 0 || drag.totalY != 0) {
        OffsetLockedPaths(doc, drag.totalX, drag.totalY);
    } else if (drag.type == EDIT_FLOATING_LAYER) {
        // Reached when the net movement is zero, by a plain click or by dragging back to the
        // start: a floating layer is then anchored.
        CSprite* active = doc->GetActiveLayer();
        if (active && active->IsFloating())
            AnchorFloatingLayer(active, TRUE);
    }
    doc->EndUndoGroup(IDS_UNDO_MOVE);
    // The group has to be closed first, so that this undoes the drag as one entry.
    if (event->state & (MK_RBUTTON | MK_MBUTTON))
        doc->UndoLast(TRUE, FALSE, nullptr);
    FreeOutlines();
    doc->RefreshViews(TRUE);
    move_tool_edit_done(tool, view);
    view->ResumeSelectionOutline();
}

// Left empty on purpose: it takes the place of the tool's own cursor update while the drag runs.
void edit_selection_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void edit_selection_control(ToolRecord* tool, int action, ToolView* view)
{
    switch (action) {
    case TOOL_ACTION_PAUSE:
        draw_core_pause(drag.core, tool);
        break;
    case TOOL_ACTION_RESUME:
        draw_core_resume(drag.core, tool);
        break;
    case TOOL_ACTION_HALT: {
        // A halted drag keeps what moved so far but must not leave the group open or the
        // document's undo switched off.
        RestoreTool(tool);
        // Channel, mask and selection outline drags leave nothing moved here, since their
        // translation runs only in the release.
        CImageDoc* doc = view->GetImageDoc();
        doc->EnableUndo();
        doc->EndUndoGroup(IDS_UNDO_MOVE);
        FreeOutlines();
        view->ResumeSelectionOutline();
        break;
    }
    default:
        break;
    }
}

void CopySegments(std::vector<BoundarySegment>& to, const BoundarySegment* from, int count)
{
    // A null source or a count of zero or less empties the target, which also drops the outline of
    // an earlier drag.
    to.assign(from, from + (from && count > 0 ? count : 0));
}

} // namespace

void edit_selection_begin(ToolRecord* tool, ToolView* view, ToolMouseEvent* event,
                          EditSelectionType type)
{
    CImageDoc* doc = view->GetImageDoc();
    CDibImage* image = doc ? doc->GetActiveImage() : nullptr;
    // Without an image this returns before the tool or the undo group is touched, so no release
    // handling is needed.
    if (!image)
        return;
    doc->BeginUndoGroup(IDS_UNDO_MOVE);
    drag.view = view;
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, image);
    if (type == EDIT_FLOAT_SELECTION && doc->HasFloatingLayer())
        type = EDIT_FLOATING_LAYER;
    drag.originX = drag.currentX = x;
    drag.originY = drag.currentY = y;
    drag.totalX = drag.totalY = 0;

    BoundarySegment *inner = nullptr, *outer = nullptr;
    int innerCount = 0, outerCount = 0;
    CSprite* active = doc->GetActiveLayer();
    // A channel or layer mask drag without its channel ends up with empty outlines and shows the
    // image rectangle; the other types take the selection outline.
    CChannel* channel = type == EDIT_LAYER_MASK ? (active ? active->GetLayerMask() : nullptr)
                        : type == EDIT_CHANNEL_MASK ? doc->GetEditedChannel()
                                                    : nullptr;
    if (channel)
        channel->GetBoundarySegments(&inner, &outer, &innerCount, &outerCount, 0, 0, 0, 0);
    else if (type != EDIT_LAYER_MASK && type != EDIT_CHANNEL_MASK)
        doc->GetSelectionOutline(&inner, &outer, &innerCount, &outerCount);
    CopySegments(drag.inner, inner, innerCount);
    CopySegments(drag.outer, outer, outerCount);

    // A floating active layer is handled as such from the start, which gives a click without
    // movement its anchoring.
    if (type == EDIT_LAYER && active && active->IsFloating())
        type = EDIT_FLOATING_LAYER;
    drag.type = type;
    drag.savedRelease = tool->button_release;
    drag.savedMotion = tool->motion;
    drag.savedControl = tool->control;
    drag.savedCursor = tool->cursor_update;
    drag.savedFlag = tool->flag;
    drag.savedSnap = tool->snap_to_guides;
    drag.firstMove = true;
    // The bounds must be known before the snap below, which measures from them.
    image->GetSelectionBounds(doc, &drag.x1, &drag.y1, &drag.x2, &drag.y2);
    edit_selection_snap(event->x, event->y);

    tool->button_release = edit_selection_button_release;
    tool->motion = edit_selection_motion;
    tool->control = edit_selection_control;
    tool->cursor_update = edit_selection_cursor_update;
    // Cleared for the drag, which does its own guide snapping on the bounds of what moves.
    tool->flag = 0;
    tool->snap_to_guides = 0;
    view->PauseSelectionOutline();
    // Started last because the drawing callback reads the view, type, bounds and outlines set
    // above.
    drag.core = draw_core_new(edit_selection_draw);
    draw_core_start(drag.core, view->OverlayWindow(), tool);
}

void move_tool_arrow_key(ToolRecord*, ToolKeyEvent* event, ToolView* view)
{
    const POINT step = tool_arrow_key_step(event);
    if (step.x != 0 || step.y != 0)
        view->Nudge(step.x, step.y);
}
