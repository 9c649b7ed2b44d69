/*
 * Lets the user set a rectangle over the image and resizes the canvas to it. The rectangle is kept
 * in canvas pixels, with a client-pixel copy that drawing and hit testing use, so a change to the
 * first is followed by update_client_rect. A press chooses the function for the whole drag, motion
 * applies it, and release either crops or reports the rectangle to the linked page. Changes to a
 * shown rectangle run between a pause and a resume of the draw core. The crop itself must come
 * before halt, which clears the view that leads to the document.
 */
#include "tools/crop/crop_tool.h"

#include <algorithm>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/app_dialogs.h"
#include "res/canvas_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

CropOptions* crop_options = nullptr;
CropToolPage* crop_page = nullptr;

namespace {

constexpr char kSection[] = "crop";
constexpr int kHandleSize = 10;

CropToolData* data_of(ToolRecord* tool)
{
    return static_cast<CropToolData*>(tool->private_data);
}

// The page's calls go through this, so they do nothing while another tool is current.
ToolRecord* current_crop_tool()
{
    return current_tool && current_tool->type == TOOL_TYPE_CROP ? current_tool : nullptr;
}

void crop_options_get() {}

// Run again at each press, arrow key and apply, so a changed setting counts without a new tool. It
// writes through crop_options, which must exist by then.
void reload_layer_only()
{
    const BYTE value = GetProfileInt(kSection, "layer only", 0) ? 1 : 0;
    crop_options->layer_only = crop_options->layer_only_default = value;
}

CImageDoc* doc_of(ToolRecord* tool)
{
    return tool->view ? tool->view->GetImageDoc() : nullptr;
}

// The canvas, or the active layer's rectangle with "layer only" (the canvas without an
// active layer).
RECT crop_bounds(ToolRecord* tool, BOOL layerOnly)
{
    CImageDoc* doc = doc_of(tool);
    // Without a document the bounds are all zero.
    if (!doc)
        return RECT{};
    if (layerOnly) {
        CSprite* layer = doc->GetActiveLayer();
        // A layer without an image falls through to the canvas, just like no layer at all.
        if (CDibImage* image = layer ? layer->GetImage() : nullptr) {
            int x = 0, y = 0;
            layer->GetPosition(&x, &y);
            return RECT{x, y, x + image->GetWidth(), y + image->GetHeight()};
        }
    }
    return RECT{0, 0, doc->GetWidth(), doc->GetHeight()};
}

// Used in place of std::clamp, whose behaviour is undefined when the low bound is above the high
// one.
int clamp_between(int value, int low, int high)
{
    // The lower bound wins when the range is empty, as for a rectangle wider than its bounds.
    return value < low ? low : (value > high ? high : value);
}

// Needed after each change to x1..y2 and whenever the view may map pixels differently; otherwise
// the outline and the handles would stay at the old place.
void update_client_rect(ToolRecord* tool)
{
    CropToolData* d = data_of(tool);
    if (!tool->view)
        return;
    tool->view->ImageToClient(d->x1, d->y1, &d->cx1, &d->cy1, nullptr);
    tool->view->ImageToClient(d->x2, d->y2, &d->cx2, &d->cy2, nullptr);
}

void report_rect(ToolRecord* tool)
{
    const CropToolData* d = data_of(tool);
    if (crop_page)
        crop_page->SetCropRect(d->x1, d->y1, d->x2 - d->x1, d->y2 - d->y1);
}

void link_page(ToolRecord* tool, ToolView* view)
{
    // The cast gives null when the active options page is not a crop page, and the tool then works
    // without one.
    crop_page = dynamic_cast<CropToolPage*>(view->ActiveOptionsPage());
    if (!crop_page)
        return;
    crop_page->SetCropTool(tool);
    crop_page->UpdateCropFields(doc_of(tool), TRUE);
}

// The draw core's callback. Besides the outline and four corner boxes it sets the handle sizes
// that function_at relies on and passes the rectangle to the page, so the page's numbers follow
// each drawing.
void crop_tool_draw(ToolRecord* tool)
{
    CropToolData* d = data_of(tool);
    ViewOverlay* dc = d->core->dc.get();
    if (!tool->view || !dc)
        return;
    const int x1 = d->cx1, y1 = d->cy1, x2 = d->cx2, y2 = d->cy2;
    dc->DrawLine(x1, y1, x1, y2);
    dc->DrawLine(x1, y1, x2, y1);
    dc->DrawLine(x2, y2, x1, y2);
    dc->DrawLine(x2, y2, x2, y1);
    // Handles shrink with a small rectangle: one 6 pixels wide gets handles of 6 instead of 10.
    d->handle_w = std::min(x2 - x1, kHandleSize);
    d->handle_h = std::min(y2 - y1, kHandleSize);
    const int hw = d->handle_w, hh = d->handle_h;
    dc->DrawRectangle(x1, y1, x1 + hw, y1 + hh);
    dc->DrawRectangle(x2 - hw, y2 - hh, x2, y2);
    dc->DrawRectangle(x2 - hw, y1, x2, y1 + hh);
    dc->DrawRectangle(x1, y2 - hh, x1 + hw, y2);
    report_rect(tool);
}

// Tests client pixels, handles before the inside, with the top-left corner first where handles
// overlap. For a rectangle from 100 to 200 both ways with handles of 10, (105, 105) resizes, (195,
// 105) moves and (150, 150) crops. (100, 150) lies on the border outside any handle and starts a
// new rectangle.
int function_at(const CropToolData* d, int x, int y)
{
    const int hw = d->handle_w, hh = d->handle_h;
    const bool left = d->cx1 <= x && x <= d->cx1 + hw;
    const bool right = d->cx2 - hw <= x && x <= d->cx2;
    const bool top = d->cy1 <= y && y <= d->cy1 + hh;
    const bool bottom = d->cy2 - hh <= y && y <= d->cy2;
    if (left && top)
        return CROP_RESIZING_TOP_LEFT;
    if (right && bottom)
        return CROP_RESIZING_BOTTOM_RIGHT;
    if ((left && bottom) || (right && top))
        return CROP_MOVING;
    if (d->cx1 < x && x < d->cx2 && d->cy1 < y && y < d->cy2)
        return CROP_CROPPING;
    return CROP_CREATING;
}

// The offsets are negated so that the rectangle's corner lands on the new origin: (20, 30) to
// (120, 90) makes a canvas of 100 x 60 with its content shifted by -20, -30.
void crop(ToolRecord* tool, BOOL layerOnly, BOOL cutLayerImages)
{
    const CropToolData* d = data_of(tool);
    if (CImageDoc* doc = doc_of(tool))
        doc->ResizeCanvas(d->x2 - d->x1, d->y2 - d->y1, -d->x1, -d->y1, layerOnly,
                          cutLayerImages, IDS_UNDO_CROP, nullptr);
}

// Also the tool system's halt, which marks the tool inactive first: whatever is still shown
// comes off and a linked page is reset, so the command lock never outlives the crop.
void halt(ToolRecord* tool)
{
    // Must run while tool->view is still set, because crop_tool_draw does nothing without a view.
    // The page update below needs the view as well, to find the document.
    draw_core_stop(data_of(tool)->core, tool);
    if (crop_page)
        crop_page->UpdateCropFields(doc_of(tool), FALSE);
    crop_page = nullptr;
    tool->view = nullptr;
    tool->image = nullptr;
    tool->state = TOOL_INACTIVE;
}

void crop_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CropToolData* d = data_of(tool);
    reload_layer_only();
    // The client rectangle has meaning only in the view it was computed for, so a press in another
    // view starts a new one.
    d->function = tool->state != TOOL_INACTIVE && tool->view == view
                      ? function_at(d, event->x, event->y)
                      : CROP_CREATING;
    int px = 0, py = 0;
    view->ClientToImageInt(event->x, event->y, &px, &py, nullptr);
    if (d->function == CROP_CREATING) {
        // The old outline comes off before the view and the coordinates it was drawn with are
        // replaced.
        if (tool->state == TOOL_ACTIVE)
            draw_core_stop(d->core, tool);
        tool->view = view;
        tool->image = view->GetActiveImage();
        d->x1 = d->x2 = px;
        d->y1 = d->y2 = py;
        update_client_rect(tool);
        // A page stays linked until halt, so a second rectangle in the same crop does not reset
        // its fields.
        if (!crop_page)
            link_page(tool, view);
        draw_core_start(d->core, view->OverlayWindow(), tool);
    }
    d->anchor_x = d->last_x = px;
    d->anchor_y = d->last_y = py;
    view->CaptureMouse();
    tool->state = TOOL_ACTIVE;
}

