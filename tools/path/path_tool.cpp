/*
 * Turns mouse presses, drags and releases into edits of one curve held in the tool record's
 * private data, drawn as an overlay through a draw core. A press settles the point mode, then
 * branches on the curve's state, which goes from start through adding to editing once a stroke
 * closes. Motion moves whatever anchor and control the press left current, and the release commits
 * the curve to the document. Other code enters through the loading functions at the end, which
 * copy a curve into the tool and can turn a closed one into a selection.
 */
#include "tools/path/path_tool.h"

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "document/ImageDoc.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/bezier_mask.h"
#include "document/paths/path_operations.h"
#include "res/command_ids.h"
#include "tools/path/bezier_draw.h"
#include "tools/path/bezier_edit.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

SelectOptions* bezier_options = nullptr;

namespace {

constexpr char kSection[] = "bezier";
// The pick and hit tolerance, in window pixels.
constexpr int kToleranceWindowPixels = 6;

// Shared by every path tool record. A press sets it afresh from the event and the curve's mode,
// except in move-all mode, so a value set from outside lasts only until then.
int g_pointMode = PATH_POINT_MODE_ADD;
// The pointer at the previous motion event, whole image pixels.
int g_dragX = 0;
int g_dragY = 0;

// Writes through bezier_options, so callers must have created it first. Missing keys give no
// feather and antialiasing on.
void load_options()
{
    bezier_options->feather = static_cast<BYTE>(GetProfileInt(kSection, "feather", 0));
    bezier_options->antialias = static_cast<BYTE>(GetProfileInt(kSection, "antialias", 1));
}

void path_tool_draw(ToolRecord* tool)
{
    // The view is stored by a press or by loading a curve; before that there is nowhere to draw.
    if (tool->view)
        bezier_curve_draw(tool->view, path_tool_curve(tool));
}

// Every change of the curve is bracketed: the pause erases what `draw` names of what is
// shown, the resume draws what it names of the changed curve.
void Pause(ToolRecord* tool, BezierCurve* curve, int draw)
{
    curve->draw = draw;
    draw_core_pause(curve->core, tool);
}

void Resume(ToolRecord* tool, BezierCurve* curve, int draw)
{
    curve->draw = draw;
    draw_core_resume(curve->core, tool);
}

// Null for a curve without points.
BezierPoint* LastStrokeStart(const BezierCurve* curve)
{
    BezierPoint* last = nullptr;
    for (BezierPoint* first = curve->points; first; first = bezier_stroke_next(first))
        last = first;
    return last;
}

// One press in whole image pixels, the tolerance included.
struct Click {
    int x, y, tolerance;
    bool shift;
};

// A press on a curve whose last stroke is open, adding points. False when the press ends
// without handing the curve over.
bool AddPress(ToolRecord* tool, BezierCurve* curve, const Click& click, ToolView* view)
{
    // Accepts null, so an anchor's neighbours can be tested without checking first whether they
    // exist.
    const auto hits = [&click](const BezierPoint* point) {
        return point && bezier_point_hit(point, click.x, click.y, click.tolerance);
    };
    // The tests run from the most specific target to none: current anchor, its controls, the
    // stroke's first anchor, a segment, and last empty space, which adds a new anchor. Reordering
    // them changes what a click on overlapping points does.
    BezierPoint* anchor = curve->cur_anchor;
    if (anchor && hits(anchor)) {
        view->CaptureMouse();
        return true;
    }
    if (anchor && (hits(anchor->next) || hits(anchor->prev))) {
        // When both controls lie under the click, the next one wins.
        curve->cur_control = hits(anchor->next) ? anchor->next : anchor->prev;
        view->CaptureMouse();
        return true;
    }
    BezierPoint* first = LastStrokeStart(curve);
    if (!curve->closed && first && first->kind == PATH_POINT_ANCHOR && hits(first)) {
        Pause(tool, curve, BEZIER_DRAW_DEFAULT);
        // The closing control completes the last segment, which needs two between its anchors.
        // With two anchors the stroke holds 2 points from the first press, 3 from the second and 1
        // here: 6, or three per anchor.
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, click.x, click.y);
        bezier_curve_close_stroke(curve, first);
        curve->closed = 1;
        curve->state = BEZIER_STATE_EDITING;
        // Current before the overlay comes back, so that it shows the handles it will erase.
        curve->cur_anchor = first;
        curve->cur_control = first->next;
        Resume(tool, curve, BEZIER_DRAW_DEFAULT);
        view->CaptureMouse();
        return true;
    }
    Pause(tool, curve, BEZIER_DRAW_DEFAULT);
    // The overlay is paused before it is known whether a segment will split, because the split
    // changes the points at once. The resume runs in both cases to keep the pair balanced.
    const bool split = bezier_curve_split_at(curve, click.x, click.y, click.tolerance);
    Resume(tool, curve, BEZIER_DRAW_DEFAULT);
    if (split) {
        view->CaptureMouse();
        // The press handler skips its store on false; the captured mouse's release commits the
        // split curve.
        return false;
    }
    if (anchor)
        anchor->flag = 1;
    Pause(tool, curve, BEZIER_DRAW_HANDLES);
    // These are the control ending the incoming segment, the anchor, and the control starting the
    // next segment. All three begin at the click, so the handles have no length until a drag pulls
    // them out.
    bezier_curve_add_point(curve, PATH_POINT_CONTROL, click.x, click.y);
    bezier_curve_add_point(curve, PATH_POINT_ANCHOR, click.x, click.y);
    bezier_curve_add_point(curve, PATH_POINT_CONTROL, click.x, click.y);
    Resume(tool, curve, BEZIER_DRAW_AROUND | BEZIER_DRAW_HANDLES);
    return true;
}

