/*
 * Builds a closed outline along the image's edges from clicks and drags, then turns it into a
 * selection. A press or drag moves the current point, and a release stores the path from the
 * previous point as a piece. All of this lives in the tool's ScissorsState, whose phase goes to
 * placing on a press and to waiting on a release. Closing the outline makes a mask; a later click
 * inside it commits the selection, and reset returns the state to idle. Drawing goes through show,
 * which records the wanted parts for scissors_draw.
 */
#include "tools/scissors/scissors_tool.h"

#include <algorithm>
#include <cstdlib>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/scan_convert.h"
#include "image/DibImage.h"
#include "pixel/vectors.h"
#include "res/view_strings.h"
#include "tools/tool_options.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

SelectOptions* scissors_options = nullptr;

namespace {

constexpr char kSection[] = "poly";
constexpr int kCrossArm = 12;
constexpr int kDiscRadius = 4;
constexpr int kCloseDistance = 4; // a release nearer than this to the first point closes
// A longer piece is left off the overlay by draw_piece but still goes into the mask in full.
constexpr std::size_t kMaxDrawnPoints = 2048;

ScissorsState* state_of(ToolRecord* tool)
{
    return static_cast<ScissorsState*>(tool->private_data);
}

// Needs scissors_options to be allocated. A stored feather of 5 switches feathering on with radius
// 5, and 0 switches it off.
void scissors_options_load()
{
    const int feather = GetProfileInt(kSection, "feather", 0);
    scissors_options->feather = scissors_options->feather_default = feather != 0;
    // The polygon lasso's feather value is the radius too.
    scissors_options->feather_radius = scissors_options->feather_radius_default = feather;
    scissors_options->antialias = scissors_options->antialias_default =
        GetProfileInt(kSection, "antialias", 1) != 0;
    scissors_options->last = 0;
}

CDibImage* active_image(ToolRecord* tool)
{
    return tool->view ? tool->view->GetActiveImage() : nullptr;
}

// Builds the edge map on first use and keeps it until reset, so one outline is judged against one
// map. A failed build stores nothing: the caller gets null and the next call tries again.
ScissorsMap* map_of(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    if (!s->map) {
        auto map = std::make_unique<ScissorsMap>();
        if (!scissors_gradient_map_new(active_image(tool), map.get()))
            return nullptr;
        s->map = std::move(map);
    }
    return s->map.get();
}

// Without a map the piece keeps its two end points but its path stays empty; draw_piece then skips
// it and make_mask gets no points from it.
void compute(ToolRecord* tool, LassoCurve* piece)
{
    if (const ScissorsMap* map = map_of(tool))
        scissors_compute_piece(*map, piece, &state_of(tool)->search);
}

// Drops the outline and what was derived from it. The draw core and the shown flag are left alone,
// so a caller with an overlay on screen calls hide as well. The mask is a raw owned pointer and is
// freed here.
void reset(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    s->pieces.clear();
    delete s->mask;
    s->mask = nullptr;
    s->map.reset();
    s->live_wire.reset();
    s->search.clear();
    s->search.shrink_to_fit();
    s->first_point = 1;
    s->closed = 0;
    s->phase = SCISSORS_IDLE;
}

// --- Overlay --------------------------------------------------------------------------------

POINT client_of(ToolRecord* tool, int x, int y)
{
    POINT c{};
    tool->view->ImageToClient(x, y, &c.x, &c.y, nullptr);
    return c;
}

void draw_disc(ViewOverlay* dc, POINT c)
{
    dc->DrawEllipse(c.x - kDiscRadius, c.y - kDiscRadius, c.x + kDiscRadius, c.y + kDiscRadius);
}

void draw_piece(ToolRecord* tool, ViewOverlay* dc, const LassoCurve& piece)
{
    if (piece.points.size() > kMaxDrawnPoints || piece.points.empty())
        return;
    std::vector<POINT> points;
    points.reserve(piece.points.size());
    for (const POINT& p : piece.points)
        points.push_back(client_of(tool, p.x, p.y));
    dc->DrawPolyline(points);
}

void scissors_draw(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    ViewOverlay* dc = s->core->dc.get();
    if (!s->shown || !dc || !tool->view)
        return;
    const int flags = s->draw_flags;
    if (flags & SCISSORS_DRAW_POINT) {
        const POINT c = client_of(tool, s->x, s->y);
        dc->DrawLine(c.x - kCrossArm, c.y, c.x + kCrossArm, c.y);
        dc->DrawLine(c.x, c.y - kCrossArm, c.x, c.y + kCrossArm);
        if (!s->first_point && !(flags & SCISSORS_DRAW_LIVE_WIRE)) {
            const POINT l = client_of(tool, s->last_x, s->last_y);
            dc->DrawLine(l.x, l.y, c.x, c.y);
        }
    }
    if ((flags & SCISSORS_DRAW_LIVE_WIRE) && !s->first_point) {
        LassoCurve* wire = s->live_wire.get();
        // The live wire is stored with the end points it was computed for, so repaints, and moves
        // that snap to the same pixel, reuse the path instead of searching again.
        if (!wire || wire->x1 != s->last_x || wire->y1 != s->last_y || wire->x2 != s->x ||
            wire->y2 != s->y) {
            s->live_wire = std::make_unique<LassoCurve>();
            *s->live_wire = LassoCurve{s->last_x, s->last_y, s->x, s->y, {}};
            compute(tool, s->live_wire.get());
        }
        draw_piece(tool, dc, *s->live_wire);
    }
    if ((flags & SCISSORS_DRAW_OUTLINE) && !s->first_point) {
        // Each piece marks its own start below, so only the outline's open end needs a disc here.
        // Once closed, that end is the first piece's start.
        if (!s->closed)
            draw_disc(dc, client_of(tool, s->last_x, s->last_y));
        for (const auto& piece : s->pieces) {
            draw_piece(tool, dc, *piece);
            draw_disc(dc, client_of(tool, piece->x1, piece->y1));
        }
    }
}

// The overlay shows exactly the parts of `flags` from now on (the view keeps it and repaints
// it with the image, so it is drawn afresh rather than toggled part by part).
void show(ToolRecord* tool, int flags)
{
    ScissorsState* s = state_of(tool);
    HWND window = tool->view ? tool->view->OverlayWindow() : nullptr;
    // The overlay is tied to one window, so the first use or a change of view starts the draw core
    // again.
    if (!s->core->dc || s->core->view != window) {
        s->shown = false;
        draw_core_start(s->core, window, tool);
    }
    s->core->dc->Clear();
    s->draw_flags = flags;
    s->shown = true;
    scissors_draw(tool);
}

void hide(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    s->shown = false;
    if (s->core->dc)
        s->core->dc->Clear();
}

// --- Outline --------------------------------------------------------------------------------

void make_mask(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    CDibImage* image = active_image(tool);
    if (!image)
        return;
    ScanConverter* converter = scan_convert_new(static_cast<unsigned>(image->GetWidth()),
                                                static_cast<unsigned>(image->GetHeight()), 1);
    if (!converter)
        return;
    // The outline walked once, backwards: the last piece first, each from its end.
    for (auto it = s->pieces.rbegin(); it != s->pieces.rend(); ++it) {
        // Each path is stored from its end to its start. Pieces A to B, B to C and C to A, taken
        // last first, therefore give A..C, C..B, B..A: one unbroken walk with no jump between
        // pieces.
        std::vector<Vector2> points;
        points.reserve((*it)->points.size());
        for (const POINT& p : (*it)->points)
            points.push_back(Vector2{double(p.x), double(p.y)});
        scan_convert_add_points(converter, static_cast<unsigned>(points.size()), points.data());
    }
    delete s->mask;
    s->mask = scan_convert_to_mask(converter, tool->view->GetImageDoc());
    scan_convert_free(converter);
    if (s->mask)
        s->mask->InvalidateBounds();
}

// Starts the piece at the last placed point and then moves that point to the piece's end, which
// keeps the outline connected.
void append_piece(ToolRecord* tool, int x, int y)
{
    ScissorsState* s = state_of(tool);
    auto piece = std::make_unique<LassoCurve>();
    *piece = LassoCurve{s->last_x, s->last_y, x, y, {}};
    compute(tool, piece.get());
    s->pieces.push_back(std::move(piece));
    s->last_x = x;
    s->last_y = y;
}

// The inner max is there because std::clamp needs its low bound not to exceed the high one: width
// 640 allows 0..639, while width 0 or no image gives 0.
void clamp_to_image(ToolRecord* tool, int* x, int* y)
{
    CDibImage* image = active_image(tool);
    const int w = image ? image->GetWidth() : 1, h = image ? image->GetHeight() : 1;
    *x = std::clamp(*x, 0, std::max(w - 1, 0));
    *y = std::clamp(*y, 0, std::max(h - 1, 0));
}

void snap(ToolRecord* tool, int* x, int* y)
{
    if (const ScissorsMap* map = map_of(tool)) {
        const POINT p = scissors_snap_to_edge(*map, *x, *y);
        *x = p.x;
        *y = p.y;
    }
}

// --- Callbacks ------------------------------------------------------------------------------

void scissors_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    ScissorsState* s = state_of(tool);
    // The outline's coordinates and edge map come from the image of the view it was started in, so
    // a press in another view abandons it.
    if (tool->state == TOOL_ACTIVE && tool->view != view) {
        hide(tool);
        reset(tool);
    }
    tool->view = view;
    tool->state = TOOL_ACTIVE;
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    if (s->phase == SCISSORS_IDLE) {
        s->phase = SCISSORS_PLACING;
        if (!(event->state & TOOL_STATE_SHIFT))
            snap(tool, &x, &y);
        clamp_to_image(tool, &x, &y);
        s->x = s->last_x = x;
        s->y = s->last_y = y;
        show(tool, SCISSORS_DRAW_POINT);
        view->CaptureMouse();
        return;
    }
    // A closed outline takes no more points. The phase stays at waiting and the mouse is not
    // captured, so the release after a click outside the mask is ignored.
    if (s->closed) {
        if (s->mask && s->mask->GetValueAt(x, y) != 0)
            scissors_commit_selection(tool, event, view);
        return;
    }
    s->phase = SCISSORS_PLACING;
    s->x = x;
    s->y = y;
    show(tool, SCISSORS_DRAW_POINT | SCISSORS_DRAW_OUTLINE | SCISSORS_DRAW_LIVE_WIRE);
    view->CaptureMouse();
}