void crop_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CropToolData* d = data_of(tool);
    // A press inside is a click to crop; dragging it changes nothing, and the release crops
    // wherever the pointer is by then.
    if (d->function == CROP_CROPPING)
        return;
    int px = 0, py = 0;
    view->ClientToImageInt(event->x, event->y, &px, &py, nullptr);
    // When zoomed in, many mouse moves fall on one image pixel; skipping them avoids needless
    // redrawing.
    if (px == d->last_x && py == d->last_y)
        return;
    int dx = px - d->anchor_x, dy = py - d->anchor_y;
    draw_core_pause(d->core, tool);
    const RECT b = crop_bounds(tool, crop_options->layer_only);
    int ax = 0, ay = 0, bx = 0, by = 0;
    switch (d->function) {
    case CROP_MOVING:
        // Limits the step rather than the edges, so the size is kept: 20..60 within 0..100 can
        // move by -20 to 40.
        dx = clamp_between(dx, b.left - d->x1, b.right - d->x2);
        dy = clamp_between(dy, b.top - d->y1, b.bottom - d->y2);
        ax = d->x1 + dx;
        ay = d->y1 + dy;
        bx = d->x2 + dx;
        by = d->y2 + dy;
        break;
    case CROP_RESIZING_TOP_LEFT:
        ax = clamp_between(d->x1 + dx, b.left, b.right);
        ay = clamp_between(d->y1 + dy, b.top, b.bottom);
        // A corner dragged past the opposite edge pushes that edge along. With 20..60 and a step
        // of 50, both edges end at 70 and the width is 0, not negative.
        bx = std::max(d->x2, ax);
        by = std::max(d->y2, ay);
        break;
    case CROP_RESIZING_BOTTOM_RIGHT:
        bx = clamp_between(d->x2 + dx, b.left, b.right);
        by = clamp_between(d->y2 + dy, b.top, b.bottom);
        ax = std::min(d->x1, bx);
        ay = std::min(d->y1, by);
        break;
    default:
        // The anchor stays at the press point here, and the ordering below allows dragging in any
        // direction: anchor 80 and pointer 30 give 30..80.
        ax = clamp_between(d->anchor_x, b.left, b.right);
        ay = clamp_between(d->anchor_y, b.top, b.bottom);
        bx = clamp_between(px, b.left, b.right);
        by = clamp_between(py, b.top, b.bottom);
        break;
    }
    // These functions add the step to a rectangle that has already moved, so each step counts from
    // the last position. Moving from 10 to 13 and then 15 adds 3 and 2; with a fixed anchor it
    // would add 3 and 5.
    if (d->function != CROP_CREATING) {
        d->anchor_x = px;
        d->anchor_y = py;
    }
    d->x1 = std::min(ax, bx);
    d->y1 = std::min(ay, by);
    d->x2 = std::max(ax, bx);
    d->y2 = std::max(ay, by);
    d->last_x = px;
    d->last_y = py;
    update_client_rect(tool);
    draw_core_resume(d->core, tool);
}