// Picks (or deletes) the point under the click. Deleting the last point leaves the overlay
// paused and the next press adding.
bool PickPress(ToolRecord* tool, BezierCurve* curve, const Click& click, int eraseDraw)
{
    // Only the pause happens here. The caller must resume on each path, after any further change
    // such as starting a new stroke.
    Pause(tool, curve, eraseDraw);
    // Cleared first so that a miss leaves nothing current, and a following motion then returns
    // early.
    curve->cur_anchor = curve->cur_control = nullptr;
    const bool picked =
        bezier_curve_pick_point(curve, click.x, click.y, click.tolerance,
                                g_pointMode == PATH_POINT_MODE_DELETE, click.shift);
    if (picked && curve->count == 0) {
        // This second pause outlasts the caller's single resume: two pauses less one resume leave
        // one, so nothing is drawn for the emptied curve.
        draw_core_pause(curve->core, tool);
        g_pointMode = PATH_POINT_MODE_ADD;
    }
    return picked;
}

void path_tool_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    BezierCurve* curve = path_tool_curve(tool);
    tool->image = view->GetActiveImage();
    // A curve belongs to the view it was drawn on, so pressing in another view drops it. This
    // comes before tool->view changes, because the draw callback paints on that view.
    if (tool->state == TOOL_ACTIVE && view != tool->view) {
        draw_core_stop(curve->core, tool);
        bezier_curve_reset(curve);
    }
    Click click{};
    view->ClientToImageInt(event->x, event->y, &click.x, &click.y, nullptr);
    int edgeX = 0, edgeY = 0;
    // The tolerance is the image distance between the click and a spot 6 window pixels to its
    // right. At 200% zoom a click at image x 100 has its edge at 103, giving 3; at 50% it gives
    // 12.
    view->ClientToImageInt(event->x + kToleranceWindowPixels, 0, &edgeX, &edgeY, nullptr);
    click.tolerance = edgeX - click.x;
    click.shift = (event->state & TOOL_STATE_SHIFT) != 0;
    tool->view = view;

    // Escape is tested first, so it deletes even when the options page has chosen another mode.
    if (event->escape || curve->mode == PATH_EDIT_DELETE)
        g_pointMode = PATH_POINT_MODE_DELETE;
    else if (curve->mode == PATH_EDIT_MOVE_ALL)
        return; // the whole path moves on motion
    else if (curve->mode == PATH_EDIT_MOVE_POINT)
        g_pointMode = PATH_POINT_MODE_MOVE;
    else
        g_pointMode = PATH_POINT_MODE_ADD;

    // The dragging bit is masked out, so a press arriving with it still set finds its base state.
    switch (curve->state & ~BEZIER_STATE_DRAGGING) {
    case BEZIER_STATE_START:
        // With no points yet, there is nothing to move or delete.
        if (g_pointMode != PATH_POINT_MODE_ADD)
            return;
        tool->state = TOOL_ACTIVE;
        curve->state = BEZIER_STATE_ADDING;
        curve->draw = BEZIER_DRAW_AROUND;
        // Both points go in before the overlay starts, so its first drawing can already include
        // them.
        bezier_curve_add_point(curve, PATH_POINT_ANCHOR, click.x, click.y);
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, click.x, click.y);
        draw_core_start(curve->core, view->OverlayWindow(), tool);
        view->CaptureMouse();
        break;
    case BEZIER_STATE_ADDING:
        // Moving and deleting return before the store below. A successful pick captures the mouse,
        // so its release commits the curve.
        if (g_pointMode == PATH_POINT_MODE_MOVE) {
            const bool picked = PickPress(tool, curve, click,
                                          curve->closed ? BEZIER_DRAW_DEFAULT : BEZIER_DRAW_ALL);
            Resume(tool, curve, BEZIER_DRAW_DEFAULT);
            if (picked)
                view->CaptureMouse();
            return;
        }
        if (g_pointMode == PATH_POINT_MODE_DELETE) {
            PickPress(tool, curve, click, BEZIER_DRAW_DEFAULT);
            Resume(tool, curve, BEZIER_DRAW_DEFAULT);
            return;
        }
        if (!AddPress(tool, curve, click, view))
            return;
        break;
    case BEZIER_STATE_EDITING: {
        // Editing applies to closed curves only; an open one is extended in the adding state.
        if (!curve->closed)
            return;
        const bool picked = PickPress(tool, curve, click, BEZIER_DRAW_DEFAULT);
        if (!picked) {
            // A click that hits no point starts another stroke there, and the mode returns to
            // adding for the presses that extend it.
            g_pointMode = PATH_POINT_MODE_ADD;
            bezier_curve_new_stroke(curve, click.x, click.y);
        }
        Resume(tool, curve, BEZIER_DRAW_DEFAULT);
        if (picked)
            view->CaptureMouse();
        break;
    }
    default:
        return;
    }
    // A curve emptied by deleting its last point is not stored.
    if (curve->count > 0)
        StoreCurveInDocument(curve, view->GetImageDoc());
}

