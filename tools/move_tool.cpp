/*
 * Decides on a press what the mouse moves: the selection mask, a guide, a channel or layer mask,
 * the selected pixels or a layer; a press beside a floating layer can instead mark it for
 * anchoring. Guide drags run here, with an inverting line on an overlay of their own and the
 * document changed at the release, while the other drags are handed to edit_selection_begin.
 * Between moves a frame marks what would move, and its corners also serve the press as the
 * selection's hit area. `guide`, `moving_guide` and `anchor` carry the decision to the later
 * handlers, and each press resets them.
 */
#include "tools/move_tool.h"

#include <algorithm>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "res/cursor_ids.h"
#include "res/layer_strings.h"
#include "tools/edit_selection.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

MoveOptions* move_options = nullptr;

namespace {

constexpr char kSection[] = "move";
const char kCannotMoveFloating[] = "Can not move floating layer with Move Selection option";
const char kNoSelectionToMove[] = "No selection to be moved";

MoveToolData* data_of(ToolRecord* tool)
{
    return static_cast<MoveToolData*>(tool->private_data);
}

// Stands in as the callback of the first bounds core, before move_tool_show_bounds puts a real
// frame in its place.
void nothing_to_draw(ToolRecord*) {}

// --- The dragged guide's line ------------------------------------------------------------

DrawCore* move_guide_dc_get(ToolRecord* tool, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    // The overlay belongs to one window; when the drag turns up in another view, it is freed and
    // made anew there.
    if (d->guide_line && d->guide_line->view != view->OverlayWindow()) {
        draw_core_free(d->guide_line);
        d->guide_line = nullptr;
    }
    if (!d->guide_line) {
        // No callback: move_guide_draw draws the line directly, so it decides itself when the line
        // goes on and off.
        d->guide_line = draw_core_new(nullptr);
        draw_core_start(d->guide_line, view->OverlayWindow(), tool);
    }
    return d->guide_line;
}

void move_guide_dc_release(ToolRecord* tool)
{
    MoveToolData* d = data_of(tool);
    draw_core_free(d->guide_line); // takes the line off with it
    d->guide_line = nullptr;
}

// Inverting: drawing the line again at the same place takes it off.
void move_guide_draw(ToolRecord* tool, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    DrawCore* core = move_guide_dc_get(tool, view);
    // A position of -1 means there is no line to draw.
    if (d->guide_position == -1 || !core->dc)
        return;
    CImageDoc* doc = view->GetImageDoc();
    const SIZE client = view->ClientSize();
    int x0, y0, x1, y1;
    // The line covers the part of the image that is on screen: an image from client x -50 to 900
    // in a client area 640 wide gives a line from 0 to 640.
    view->ImageToClient(0, 0, &x0, &y0, nullptr);
    view->ImageToClient(doc->GetWidth(), doc->GetHeight(), &x1, &y1, nullptr);
    int at, unused;
    if (d->guide_orientation == GUIDE_HORIZONTAL) {
        view->ImageToClient(0, d->guide_position, &unused, &at, nullptr);
        core->dc->DrawLine(std::max(x0, 0), at, std::min<int>(x1, client.cx), at);
    } else if (d->guide_orientation == GUIDE_VERTICAL) {
        view->ImageToClient(d->guide_position, 0, &at, &unused, nullptr);
        core->dc->DrawLine(at, std::max(y0, 0), at, std::min<int>(y1, client.cy));
    }
}

// --- The frame between moves ---------------------------------------------------------------

void move_tool_draw_bounds(ToolRecord* tool)
{
    MoveToolData* d = data_of(tool);
    ToolView* view = tool->view;
    // No frame is drawn while the document has a selection, though its corners are still kept for
    // InsideBounds.
    if (!view || !d->bounds->dc || view->GetImageDoc()->HasSelection())
        return;
    int left, top, right, bottom;
    view->ImageToClient(d->x1, d->y1, &left, &top, nullptr);
    view->ImageToClient(d->x2, d->y2, &right, &bottom, nullptr);
    d->bounds->dc->DrawRectangle(left, top, right, bottom);
}

void move_tool_hide_bounds(ToolRecord* tool)
{
    MoveToolData* d = data_of(tool);
    // Returns early once the frame is gone, so callers need not check whether it is up.
    if (!d->bounds)
        return;
    draw_core_stop(d->bounds, tool);
    draw_core_free(d->bounds);
    d->bounds = nullptr;
}

// Right and bottom lie one past the last pixel: a layer of 100 x 50 at (10, 20) gives 10, 20, 110,
// 70.
RECT LayerRect(const CSprite* layer)
{
    int x, y;
    layer->GetPosition(&x, &y);
    return RECT{x, y, x + layer->GetWidth(), y + layer->GetHeight()};
}

// What a move would take, first match first: the selection, the floating layer, then the active
// layer with the layers linked to it. The rectangle is empty when there is no active layer or when
// another linked layer is position-locked.
RECT MoveBounds(CImageDoc* doc)
{
    int x1, y1, x2, y2;
    CChannel* selection = doc->GetSelection();
    if (!doc->IsSelectionEmpty() && selection && selection->GetBounds(&x1, &y1, &x2, &y2))
        return RECT{x1, y1, x2, y2};
    if (CSprite* floating = doc->GetFloatingLayer())
        return LayerRect(floating);
    CSprite* active = doc->GetActiveLayer();
    if (!active)
        return RECT{};
    RECT r = LayerRect(active);
    if (!active->IsLinked())
        return r;
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        if (!layer || !layer->IsLinked() || layer == active)
            continue;
        if (layer->IsPositionLocked())
            return RECT{};
        const RECT l = LayerRect(layer);
        // Grows to enclose both: 0, 0, 50, 50 with 40, 10, 120, 30 gives 0, 0, 120, 50.
        r = RECT{std::min(r.left, l.left), std::min(r.top, l.top), std::max(r.right, l.right),
                 std::max(r.bottom, l.bottom)};
    }
    return r;
}