void crop_tool_button_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    view->ReleaseMouse();
    if (data_of(tool)->function == CROP_CROPPING) {
        crop(tool, crop_options->layer_only, TRUE);
        halt(tool);
        return;
    }
    report_rect(tool);
}

void crop_tool_arrow_key(ToolRecord* tool, ToolKeyEvent* event, ToolView*)
{
    if (tool->state != TOOL_ACTIVE)
        return;
    CropToolData* d = data_of(tool);
    const POINT step = tool_arrow_key_step(event);
    int dx = step.x, dy = step.y;
    if (dx == 0 && dy == 0)
        return;
    draw_core_pause(d->core, tool);
    reload_layer_only();
    // With Control the arrows move the bottom-right corner and so resize.
    if (event->state & TOOL_CURSOR_CONTROL) {
        const RECT b = crop_bounds(tool, crop_options->layer_only);
        d->x2 = clamp_between(d->x2 + dx, b.left, b.right);
        d->y2 = clamp_between(d->y2 + dy, b.top, b.bottom);
        // Shrinking past zero pulls the other edge along, so the size stops at 0.
        d->x1 = std::min(d->x1, d->x2);
        d->y1 = std::min(d->y1, d->y2);
    } else {
        // A move stays on the canvas, also with "layer only".
        const RECT canvas = crop_bounds(tool, FALSE);
        dx = clamp_between(dx, -d->x1, canvas.right - d->x2);
        dy = clamp_between(dy, -d->y1, canvas.bottom - d->y2);
        d->x1 += dx;
        d->x2 += dx;
        d->y1 += dy;
        d->y2 += dy;
    }
    update_client_rect(tool);
    draw_core_resume(d->core, tool);
}