void OffsetPoint(BezierPoint* point, int dx, int dy)
{
    if (point) {
        point->x += dx;
        point->y += dy;
    }
}

// The stroke of `anchor`: along next from it, and back along prev when that walk reaches an
// open end.
void OffsetStroke(BezierPoint* anchor, int dx, int dy)
{
    BezierPoint* point = anchor;
    // A closed stroke leads back to the anchor, so each point moves once. In an open stroke A0 C1
    // C2 A3 C4 with A3 current, this walk moves A3 and C4 and ends at null.
    do {
        OffsetPoint(point, dx, dy);
        point = point->next;
    } while (point && point != anchor);
    if (point)
        return;
    // Starts one point before the anchor, which has already moved; in the example above it moves
    // C2, C1 and A0.
    for (point = anchor->prev; point; point = point->prev)
        OffsetPoint(point, dx, dy);
}

// Moves the current control to the pointer; without Shift the opposite control of its
// anchor mirrors it.
void DragControl(BezierCurve* curve, int x, int y, bool shift)
{
    BezierPoint* control = curve->cur_control;
    // The step is cut to whole pixels before it is added, so a fractional coordinate keeps its
    // fraction: 10.5 dragged to 20 moves by 9 to 19.5.
    control->x += static_cast<int>(x - control->x);
    control->y += static_cast<int>(y - control->y);
    if (shift)
        return;
    // A control sits beside exactly the anchor it shapes, on one side or the other, so the
    // neighbour's kind tells which one it is.
    BezierPoint* anchor = nullptr;
    if (control->prev && control->prev->kind == PATH_POINT_ANCHOR)
        anchor = control->prev;
    else if (control->next && control->next->kind == PATH_POINT_ANCHOR)
        anchor = control->next;
    if (!anchor)
        return;
    BezierPoint* opposite = anchor->next == control ? anchor->prev : anchor->next;
    // An end anchor of an open stroke may have a control on one side only, leaving nothing to
    // mirror.
    if (!opposite)
        return;
    // Reflects the control through the anchor: with the anchor at (100, 100) and the control at
    // (110, 95), the opposite control goes to (90, 105).
    opposite->x = anchor->x - static_cast<int>(control->x - anchor->x);
    opposite->y = anchor->y - static_cast<int>(control->y - anchor->y);
}