// Any layer of the document both linked and position-locked.
bool move_linked_layer_locked(CImageDoc* doc)
{
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (CSprite* layer = layers.GetAt(i); layer && layer->IsLinked() && layer->IsPositionLocked())
            return true;
    return false;
}

// One locked layer among the linked ones holds them all, so a layer that is not locked itself can
// still count as locked through its link.
bool LayerLocked(CImageDoc* doc, const CSprite* layer)
{
    return layer->IsPositionLocked() || (layer->IsLinked() && move_linked_layer_locked(doc));
}

// --- Events ----------------------------------------------------------------------------------

void StartDrag(ToolRecord* tool, ToolView* view, ToolMouseEvent* event, EditSelectionType type)
{
    // The frame goes before the drag starts, as its corners would no longer fit;
    // move_tool_edit_done builds it again.
    move_tool_hide_bounds(tool);
    edit_selection_begin(tool, view, event, type);
}

bool InsideBounds(const MoveToolData* d, int x, int y)
{
    // Both edges count as inside. The corners are those of the last move_tool_show_bounds, in
    // image pixels.
    return x >= d->x1 && x <= d->x2 && y >= d->y1 && y <= d->y2;
}

// What the press moves; false when it started nothing.
bool ChooseMove(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    // The order of the tests sets the priority: the moveselect option, then guides, channels and
    // masks, and at last selections and layers. Each false return leaves the tool without capture
    // and its state unchanged.
    MoveToolData* d = data_of(tool);
    CImageDoc* doc = view->GetImageDoc();
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    int kind = ACTIVE_IMAGE_LAYER;
    CDibImage* image = doc->GetActiveImage(&kind);

    // With this option on, the press moves the selection mask or gives a message; it does not fall
    // through to guides or layers.
    if (move_options->moveselect) {
        if (doc->HasFloatingLayer()) {
            AfxMessageBox(kCannotMoveFloating, MB_OK);
            return false;
        }
        if (doc->IsSelectionEmpty()) {
            AfxMessageBox(kNoSelectionToMove, MB_OK);
            return false;
        }
        StartDrag(tool, view, event, EDIT_SELECTION_MASK);
        return true;
    }
    if (GuideRecord* guide = view->FindGuideAt(event->x, event->y)) {
        if (view->AreGuidesLocked()) {
            AfxMessageBox(IDS_GUIDE_LOCKED, MB_OK);
            return false;
        }
        d->guide = guide;
        // The drag works on copies, so the document's guide keeps its place until DropGuide, and a
        // cancelled drag has nothing to restore.
        d->guide_position = guide->position;
        d->guide_orientation = guide->orientation;
        d->moving_guide = 1;
        d->guide_view = view;
        tool->flag = 1;
        // Paired with the resume in move_tool_button_release, which tests moving_guide and anchor
        // for that reason.
        view->PauseSelectionOutline();
        move_guide_draw(tool, view);
        return true;
    }
    if (image && (kind == ACTIVE_IMAGE_CHANNEL || kind == ACTIVE_IMAGE_LAYER_MASK)) {
        StartDrag(tool, view, event,
                  kind == ACTIVE_IMAGE_CHANNEL ? EDIT_CHANNEL_MASK : EDIT_LAYER_MASK);
        return true;
    }
    CSprite* floating = doc->GetFloatingLayer();
    const bool selection = !doc->IsSelectionEmpty();
    if (move_options->autoselect) {
        // With no floating layer, a press within the selection's bounds moves the selected pixels.
        // Elsewhere the layer under the mouse is picked, or nothing starts if there is none.
        if (floating || !selection || !InsideBounds(d, x, y)) {
            CSprite* hit = doc->LayerFromPoint(x, y);
            if (!hit)
                return false;
            // A press on another layer than the floating one means anchoring it. That waits for
            // the release, so holding another button can still cancel it.
            if (floating && hit != floating) {
                d->anchor = floating;
                d->click_x = event->x;
                d->click_y = event->y;
                view->PauseSelectionOutline();
                return true;
            }
            // Checked before the layer becomes active, so a refused press leaves the active layer
            // as it was.
            if (LayerLocked(doc, hit)) {
                AfxMessageBox(IDS_LAYER_LOCKED, MB_OK);
                return false;
            }
            if (hit != doc->GetActiveLayer())
                doc->SetActiveLayer(hit);
            StartDrag(tool, view, event, EDIT_LAYER);
            return true;
        }
        StartDrag(tool, view, event, EDIT_FLOAT_SELECTION);
        return true;
    }
    // Without autoselect the press position does not matter: a selection is floated, otherwise the
    // active layer moves.
    if (!floating && selection) {
        StartDrag(tool, view, event, EDIT_FLOAT_SELECTION);
        return true;
    }
    CSprite* active = doc->GetActiveLayer();
    if (!image || !active)
        return false;
    if (LayerLocked(doc, active)) {
        AfxMessageBox(IDS_LAYER_LOCKED, MB_OK);
        return false;
    }
    StartDrag(tool, view, event, EDIT_LAYER);
    return true;
}