void scissors_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    ScissorsState* s = state_of(tool);
    if (tool->state != TOOL_ACTIVE || s->phase != SCISSORS_PLACING)
        return;
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    if (!(event->state & TOOL_STATE_SHIFT))
        snap(tool, &x, &y);
    clamp_to_image(tool, &x, &y);
    s->x = x;
    s->y = y;
    // The first point can be dragged until its button is released; moving the last placed point
    // along makes the first piece start there.
    if (s->first_point) {
        s->last_x = x;
        s->last_y = y;
    }
    show(tool, s->draw_flags);
}

void scissors_button_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    ScissorsState* s = state_of(tool);
    if (tool->state != TOOL_ACTIVE || s->phase == SCISSORS_WAITING)
        return;
    view->ReleaseMouse();
    if (s->phase == SCISSORS_PLACING) {
        int x = s->x, y = s->y;
        if (s->first_point) {
            s->first_point = 0;
        } else {
            if (!s->pieces.empty()) {
                const LassoCurve& first = *s->pieces.front();
                // Each axis is tested on its own: with the first point at (100, 100), a release at
                // (103, 97) closes the outline and one at (104, 100) does not. The end is then
                // moved onto the first point exactly, so that the outline has no gap.
                if (std::abs(x - first.x1) < kCloseDistance &&
                    std::abs(y - first.y1) < kCloseDistance) {
                    x = first.x1;
                    y = first.y1;
                    s->closed = 1;
                }
            }
            if (x != s->last_x || y != s->last_y)
                append_piece(tool, x, y);
        }
    }
    s->phase = SCISSORS_WAITING;
    show(tool, SCISSORS_DRAW_OUTLINE);
    if (s->closed)
        make_mask(tool);
}