void path_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    BezierCurve* curve = path_tool_curve(tool);
    // Both must be current, since the branches below use them without further checks.
    if (tool->state != TOOL_ACTIVE || !curve->cur_anchor || !curve->cur_control)
        return;
    const bool moveAll = event->alt || curve->mode == PATH_EDIT_MOVE_ALL;
    const bool shift = (event->state & TOOL_STATE_SHIFT) != 0;
    // Moving everything redraws the default parts; a local drag redraws only what surrounds the
    // current points. Pause and resume get the same value, so what is erased is what comes back.
    const int draw = moveAll ? BEZIER_DRAW_DEFAULT : BEZIER_DRAW_AROUND | BEZIER_DRAW_HANDLES;
    Pause(tool, curve, draw);
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    // The first motion after a press only sets the starting place, so its offset is zero. Pointer
    // positions 50, 53 and 57 then give steps of 0, 3 and 4.
    if (!(curve->state & BEZIER_STATE_DRAGGING)) {
        curve->state |= BEZIER_STATE_DRAGGING;
        g_dragX = x;
        g_dragY = y;
    }
    const int dx = x - g_dragX, dy = y - g_dragY;
    if (moveAll) {
        // Shift limits the move to the current anchor's stroke.
        if (shift)
            OffsetStroke(curve->cur_anchor, dx, dy);
        else
            bezier_curve_walk(curve, [dx, dy](BezierPoint* point) { OffsetPoint(point, dx, dy); });
    } else if ((event->state & TOOL_STATE_CONTROL) || curve->mode == PATH_EDIT_MOVE_POINT) {
        BezierPoint* anchor = curve->cur_anchor;
        // The anchor takes its controls along by the same offset, which keeps the shape of its
        // handles. OffsetPoint skips a missing neighbour.
        OffsetPoint(anchor, dx, dy);
        OffsetPoint(anchor->next, dx, dy);
        OffsetPoint(anchor->prev, dx, dy);
    } else {
        DragControl(curve, x, y, shift);
    }
    Resume(tool, curve, draw);
    g_dragX = x;
    g_dragY = y;
}

void path_tool_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    BezierCurve* curve = path_tool_curve(tool);
    // Clearing the bit makes the next drag take a new starting place instead of jumping from the
    // old one.
    curve->state &= ~BEZIER_STATE_DRAGGING;
    view->ReleaseMouse();
    view->InvalidateView();
    CommitToolCurve(curve, view->GetImageDoc());
}

void path_tool_cursor(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void path_tool_control(ToolRecord* tool, int action, ToolView*)
{
    BezierCurve* curve = path_tool_curve(tool);
    // The core acts before the reset, while the points it may have to erase still exist.
    tool_control_draw_core(curve->core, tool, action);
    if (action == TOOL_ACTION_HALT)
        bezier_curve_reset(curve);
}

// Copies the points of `source` into the empty `curve`, each stroke before a further one
// closed into a ring, the last one too when the source is closed.
void CopyCurve(BezierCurve* curve, const BezierCurve* source)
{
    // The copy's start of the stroke being built, not the source's; null until the first point is
    // copied, which also marks the first stroke.
    BezierPoint* strokeStart = nullptr;
    for (BezierPoint* first = source->points; first; first = bezier_stroke_next(first)) {
        // Reaching a further stroke shows that the previous one is complete. For strokes A and B,
        // A is closed here when B begins, and B only after the loop, if the source is closed.
        if (strokeStart) {
            bezier_curve_close_stroke(curve, strokeStart);
            curve->cur_anchor = curve->cur_control = nullptr;
        }
        const BezierPoint* point = first;
        do {
            // Strokes after the first are marked at their first point, so that adding it begins a
            // new stroke; the other points keep their kind.
            const int kind = point == first && strokeStart ? PATH_POINT_STROKE_START : point->kind;
            bezier_curve_add_point(curve, kind, point->x, point->y);
            if (point == first)
                strokeStart = curve->last;
            point = point->next;
        } while (point && point != first);
    }
    if (!strokeStart)
        return;
    curve->closed = source->closed;
    if (source->closed) {
        bezier_curve_close_stroke(curve, strokeStart);
        // A closed copy gets a current anchor and control, which motion needs before it moves
        // anything.
        curve->cur_anchor = curve->points;
        curve->cur_control = curve->points->next;
    }
}

} // namespace

// The options are shared by all path tools and stay when one is freed, so only the first call
// creates them. The curve and its draw core belong to the record until path_tool_free.
ToolRecord* path_tool_new()
{
    if (bezier_options)
        load_options();
    else
        bezier_options = select_options_new(0, select_options_reset);
    g_pointMode = PATH_POINT_MODE_ADD;
    ToolRecord* tool = tool_new(TOOL_TYPE_PATH);
    tool->flag = 1;
    tool->keep = 0;
    BezierCurve* curve = bezier_curve_new();
    curve->core = draw_core_new(path_tool_draw);
    tool->private_data = curve;
    tool->button_press = path_tool_press;
    tool->button_release = path_tool_release;
    tool->motion = path_tool_motion;
    tool->cursor_update = path_tool_cursor;
    tool->control = path_tool_control;
    return tool;
}