void move_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    // The settings are read again on each press, so a changed option applies from the next drag.
    move_options_reload();
    MoveToolData* d = data_of(tool);
    tool->view = view;
    // Cleared before ChooseMove, as leftovers from the last drag would make the release drop a
    // guide or anchor a layer again.
    d->anchor = nullptr;
    d->guide = nullptr;
    d->moving_guide = 0;
    d->guide_view = nullptr;
    if (!ChooseMove(tool, event, view))
        return;
    tool->state = TOOL_ACTIVE;
    view->CaptureMouse();
}

void move_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    // Other drags have nothing to do here.
    if (!d->moving_guide)
        return;
    // The line inverts, so it must be drawn once at the old position to vanish before
    // guide_position changes, and then once at the new one.
    move_guide_draw(tool, view);
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    d->guide_position = d->guide_orientation == GUIDE_VERTICAL ? x : y;
    move_guide_draw(tool, view);
}

bool CancelButtons(const ToolMouseEvent* event)
{
    // A right or middle button held at the release cancels a guide drop or an anchoring.
    return (event->state & (MK_RBUTTON | MK_MBUTTON)) != 0;
}

// The canvas part the view shows.
RECT VisibleCanvas(ToolView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    const SIZE client = view->ClientSize();
    int left, top, right, bottom;
    view->ClientToImageInt(0, 0, &left, &top, nullptr);
    view->ClientToImageInt(client.cx, client.cy, &right, &bottom, nullptr);
    // Clipped to the canvas: a view showing columns -20 to 300 of an image 200 wide gives 0 to
    // 200.
    return RECT{std::max(left, 0), std::max(top, 0), std::min(right, doc->GetWidth()),
                std::min(bottom, doc->GetHeight())};
}