void scissors_nothing_key(ToolRecord*, ToolKeyEvent*, ToolView*) {}
void scissors_nothing(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void scissors_control(ToolRecord* tool, int action, ToolView*)
{
    ScissorsState* s = state_of(tool);
    switch (action) {
    case TOOL_ACTION_RESUME:
        // The view may have scrolled or zoomed meanwhile.
        if (s->shown)
            show(tool, s->draw_flags);
        break;
    case TOOL_ACTION_HALT:
        hide(tool);
        reset(tool);
        break;
    default:
        break;
    }
}

} // namespace

ToolRecord* scissors_tool_new()
{
    // The options are shared by the scissors tools and allocated once, but the load below
    // overwrites them for each new tool.
    if (!scissors_options)
        scissors_options = select_options_new(1, select_options_reset);
    scissors_options_load();
    ToolRecord* tool = tool_new(TOOL_TYPE_SCISSORS);
    tool->snap_to_guides = 0;
    auto* s = new ScissorsState;
    s->core = draw_core_new(scissors_draw);
    tool->private_data = s;
    reset(tool);
    tool->button_press = scissors_button_press;
    tool->button_release = scissors_button_release;
    tool->motion = scissors_motion;
    tool->modifier_key = scissors_nothing_key;
    tool->cursor_update = scissors_nothing;
    tool->control = scissors_control;
    return tool;
}