void path_tool_free(ToolRecord* tool)
{
    BezierCurve* curve = path_tool_curve(tool);
    if (!curve)
        return;
    // The overlay is stopped while the core and curve still exist; then the core is freed, then
    // the curve. Clearing private_data makes a second call return early.
    if (tool->state == TOOL_ACTIVE)
        draw_core_stop(curve->core, tool);
    draw_core_free(curve->core);
    curve->core = nullptr;
    bezier_curve_free(curve);
    tool->private_data = nullptr;
}

void path_tool_init(ToolView*)
{
    // May run before any tool is made, and load_options needs the options to exist.
    if (!bezier_options)
        bezier_options = select_options_new(0, select_options_reset);
    load_options();
}

// Also serves as the type test: callers take null to mean that the tool is missing or of another
// type.
BezierCurve* path_tool_curve(const ToolRecord* tool)
{
    return tool && tool->type == TOOL_TYPE_PATH ? static_cast<BezierCurve*>(tool->private_data)
                                                : nullptr;
}

bool path_tool_is_active()
{
    return current_tool && current_tool->type == TOOL_TYPE_PATH &&
           current_tool->state == TOOL_ACTIVE;
}

bool path_tool_is_drawing(const ToolRecord* tool)
{
    const BezierCurve* curve = path_tool_curve(tool);
    return curve && curve->draw != 0;
}

int path_tool_point_mode()
{
    return g_pointMode;
}

void path_tool_set_point_mode(int mode)
{
    g_pointMode = mode;
}

void path_tool_point_mode_add()
{
    g_pointMode = PATH_POINT_MODE_ADD;
}

void bezier_select_edit_curve(ToolView* view, const BezierCurve* source)
{
    ToolRecord* tool = current_tool;
    BezierCurve* curve = path_tool_curve(tool);
    if (!curve) {
        view->RunCommand(ID_TOOL_PATH_CREATION);
        return;
    }
    if (tool->state == TOOL_ACTIVE) {
        draw_core_stop(curve->core, tool);
        bezier_curve_reset(curve);
    }
    // A pause still outstanding, such as the one left by deleting the last point, must not carry
    // over to the overlay started below.
    tool->paused = 0;
    tool->view = view;
    tool->image = view->GetActiveImage();
    // The mode is the options page's choice, which a reload leaves as it is.
    const int mode = curve->mode;
    bezier_curve_reset(curve);
    curve->mode = mode;
    draw_core_start(curve->core, view->OverlayWindow(), tool);
    tool->state = TOOL_ACTIVE;
    if (source)
        CopyCurve(curve, source);
    // Reached with a null source as well as an empty one, so past this block the source is known
    // to be non-null.
    if (curve->count == 0) {
        draw_core_stop(curve->core, tool);
        curve->draw = 0; // nothing to draw until the next press
        return;
    }
    curve->state = source->state;
    curve->draw = BEZIER_DRAW_DEFAULT;
    // The overlay was started while the curve was empty, so the copied points have to be drawn
    // explicitly.
    if (curve->core->visible)
        bezier_curve_draw(view, curve);
}

void path_tool_show_path(ToolView* view, const PathRecord* path)
{
    BezierCurve* curve = bezier_curve_from_path(path, false);
    // The tool copies the points, so the temporary curve is freed here.
    bezier_select_edit_curve(view, curve);
    bezier_curve_free(curve);
}

void path_to_selection(BezierCurve* curve, ToolView* view, ChannelOp op, bool antialias,
                       int feather)
{
    if (!curve->closed)
        return;
    const bool wasCurrent = path_tool_curve(current_tool) != nullptr;
    bezier_select_edit_curve(view, curve);
    // Choosing the tool loaded the stored path as it is; the closed curve goes in after it.
    if (!wasCurrent)
        bezier_select_edit_curve(view, curve);
    // Looked up again because the command may have replaced the current tool, or failed to choose
    // the path tool.
    if (BezierCurve* toolCurve = path_tool_curve(current_tool))
        bezier_curve_to_selection(toolCurve, view->GetImageDoc(), op, antialias, feather);
}