void DropGuide(ToolRecord* tool, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    CImageDoc* doc = view->GetImageDoc();
    tool->flag = 0;
    const RECT visible = VisibleCanvas(view);
    const bool horizontal = d->guide_orientation == GUIDE_HORIZONTAL;
    const int low = horizontal ? visible.top : visible.left;
    const int high = horizontal ? visible.bottom : visible.right;
    // Dropping outside the visible canvas removes an existing guide and discards a new one. Both
    // ends are allowed: with visible rows 0 to 200, a guide at 200 stays and one at 201 goes.
    if (d->guide_position < low || d->guide_position > high) {
        if (d->guide) {
            // Takes the inverted line off while position and orientation are still set.
            move_guide_draw(tool, view);
            doc->RemoveGuide(d->guide, TRUE);
        }
        d->guide = nullptr;
        d->guide_view = nullptr;
    } else if (d->guide) {
        doc->MoveGuide(d->guide, d->guide_position, TRUE);
    } else {
        // A null guide marks a drag begun by StartNewGuide, so the document gets its guide here.
        d->guide = horizontal ? doc->AddHorizontalGuide(d->guide_position, TRUE)
                              : doc->AddVerticalGuide(d->guide_position, TRUE);
    }
    doc->RefreshViews(FALSE);
    d->moving_guide = 0;
    d->guide_position = 0;
    d->guide_orientation = GUIDE_NONE;
    view->DrawGuide(d->guide, TRUE);
}

void move_tool_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    tool->state = TOOL_INACTIVE;
    // Only a guide drag or a chosen anchor paused the ants; a drag resumes its own.
    if (d->moving_guide || d->anchor)
        view->ResumeSelectionOutline();
    view->ReleaseMouse();
    if (d->moving_guide) {
        // Cancelling just forgets the drag; the document has not been touched yet.
        if (CancelButtons(event)) {
            d->moving_guide = 0;
            d->guide_position = 0;
            d->guide_orientation = GUIDE_NONE;
            tool->flag = 0;
        } else {
            DropGuide(tool, view);
        }
    } else if (d->anchor && !CancelButtons(event)) {
        AnchorFloatingLayer(d->anchor, TRUE);
        d->anchor = nullptr;
        view->GetImageDoc()->RefreshViews(FALSE);
    }
    // Must come last: DropGuide may draw the line once more, and move_guide_dc_get would then
    // create a fresh overlay that stays behind.
    move_guide_dc_release(tool);
}

void move_tool_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    // Guides are tested before layers, in the same order as a press without moveselect.
    if (view->FindGuideAt(event->x, event->y)) {
        tool->view = view;
        view->SetCursorId(IDC_MOVE_OTHER);
        return;
    }
    // The cursor tells what an autoselect press would do: nothing here, anchor the floating layer,
    // move the active layer, or pick another.
    CSprite* layer = doc->LayerFromPoint(x, y);
    if (!layer)
        view->SetCursorId(IDC_MOVE_NOTHING);
    else if (doc->HasFloatingLayer() && !layer->IsFloating())
        view->SetCursorId(IDC_MOVE_ANCHOR);
    else
        view->SetCursorId(layer == doc->GetActiveLayer() ? IDC_MOVE : IDC_MOVE_OTHER);
}

void move_tool_control(ToolRecord* tool, int action, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    switch (action) {
    case TOOL_ACTION_PAUSE:
        if (d->bounds)
            draw_core_pause(d->bounds, tool);
        break;
    case TOOL_ACTION_RESUME:
        // A guide kept from the last drag takes precedence. Otherwise the frame is rebuilt rather
        // than just resumed, as the layers or selection may have changed meanwhile.
        if (d->guide) {
            view->DrawGuide(d->guide, TRUE);
        } else if (d->bounds) {
            draw_core_stop(d->bounds, tool);
            move_tool_show_bounds(tool, view);
        }
        break;
    case TOOL_ACTION_HALT:
        if (d->guide)
            view->DrawGuide(d->guide, FALSE);
        // This clears `bounds`, so later pause and resume actions find no frame until
        // move_tool_show_bounds runs again.
        move_tool_hide_bounds(tool);
        break;
    default:
        break;
    }
}