void scissors_tool_free(ToolRecord* tool)
{
    ScissorsState* s = state_of(tool);
    if (!s)
        return;
    // hide still uses the draw core, so it comes before draw_core_free. reset frees the mask,
    // which deleting the state would not.
    hide(tool);
    draw_core_free(s->core);
    reset(tool);
    delete s;
    tool->private_data = nullptr;
}

BOOL scissors_is_closed(ToolRecord* tool)
{
    const ScissorsState* s = tool ? state_of(tool) : nullptr;
    return s && s->closed;
}

BOOL scissors_close_curve(ToolRecord* tool)
{
    ScissorsState* s = tool ? state_of(tool) : nullptr;
    if (!s || s->first_point || s->pieces.empty() || !tool->view)
        return FALSE;
    tool->view->ReleaseMouse();
    tool->view->InvalidateView();
    hide(tool);
    const LassoCurve& first = *s->pieces.front();
    s->x = first.x1;
    s->y = first.y1;
    s->closed = 1;
    if (s->last_x == first.x1 && s->last_y == first.y1)
        return FALSE;
    append_piece(tool, first.x1, first.y1);
    // If the button is still down, its later release finds the waiting phase and returns without
    // placing another point.
    s->phase = SCISSORS_WAITING;
    show(tool, SCISSORS_DRAW_OUTLINE);
    make_mask(tool);
    return TRUE;
}

// Past the first check the outline is used up either way: with no selection channel to receive it,
// it is simply dropped.
void scissors_commit_selection(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    ScissorsState* s = tool ? state_of(tool) : nullptr;
    if (!s || !s->closed || !s->mask)
        return;
    CImageDoc* doc = view->GetImageDoc();
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    tool->state = TOOL_INACTIVE;
    hide(tool);
    if (!selection) {
        reset(tool);
        return;
    }
    doc->BeginUndoGroup(IDS_UNDO_INTELLIGENT_LASSO_SELECT);
    int op = view->SelectionMode();
    // Shift and Ctrl count only in replace mode; otherwise the view's mode stands. Without them
    // the old selection is cleared first, inside the same undo group.
    if (op == CHANNEL_OP_REPLACE) {
        const bool shift = (event->state & TOOL_STATE_SHIFT) != 0;
        const bool control = (event->state & TOOL_STATE_CONTROL) != 0;
        if (shift || control) {
            op = shift && control ? CHANNEL_OP_INTERSECT
                                  : (shift ? CHANNEL_OP_ADD : CHANNEL_OP_SUBTRACT);
            view->SwitchSelectionMode(op);
        } else {
            view->DeselectAll(TRUE);
        }
    }
    selection->PushUndo(IDS_UNDO_INTELLIGENT_LASSO_SELECT);
    const auto channelOp = static_cast<ChannelOp>(op);
    if (scissors_options && scissors_options->feather)
        s->mask->FeatherInto(selection, scissors_options->feather_radius,
                             scissors_options->feather_radius, channelOp, 0, 0);
    else
        s->mask->CombineInto(selection, channelOp, 0, 0);
    // This has to wait until the mask has been combined, since reset deletes it.
    reset(tool);
    doc->EndUndoGroup(IDS_UNDO_INTELLIGENT_LASSO_SELECT);
    doc->InvalidateSelectionOutline();
    view->InvalidateView();
}