void crop_tool_nothing(ToolRecord*, ToolKeyEvent*, ToolView*) {}
void crop_tool_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void crop_tool_control(ToolRecord* tool, int action, ToolView*)
{
    CropToolData* d = data_of(tool);
    switch (action) {
    case TOOL_ACTION_PAUSE:
        draw_core_pause(d->core, tool);
        break;
    case TOOL_ACTION_RESUME:
        // The view may have scrolled or zoomed during the pause, so the client copy is rebuilt
        // before drawing.
        update_client_rect(tool);
        draw_core_resume(d->core, tool);
        break;
    case TOOL_ACTION_HALT:
        halt(tool);
        break;
    default:
        break;
    }
}

// Moves or resizes the rectangle between a pause and a resume of its overlay.
template <typename Change> void change_rect(ToolRecord* tool, Change change)
{
    CropToolData* d = data_of(tool);
    draw_core_pause(d->core, tool);
    change(d);
    update_client_rect(tool);
    draw_core_resume(d->core, tool);
}

} // namespace

ToolRecord* crop_tool_new()
{
    // The options are created once and reused by later tools; the reload below needs them.
    if (!crop_options) {
        crop_options = new CropOptions;
        tool_options_init(&crop_options->header, "Crop & Resize", crop_options_get);
    }
    reload_layer_only();
    ToolRecord* tool = tool_new(TOOL_TYPE_CROP);
    tool->keep = 0;
    auto* data = new CropToolData;
    data->core = draw_core_new(crop_tool_draw);
    tool->private_data = data;
    tool->button_press = crop_tool_button_press;
    tool->button_release = crop_tool_button_release;
    tool->motion = crop_tool_motion;
    tool->arrow_key = crop_tool_arrow_key;
    tool->modifier_key = crop_tool_nothing;
    tool->cursor_update = crop_tool_cursor_update;
    tool->control = crop_tool_control;
    return tool;
}

void crop_tool_free(ToolRecord* tool)
{
    CropToolData* d = data_of(tool);
    // Null data marks a tool already freed, so a second call does nothing.
    if (!d)
        return;
    // Has to come before the core and the data are freed, since halt uses both.
    if (tool->state == TOOL_ACTIVE || crop_page)
        halt(tool);
    draw_core_free(d->core);
    delete d;
    tool->private_data = nullptr;
}

void crop_tool_apply(ToolRecord*)
{
    ToolRecord* tool = current_crop_tool();
    if (!tool || !tool->view)
        return;
    reload_layer_only();
    const CropToolData* d = data_of(tool);
    // A typed negative size is as empty as a zero one.
    if (d->x2 - d->x1 <= 0 || d->y2 - d->y1 <= 0) {
        AfxMessageBox(IDS_ZERO_SIZE, MB_OK);
        return;
    }
    crop(tool, crop_options->layer_only, TRUE);
    halt(tool);
}

void crop_tool_halt(void*)
{
    if (ToolRecord* tool = current_crop_tool())
        halt(tool);
}

void crop_tool_set_origin(int x, int y)
{
    ToolRecord* tool = current_crop_tool();
    if (!tool)
        return;
    const CropToolData* d = data_of(tool);
    if (x == d->x1 && y == d->y1)
        return;
    change_rect(tool, [x, y](CropToolData* r) {
        // The far edges move first, while x1 and y1 still hold the old origin. Moving 20..60 to 50
        // gives x2 = 60 + 30 = 90; with x1 set first the difference would be 0.
        r->x2 += x - r->x1;
        r->y2 += y - r->y1;
        r->x1 = x;
        r->y1 = y;
    });
}

void crop_tool_set_size(int width, int height)
{
    ToolRecord* tool = current_crop_tool();
    if (!tool)
        return;
    const CropToolData* d = data_of(tool);
    if (width == d->x2 - d->x1 && height == d->y2 - d->y1)
        return;
    change_rect(tool, [width, height](CropToolData* r) {
        // The origin stays fixed and only the far edges move. Negative sizes are stored as typed
        // and refused in crop_tool_apply.
        r->x2 = r->x1 + width;
        r->y2 = r->y1 + height;
    });
}

void crop_tool_forget_page(CropToolPage* page)
{
    // The comparison keeps a page that goes away late from unlinking another page that has since
    // taken its place.
    if (crop_page == page)
        crop_page = nullptr;
}