void StartNewGuide(ToolRecord* tool, ToolView* view, int orientation)
{
    MoveToolData* d = data_of(tool);
    tool->view = view;
    tool->flag = 1;
    // The null guide makes DropGuide add one instead of moving one. The position starts at 0, so
    // the line lies on the canvas's top or left edge until the mouse moves.
    d->guide = nullptr;
    d->moving_guide = 1;
    d->guide_orientation = orientation;
    d->guide_position = 0;
    d->guide_view = view;
    tool->state = TOOL_ACTIVE;
}

} // namespace

MoveOptions* move_options_new()
{
    auto* options = new MoveOptions;
    tool_options_init(&options->header, "Move Tool", move_options_reload);
    // Without stored settings, a press picks the layer under the mouse and moves pixels, not the
    // selection mask.
    options->autoselect = GetProfileInt(kSection, "autoselect", 1);
    options->moveselect = GetProfileInt(kSection, "moveselect", 0);
    return options;
}

void move_options_reload()
{
    // Does nothing until the first move_tool_new has created the options.
    if (!move_options)
        return;
    move_options->autoselect = GetProfileInt(kSection, "autoselect", 1);
    move_options->moveselect = GetProfileInt(kSection, "moveselect", 0);
}

ToolRecord* move_tool_new()
{
    if (!move_options)
        move_options = move_options_new();
    ToolRecord* tool = tool_new(TOOL_TYPE_MOVE);
    tool->snap_to_guides = 0;
    auto* data = new MoveToolData;
    // Gives `bounds` a core from the start; it draws nothing and is replaced by the first frame.
    data->bounds = draw_core_new(nothing_to_draw);
    tool->private_data = data;
    tool->button_press = move_tool_button_press;
    tool->button_release = move_tool_button_release;
    tool->motion = move_tool_motion;
    tool->arrow_key = move_tool_arrow_key;
    tool->cursor_update = move_tool_cursor_update;
    tool->control = move_tool_control;
    return tool;
}

void move_tool_free(ToolRecord* tool)
{
    MoveToolData* d = data_of(tool);
    if (!d)
        return;
    if (d->bounds) {
        // An active tool has its frame core stopped before the free.
        if (tool->state == TOOL_ACTIVE)
            draw_core_stop(d->bounds, tool);
        draw_core_free(d->bounds);
    }
    // Redrawn through the view it was dragged in, while the data still holds both pointers.
    if (d->guide && d->guide_view)
        d->guide_view->DrawGuide(d->guide, FALSE);
    draw_core_free(d->guide_line);
    delete d;
    tool->private_data = nullptr;
}

void move_guide_start_horizontal(ToolRecord* tool, ToolView* view)
{
    // The release resumes the outline, because StartNewGuide sets moving_guide.
    view->PauseSelectionOutline();
    StartNewGuide(tool, view, GUIDE_HORIZONTAL);
    // Drawn after StartNewGuide, which sets the orientation and position the line needs. The first
    // motion inverts this same line away.
    move_guide_draw(tool, view);
}

void move_guide_start_vertical(ToolRecord* tool, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    // Must precede StartNewGuide, which clears the pointer to the earlier guide.
    if (d->guide && d->guide_view && d->guide_view->GetImageDoc())
        d->guide_view->DrawGuide(d->guide, FALSE);
    view->PauseSelectionOutline();
    StartNewGuide(tool, view, GUIDE_VERTICAL);
    // Drawn now as for a horizontal guide: the first motion takes this line off.
    move_guide_draw(tool, view);
}

// Recomputes what would move and replaces the frame. The corners and tool->view must be set before
// draw_core_start, since the draw callback reads both, and TOOL_ACTIVE makes move_tool_free stop
// the core.
void move_tool_show_bounds(ToolRecord* tool, ToolView* view)
{
    MoveToolData* d = data_of(tool);
    const RECT r = MoveBounds(view->GetImageDoc());
    d->x1 = r.left;
    d->y1 = r.top;
    d->x2 = r.right;
    d->y2 = r.bottom;
    tool->flag = 1;
    move_tool_hide_bounds(tool);
    d->bounds = draw_core_new(move_tool_draw_bounds);
    tool->view = view;
    tool->state = TOOL_ACTIVE;
    draw_core_start(d->bounds, view->OverlayWindow(), tool);
}

// Brings back the frame that StartDrag removed, now around the moved content.
void move_tool_edit_done(ToolRecord* tool, ToolView* view)
{
    move_tool_show_bounds(tool, view);
}
