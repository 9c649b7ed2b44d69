/*
 * Carries the rotate, scale, skew, straighten and perspective tools from their stored options to
 * the changed pixels. transform_tool_create loads the options and picks the concrete tool;
 * transform_tool_bind then ties it to a view, measures the box, runs the tool's update callback
 * and starts the overlay. A press picks a handle, motion calls update between a pause and a resume
 * of the draw core, and a commit resamples the layer, the selected pixels or the selection mask
 * inside one undo group. These steps share the TransformToolState in private_data, and halting
 * cuts the links to view and image until the next bind.
 */
#include "tools/transform/transform_tool.h"

#include <algorithm>
#include <cmath>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "canvas/CairoCanvas.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TransformSelectionMode.h"
#include "document/UndoKinds.h"
#include "document/paths/locked_paths.h"
#include "document/transform/transform_apply.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_place.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"
#include "res/transform_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "tools/transform/locked_paths_overlay.h"
#include "tools/transform/transform_modes.h"
#include "tools/transform/transform_preview.h"
#include "tools/transform_page.h"

// Created by the first transform_tool_create and reloaded from the profile by later calls. Several
// functions here accept null, but transform_tool_apply dereferences it without a test.
TransformToolOptions* transform_tool_options = nullptr;
// A borrowed link: transform_tool_free tells the page to forget its tool and then clears this
// pointer without deleting the page.
TransformPage* transform_page_link = nullptr;
// Set by the first bind and cleared when the tool is freed. While it is TRUE, binding again leaves
// the page's fields as they are.
BOOL transform_tool_bound = FALSE;

namespace {

constexpr char kDefault[] = "Default";
constexpr int kSupersampleDepth = 3;

// "Default"/"transform" 0..5 and the tool types they choose.
constexpr int kModeTypes[] = {TOOL_TYPE_ROTATE,   TOOL_TYPE_SCALE,         TOOL_TYPE_SKEW,
                              TOOL_TYPE_STRAIGHTEN, TOOL_TYPE_CONTENT_SCALE, TOOL_TYPE_PERSPECTIVE};

// A range test, so it depends on the order of the tool type constants: a new transform type has to
// lie between these two to be destroyed, started or followed by the code below.
bool is_transform_type(int type)
{
    return type >= TOOL_TYPE_STRAIGHTEN && type <= TOOL_TYPE_PERSPECTIVE;
}

// The profile section holding a tool's own settings. Null for other types, which makes
// transform_options_load stop before it reads any of them.
const char* section_of(int type)
{
    switch (type) {
    case TOOL_TYPE_ROTATE:
        return "rotate";
    case TOOL_TYPE_SCALE:
        return "scale";
    case TOOL_TYPE_SKEW:
        return "skew";
    case TOOL_TYPE_CONTENT_SCALE:
        return "content scale";
    case TOOL_TYPE_PERSPECTIVE:
        return "perspective";
    case TOOL_TYPE_STRAIGHTEN:
        return "straighten";
    default:
        return nullptr;
    }
}

// These two types have a draggable centre besides the corners. It is mapped, hit-tested and drawn
// as a circle, and their corners get no square handles although they can still be grabbed.
bool turns_about_centre(int type)
{
    return type == TOOL_TYPE_STRAIGHTEN || type == TOOL_TYPE_ROTATE;
}

// Sets the value and its default alike. The cast keeps the low eight bits only, so a stored 256
// reads back as 0.
void read_byte(BYTE* value, BYTE* defaultValue, const char* section, const char* key, int fallback)
{
    *value = *defaultValue = static_cast<BYTE>(GetProfileInt(section, key, fallback));
}

// The callback given to the options header. It takes no argument and so works on the shared
// options; before those are assigned it does nothing.
void transform_options_reset()
{
    if (transform_tool_options)
        transform_options_load(transform_tool_options);
}

// Can be called repeatedly, since deleting null does nothing. The pointers must go back to null
// because shows_grid and transform_tool_transform_box test them to learn whether there is a grid.
void free_grid(TransformToolState* state)
{
    delete[] state->grid_points;
    delete[] state->transformed_grid_points;
    state->grid_points = state->transformed_grid_points = nullptr;
    state->grid_columns = state->grid_rows = 0;
}

// Builds the inner grid lines of the box in canvas pixels, four doubles a line (x, y of one end,
// then of the other), first the columns and then the rows. The box's own edges are not included.
void grid_setup(TransformToolState* state, int toolType, int gridSize)
{
    free_grid(state);
    const int width = state->x2 - state->x1;
    const int height = state->y2 - state->y1;
    // Whole cells across the box, less one, give the number of inner lines: 200 pixels at grid
    // size 32 make 6 cells and 5 lines. The size only sets the count, as the lines are then spread
    // evenly, here 33.3 pixels apart. A size of 0 or less gives none and avoids a division by
    // zero.
    int columns = gridSize > 0 ? width / gridSize : 0;
    int rows = gridSize > 0 ? height / gridSize : 0;
    if (columns > 0)
        --columns;
    if (rows > 0)
        --rows;
    // The other tools ignore the grid size and show a single line through the middle each way.
    if (toolType != TOOL_TYPE_STRAIGHTEN && toolType != TOOL_TYPE_PERSPECTIVE)
        columns = rows = 1;
    state->grid_columns = columns;
    state->grid_rows = rows;
    const int lines = columns + rows;
    state->grid_points = new double[static_cast<size_t>(lines) * 4];
    // Left uninitialised: these values mean nothing until transform_tool_transform_box has run, so
    // that must happen between a grid rebuild and the next drawing.
    state->transformed_grid_points = new double[static_cast<size_t>(lines) * 4];
    double* p = state->grid_points;
    for (int i = 1; i <= columns; ++i, p += 4) {
        // Dividing by columns + 1 keeps the lines off the edges: with 5 columns on a 200 pixel box
        // the first lies 33.3 from the left and the last 166.7. The cast comes first so that the
        // division is not done in integers.
        const double x = state->x1 + static_cast<double>(i) / (columns + 1) * width;
        p[0] = p[2] = x;
        p[1] = state->y1;
        p[3] = state->y2;
    }
    for (int k = 1; k <= rows; ++k, p += 4) {
        const double y = state->y1 + static_cast<double>(k) / (rows + 1) * height;
        p[0] = state->x1;
        p[2] = state->x2;
        p[1] = p[3] = y;
    }
}

// Rebuilds the grid for the current box. With the option off the old grid is still freed, and the
// null pointers left behind hide it.
void grid_recalc(ToolRecord* tool)
{
    TransformToolState* state = transform_tool_state(tool);
    free_grid(state);
    if (transform_tool_options && transform_tool_options->show_grid)
        grid_setup(state, tool->type, transform_tool_options->grid_size);
}

// The handle fields from the mapped corners and centre, truncated to whole canvas pixels.
void update_handle_positions(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    // Without a view there is no mapping to client pixels, and the handle fields keep their last
    // values.
    if (!tool->view)
        return;
    const auto toClient = [tool](double x, double y, int* cx, int* cy) {
        tool->view->ImageToClient(std::trunc(x), std::trunc(y), cx, cy, nullptr);
    };
    toClient(s->tx1, s->ty1, &s->sx1, &s->sy1);
    toClient(s->tx2, s->ty2, &s->sx2, &s->sy2);
    toClient(s->tx3, s->ty3, &s->sx3, &s->sy3);
    toClient(s->tx4, s->ty4, &s->sx4, &s->sy4);
    if (turns_about_centre(tool->type))
        toClient(s->tcx, s->tcy, &s->scx, &s->scy);
}

// Grid lines show only while the matrix keeps the box unmirrored.
bool shows_grid(const TransformToolState* s)
{
    // A plain rotation has its cosine in both of these terms, so the grid also disappears past a
    // quarter turn: 120 degrees gives -0.5.
    return s->grid_points && s->transformed_grid_points && s->transform.m[0][0] >= 0 &&
           s->transform.m[1][1] >= 0;
}

void draw_locked_paths(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    if (!transform_tool_options || !transform_tool_options->show_paths || !tool->view)
        return;
    // The paths have to move the way the pixels will. With the inverse direction that is the
    // inverse of the tool's matrix, and a matrix without an inverse draws no paths at all.
    Matrix3 matrix = s->transform;
    if (transform_tool_options->direction == TRANSFORM_INVERSE &&
        !matrix3_invert(&s->transform, &matrix))
        return;
    DrawTransformedPaths(tool->view, s->core, &matrix);
}

// The draw core's callbacks put the overlay on and take it off in turn. Taking it off clears
// the core's overlay, which holds this tool's marks alone: drawing them again would miss them
// once the view's mapping changed since they went on (the canvas grew to fit and the zoom
// followed it), and they would stay over the picture. True when the overlay was on.
bool take_overlay_off(TransformToolState* s)
{
    if (!s->overlay_shown)
        return false;
    // The flag must be cleared here, since it alone decides whether the next callback draws or
    // erases. Dropping the frame gives up this state's hold on the preview surface.
    s->overlay_shown = false;
    s->frame.reset();
    if (s->core->dc)
        s->core->dc->Clear();
    return true;
}

// The draw core's callback: outline, grid, handles and the locked paths on the overlay.
void transform_tool_draw_outline(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    // The erase turn ends here. It is tried before the view is tested, so the marks can still come
    // off when the tool has no view.
    if (take_overlay_off(s) || !tool->view || !s->core->gc)
        return;
    s->overlay_shown = true;
    // The drawing reads the client positions of the handles, not the mapped corners, so they are
    // refreshed first for the view's present scroll and zoom.
    update_handle_positions(tool);
    transform_tool_draw_cairo(tool, s->core->gc);
    draw_locked_paths(tool);
}

// The picture of one preview frame: the transformed pixels with the outline over them, on the
// client area around the mapped box widened by 6 pixels. Null when nothing can be shown.
std::shared_ptr<cairo_surface_t> render_preview_frame(ToolRecord* tool, int* left, int* top)
{
    TransformToolState* s = transform_tool_state(tool);
    const double xs[] = {s->tx1, s->tx2, s->tx3, s->tx4};
    const double ys[] = {s->ty1, s->ty2, s->ty3, s->ty4};
    // A projective matrix can send a corner to infinity or very far away. Such a value would not
    // survive the conversion to int client pixels, so the frame is given up instead.
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k]) || std::fabs(xs[k]) > 1e7 ||
            std::fabs(ys[k]) > 1e7)
            return nullptr;
    int x1, y1, x2, y2;
    tool->view->ImageToClient(std::floor(*std::min_element(xs, xs + 4)) - 6,
                              std::floor(*std::min_element(ys, ys + 4)) - 6, &x1, &y1, nullptr);
    tool->view->ImageToClient(std::ceil(*std::max_element(xs, xs + 4)) + 6,
                              std::ceil(*std::max_element(ys, ys + 4)) + 6, &x2, &y2, nullptr);
    // Only what the view can show.
    if (const ViewOverlay* overlay = s->core->dc.get(); overlay && overlay->ClientWidth() > 0) {
        // Cropping keeps the surface no larger than the window: a box from -40 to 900 in a client
        // area 800 wide gives 0 to 800. A box wholly outside ends up with x2 <= x1 or y2 <= y1 and
        // yields no frame.
        x1 = std::max(x1, 0), y1 = std::max(y1, 0);
        x2 = std::min(x2, overlay->ClientWidth()), y2 = std::min(y2, overlay->ClientHeight());
    }
    if (x2 <= x1 || y2 <= y1)
        return nullptr;
    CairoGraphicsWin32 canvas;
    canvas_create_image(&canvas, CAIRO_FORMAT_ARGB32, x2 - x1, y2 - y1);
    if (!canvas.context) {
        canvas_destroy_all(&canvas);
        return nullptr;
    }
    // What the view shows there goes under the preview, so that the frame carries the whole
    // picture of its area.
    const std::unique_ptr<CDibImage> backdrop(tool->view->CopyShownArea(RECT{x1, y1, x2, y2}));
    transform_preview_draw_backdrop(backdrop.get(), &canvas);
    const std::unique_ptr<TransformPreview> preview(transform_preview_new(tool));
    // The order is what stacks the picture: backdrop, transformed pixels, then the outline. The
    // latter two get the crop's corner, because they work in client pixels while the canvas starts
    // at 0, 0.
    transform_preview_draw(preview.get(), tool->view, &canvas, x1, y1);
    transform_tool_draw_cairo(tool, &canvas, x1, y1);
    cairo_surface_flush(canvas.surface);
    // The extra reference keeps the surface alive when the canvas is destroyed below; the shared
    // pointer's deleter gives it back.
    std::shared_ptr<cairo_surface_t> frame(cairo_surface_reference(canvas.surface),
                                           cairo_surface_destroy);
    canvas_destroy_all(&canvas);
    *left = x1;
    *top = y1;
    return frame;
}

// The draw core's callback with the image preview: the frame and the locked paths.
void transform_tool_draw_preview_frame(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    if (take_overlay_off(s) || !tool->view || !s->core->dc)
        return;
    s->overlay_shown = true;
    update_handle_positions(tool);
    // The frame stays in the state as long as it is shown, until take_overlay_off drops it. When
    // none can be made, the locked paths are still drawn.
    s->frame = render_preview_frame(tool, &s->frame_x, &s->frame_y);
    if (s->frame)
        s->core->dc->DrawImage(s->frame, s->frame_x, s->frame_y);
    draw_locked_paths(tool);
}

// Picks the handle for a press in client pixels. The nearest corner wins however far away it is,
// so a press anywhere grabs something; on a tie the corner listed first is kept.
int handle_at(ToolRecord* tool, int x, int y)
{
    TransformToolState* s = transform_tool_state(tool);
    update_handle_positions(tool);
    const int hx[] = {s->sx1, s->sx2, s->sx3, s->sx4};
    const int hy[] = {s->sy1, s->sy2, s->sy3, s->sy4};
    const auto distance = [x, y](int px, int py) {
        // Squared distances in long long: no root is needed for comparing, and the squares of
        // far-off positions do not overflow an int.
        const long long dx = px - x, dy = py - y;
        return dx * dx + dy * dy;
    };
    int handle = HANDLE_TOP_LEFT;
    long long best = distance(hx[0], hy[0]);
    for (int i = 1; i < 4; ++i)
        if (distance(hx[i], hy[i]) < best) {
            best = distance(hx[i], hy[i]);
            // Relies on the four corner handles being consecutive constants in the order top-left,
            // top-right, bottom-left, bottom-right.
            handle = HANDLE_TOP_LEFT + i;
        }
    // The centre takes precedence over a nearer corner within 10 pixels, as 100 is that radius
    // squared: an offset of 6 and 8 gives 36 + 64 = 100 and still counts.
    if (turns_about_centre(tool->type) && distance(s->scx, s->scy) <= 100)
        handle = HANDLE_CENTER;
    return handle;
}

// Remembers which image the box was made for and its place and size, for transform_tool_follow to
// compare. A null image records zeros.
void note_framed_image(TransformToolState* s, const CDibImage* image)
{
    s->framed_image = image;
    s->framed_x = s->framed_y = s->framed_width = s->framed_height = 0;
    if (image) {
        image->GetOffset(s->framed_x, s->framed_y);
        s->framed_width = image->GetWidth();
        s->framed_height = image->GetHeight();
    }
}

// The pointer alone is not enough, since the same image can be moved or resized. The stored
// pointer is compared but not followed, so it does not matter here if that image is gone; the
// image passed in must not be null.
bool framed_as_now(const TransformToolState* s, const CDibImage* image)
{
    int x = 0, y = 0;
    image->GetOffset(x, y);
    return s->framed_image == image && s->framed_x == x && s->framed_y == y &&
           s->framed_width == image->GetWidth() && s->framed_height == image->GetHeight();
}

// False for a null image and for one that belongs to no layer, such as a channel's.
bool layer_has_mask(const CDibImage* image)
{
    const CSprite* layer = image ? image->GetOwnerLayer() : nullptr;
    return layer && layer->GetLayerMask();
}

// A first press only binds the tool when it lands outside the layer or the selection.
bool binds_only(ToolView* view, int x, int y)
{
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return true;
    int ox = 0, oy = 0;
    image->GetOffset(ox, oy);
    // The right and bottom edges are outside: a layer at 10 with width 100 takes x from 10 to 109.
    if (x < ox || y < oy || x >= ox + image->GetWidth() || y >= oy + image->GetHeight())
        return true;
    CImageDoc* doc = view->GetImageDoc();
    // A partly selected pixel counts as inside; only a mask value of 0 is out.
    return doc && doc->HasSelection() && doc->GetSelection()->GetValueAt(x, y) == 0;
}

void transform_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    s->button_down = 1;
    if (!view->PrepareActiveLayerForTool())
        return;
    // Taken when the tool belongs to another view or to none, and on each press of a
    // non-interactive tool, which binds afresh every time. An interactive tool already bound here
    // goes straight to the handle.
    if (view != tool->view || !s->interactive) {
        int x = 0, y = 0;
        view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
        if (binds_only(view, x, y)) {
            transform_tool_bind(tool, view);
            return;
        }
        if (layer_has_mask(view->GetActiveImage())) {
            // A masked layer is refused before anything is bound: no handle is chosen and the
            // mouse is not captured.
            tool->state = TOOL_INACTIVE;
            return;
        }
        if (tool->state == TOOL_ACTIVE && tool->view)
            transform_tool_halt(tool, tool->view);
        transform_tool_bind(tool, view);
    }
    draw_core_start(s->core, view->OverlayWindow(), tool);
    s->active_handle = handle_at(tool, event->x, event->y);
    // Kept as fractions of a canvas pixel, so a drag at high zoom does not move in whole-pixel
    // steps. The last position starts equal to it, which makes the first motion's step count from
    // the press.
    view->ClientToImageDouble(event->x, event->y, &s->start_x, &s->start_y, nullptr);
    s->last_x = s->start_x;
    s->last_y = s->start_y;
    view->CaptureMouse();
    tool->state = TOOL_ACTIVE;
}

void transform_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    // Button and handle are both needed: a release leaves the handle set, while a halt clears the
    // handle but not the button.
    if (!s->button_down || s->active_handle == HANDLE_NONE || !s->interactive)
        return;
    // The marks come off before update changes the box and go back on after it. The callbacks work
    // in turn, so pause and resume have to stay paired.
    draw_core_pause(s->core, tool);
    view->ClientToImageDouble(event->x, event->y, &s->current_x, &s->current_y, nullptr);
    s->key_state = event->state;
    s->key_alt = event->alt;
    s->update(tool, view, PHASE_MOTION);
    // Advanced only after update, which thus sees the previous point in last and the new one in
    // current.
    s->last_x = s->current_x;
    s->last_y = s->current_y;
    draw_core_resume(s->core, tool);
}

void transform_tool_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    s->button_down = 0;
    // No handle means the tool has been halted or that no handle was picked, so there is no drag
    // to finish.
    if (s->interactive && s->active_handle == HANDLE_NONE)
        return;
    view->ReleaseMouse();
    // Shift held at the release applies the transform at once.
    if (event->state & TOOL_STATE_SHIFT)
        transform_tool_commit(tool, view);
    if (!s->interactive)
        tool->state = TOOL_INACTIVE;
}

void transform_tool_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView* view)
{
    if (layer_has_mask(view->GetActiveImage()))
        view->SetRefusalCursor();
    else
        view->SetToolCursor();
}

void transform_tool_control(ToolRecord* tool, int action, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    switch (action) {
    case TOOL_ACTION_PAUSE:
        draw_core_pause(s->core, tool);
        break;
    case TOOL_ACTION_RESUME:
        // The box and matrix are brought up to date before the overlay returns, as the layer may
        // have changed during the pause.
        transform_tool_recalc(tool, view);
        draw_core_resume(s->core, tool);
        break;
    case TOOL_ACTION_HALT:
        transform_tool_halt(tool, view);
        break;
    default:
        break;
    }
}

// The selected part of the layer as a separate image at its canvas place; `floating` says
// whether the result becomes a floating layer.
CDibImage* transform_cut_selection(CImageDoc* doc, CDibImage* image, int* x, int* y,
                                   BOOL* floating)
{
    // An image owned by a channel is copied without keeping alpha when the selection is empty.
    const BOOL keepAlpha = image->GetOwnerChannel() ? FALSE : TRUE;
    if (doc->IsSelectionEmpty()) {
        *floating = FALSE;
        return doc->CopySelectionFromImage(image, FALSE, keepAlpha, x, y, TRUE);
    }
    CDibImage* cut = doc->CopySelectionFromImage(image, TRUE, TRUE, x, y, TRUE);
    // Must follow the copy, which reads the selection. The mask is cleared because the selected
    // part now lives in the separate image.
    doc->GetSelection()->Clear(TRUE);
    *floating = cut ? TRUE : FALSE;
    return cut;
}

// The selection mask takes the result's pixels; its old mask goes into the undo step.
void replace_selection_mask(CImageDoc* doc, CChannel* channel, CDibImage* result, UINT nameId)
{
    CDibImage* old = channel->GetImage();
    auto* copy = new CDibImage;
    if (!old->CopyRect(copy)) {
        delete copy;
        delete result;
        return;
    }
    copy->SetDocument(old->GetDocument());
    copy->SetOwnerKind(old->GetOwnerKind());
    copy->SetOwnerChannel(channel);
    copy->SetVisible(old->IsVisible());
    int ox = 0, oy = 0;
    old->GetOffset(ox, oy);
    copy->SetOffset(ox, oy);
    // The undo step receives the old image object itself, so the channel has to be given a
    // different one. That is why a copy is made first and the new pixels go into the copy.
    doc->RecordChannelImageUndo(new ChannelImageUndo{channel, old}, nameId);
    channel->SetImage(copy);
    transform_replace_pixels(copy, FALSE, 0, result);
    // The mask's bounds and outline belong to the old pixels and have to be worked out again.
    channel->InvalidateBounds();
    channel->InvalidateBoundary();
}

// Applies the current matrix as one undo step and then binds the tool again. It checks the target
// first, so that a refusal shows a message and halts the tool without opening an undo group.
void transform_tool_apply(ToolRecord* tool, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    const TransformToolOptions& options = *transform_tool_options;
    CImageDoc* doc = view->GetImageDoc();
    int target = options.target;
    // The global selection mode overrides the stored option in both directions: the layer becomes
    // the selection while it is on, and the selection becomes the layer while it is off.
    if (g_transformSelectionMode && target == TRANSFORM_TARGET_LAYER)
        target = TRANSFORM_TARGET_SELECTION;
    else if (!g_transformSelectionMode && target == TRANSFORM_TARGET_SELECTION)
        target = TRANSFORM_TARGET_LAYER;

    CWaitCursor wait;
    ProgressOrWork(nullptr);
    draw_core_pause(s->core, tool);
    const char* message = nullptr;
    CChannel* channel = nullptr;
    CDibImage* targetImage = nullptr;
    if (target == TRANSFORM_TARGET_SELECTION) {
        if (!doc || !doc->HasSelection())
            message = kNoSelectionToTransform;
        else
            channel = doc->GetSelection();
    } else if (target == TRANSFORM_TARGET_PATH) {
        // The path target has no transform here and ends with this message.
        message = kNoPathToTransform;
    } else if (!tool->image || !doc) {
        message = kNoLayerToTransform;
    } else {
        targetImage = tool->image;
    }
    if (message) {
        AfxMessageBox(message, MB_OK);
        transform_tool_halt(tool, view);
        return;
    }

    // Past the refusal above doc is not null, since each branch that left message empty has tested
    // it.
    const UINT nameId = transform_undo_name(tool->type);
    // Stays 1 until the undo group is closed. A return added in between would leave both keep and
    // the group open.
    tool->keep = 1;
    doc->BeginUndoGroup(nameId);
    CDibImage* pixels = nullptr;
    int px = 0, py = 0;
    BOOL floating = FALSE;
    bool ownsPixels = false;
    if (channel) {
        // The mask's pixels are borrowed from the channel and must not be deleted, unlike the
        // cut-out part below, which ownsPixels marks.
        targetImage = pixels = channel->GetImage();
        pixels->GetOffset(px, py);
    } else if (doc->HasSelection()) {
        pixels = transform_cut_selection(doc, targetImage, &px, &py, &floating);
        ownsPixels = true;
    }

    const int interpolation = g_appSettings.interpolation;
    if (pixels) {
        // A selection mask keeps its bounds whatever the option says; the option applies to layer
        // pixels only.
        const int bounds = channel ? BOUNDS_KEEP : options.bounds_mode;
        int x = 0, y = 0;
        // Null when the transform fails. The separate pixels are deleted after a success too,
        // because the result is another image; a borrowed mask is then simply left as it was.
        CDibImage* result =
            transform_image(targetImage, pixels, px, py, &s->transform, options.direction,
                            interpolation, kSupersampleDepth, bounds, tool->type, &x, &y);
        // Pixels cut out of the layer go back as they were when they cannot be transformed
        // (a size of 0 typed on the scale page gives no matrix): nothing is lost.
        if (!result && floating)
            transform_paste_result(targetImage, pixels, px, py, TRUE, nameId);
        else if (ownsPixels)
            delete pixels;
        if (result && channel)
            replace_selection_mask(doc, channel, result, nameId);
        else if (result)
            transform_paste_result(targetImage, result, x, y, floating, nameId);
    } else if (targetImage->GetOwnerChannel()) {
        // With no separate pixels the whole target is transformed, by one routine for an image
        // owned by a channel and another for a layer's image.
        transform_image_in_place(targetImage, &s->transform, options.direction, interpolation,
                                 kSupersampleDepth, options.bounds_mode, tool->type, nameId);
    } else {
        transform_layer_image(targetImage, &s->transform, options.direction, interpolation,
                              kSupersampleDepth, options.bounds_mode, tool->type, nameId);
    }
    // Changing the selection mask does not make the canvas fit, even with the option on.
    if (!channel && options.fit_canvas)
        view->PostCommand(ID_IMAGE_FIT_CANVAS_TO_LAYERS);

    s->update(tool, view, PHASE_INIT);
    // Measures the box again from the changed pixels, while the tool still holds its view and
    // image.
    transform_tool_recalc(tool, view);
    doc->EndUndoGroup(nameId);
    tool->keep = 0;
    doc->RefreshViews(FALSE);
    // Halting clears the tool's own view and image, so the bind below uses the view parameter and
    // asks it again for the active image, which the paste may have changed.
    transform_tool_halt(tool, view);
    if (s->interactive)
        transform_tool_bind(tool, view);
    else
        tool->state = TOOL_INACTIVE;
}

} // namespace

TransformToolOptions* transform_options_new()
{
    auto* options = new TransformToolOptions;
    tool_options_init(&options->header, "Transform Tool", transform_options_reset);
    return transform_options_load(options);
}

TransformToolOptions* transform_options_load(TransformToolOptions* o)
{
    // The stored number indexes kModeTypes: 2 chooses the skew tool and its section. A number
    // outside 0 to 5 leaves the type as it was.
    const int mode = GetProfileInt(kDefault, "transform", 0);
    if (mode >= 0 && mode < 6)
        o->type = o->type_default = kModeTypes[mode];
    o->target = o->target_default = TRANSFORM_TARGET_LAYER;
    o->smoothing = o->smoothing_default = 1;
    o->show_paths = o->show_paths_default = 1;
    o->preview = o->preview_default = 0;
    o->bounds_mode = o->bounds_mode_default = BOUNDS_ENCLOSE;
    o->direction = o->direction_default = TRANSFORM_FORWARD;
    // Stands for types without a section; for the others the profile's value replaces it below.
    o->show_grid = o->show_grid_default = 1;
    o->grid_size = o->grid_size_default = 2;
    const char* section = section_of(o->type);
    if (!section)
        return o;
    read_byte(&o->fit_canvas, &o->fit_canvas_default, section, "canvas", 1);
    read_byte(&o->show_grid, &o->show_grid_default, section, "grid", 1);
    switch (o->type) {
    case TOOL_TYPE_ROTATE:
    case TOOL_TYPE_SCALE:
    case TOOL_TYPE_SKEW:
        read_byte(&o->preview, &o->preview_default, section, "preview", 0);
        break;
    case TOOL_TYPE_PERSPECTIVE:
    case TOOL_TYPE_STRAIGHTEN:
        // These two work the other way round from the rest, with the matrix inverted for the
        // pixels, and they are the ones whose grid follows grid_size, hence a real spacing.
        o->direction = o->direction_default = TRANSFORM_INVERSE;
        o->grid_size = o->grid_size_default = 32;
        break;
    default:
        break;
    }
    return o;
}

UINT transform_undo_name(int toolType)
{
    switch (toolType) {
    case TOOL_TYPE_STRAIGHTEN:
        return IDS_UNDO_STRAIGHTEN;
    case TOOL_TYPE_ROTATE:
        return IDS_UNDO_ROTATE;
    case TOOL_TYPE_SCALE:
        return IDS_UNDO_SCALE;
    case TOOL_TYPE_CONTENT_SCALE:
        return IDS_UNDO_CONTENT_SCALE;
    case TOOL_TYPE_SKEW:
        return IDS_UNDO_SKEW;
    case TOOL_TYPE_PERSPECTIVE:
        return IDS_UNDO_PERSPECTIVE_CORRECTION;
    default:
        return IDS_UNDO_TRANSFORM;
    }
}

// Reloading on each call lets a changed profile setting choose another tool. Content scaling
// shares the scale tool and perspective shares the skew tool. Null for an unknown type, which
// callers have to expect.
ToolRecord* transform_tool_create()
{
    if (transform_tool_options)
        transform_options_load(transform_tool_options);
    else
        transform_tool_options = transform_options_new();
    switch (transform_tool_options->type) {
    case TOOL_TYPE_STRAIGHTEN:
        return straighten_tool_new();
    case TOOL_TYPE_ROTATE:
        return rotate_tool_new();
    case TOOL_TYPE_SCALE:
    case TOOL_TYPE_CONTENT_SCALE:
        return scale_tool_new();
    case TOOL_TYPE_SKEW:
    case TOOL_TYPE_PERSPECTIVE:
        return skew_tool_new();
    default:
        return nullptr;
    }
}

// The type is checked first because transform_tool_free takes private_data for a
// TransformToolState without being able to verify it.
void transform_tool_destroy(ToolRecord* tool)
{
    if (is_transform_type(tool->type))
        transform_tool_free(tool);
}

void transform_tool_init_entry(ToolView*)
{
    if (transform_tool_options)
        transform_options_load(transform_tool_options);
}

// Makes the part common to these tools. It does not assign the state's update callback, which
// bind, recalc, motion and apply call without a test, so the concrete tool must provide it before
// the first bind.
ToolRecord* transform_tool_new(int toolType, BOOL interactive, BOOL preview)
{
    ToolRecord* tool = tool_new(toolType);
    auto* state = new TransformToolState;
    state->interactive = interactive ? 1 : 0;
    state->image_preview = preview;
    DrawCoreCallback draw = nullptr;
    // A non-interactive tool gets no callback and so has no outline or preview.
    if (interactive)
        draw = preview ? transform_tool_draw_preview_frame : transform_tool_draw_outline;
    state->core = draw_core_new(draw);
    tool->private_data = state;
    tool->flag = 1;
    tool->keep = 0;
    tool->button_press = transform_tool_button_press;
    tool->button_release = transform_tool_button_release;
    tool->motion = transform_tool_motion;
    tool->cursor_update = transform_tool_cursor_update;
    tool->control = transform_tool_control;
    return tool;
}

void transform_tool_free(ToolRecord* tool)
{
    TransformToolState* state = transform_tool_state(tool);
    if (!state)
        return;
    // The overlay must come off while the core and the state still exist.
    if (tool->state == TOOL_ACTIVE)
        draw_core_stop(state->core, tool);
    draw_core_free(state->core);
    // The page must not keep a tool that is gone, nor its view.
    if (transform_page_link)
        transform_page_link->LinkTool(nullptr, nullptr);
    transform_page_link = nullptr;
    transform_tool_bound = FALSE;
    // Releases the command lock too, so that a tool going away does not leave commands blocked.
    SetCommandLock(FALSE);
    free_grid(state);
    delete state;
    // Makes a second call return at the test above.
    tool->private_data = nullptr;
}

// An unchecked cast: valid only for the types is_transform_type accepts, and null once the tool
// has been freed.
TransformToolState* transform_tool_state(ToolRecord* tool)
{
    return static_cast<TransformToolState*>(tool->private_data);
}

void transform_tool_start(ToolRecord* tool, ToolView* view)
{
    // A masked layer is left to the first press, which refuses it.
    if (tool && view && is_transform_type(tool->type) && transform_tool_state(tool) &&
        !layer_has_mask(view->GetActiveImage()))
        transform_tool_bind(tool, view);
}

// Ties the tool to the view's active image and makes it active. The box is measured before update
// runs its initial phase, as that phase works on the new box.
void transform_tool_bind(ToolRecord* tool, ToolView* view)
{
    TransformToolState* s = transform_tool_state(tool);
    // The overlay still on shows the old box: it comes off before the box changes.
    draw_core_stop(s->core, tool);
    tool->view = view;
    tool->image = view->GetActiveImage();
    tool->state = TOOL_ACTIVE;
    transform_tool_bounds(tool);
    s->update(tool, view, PHASE_INIT);
    // Only the first bind resets the page, before recalc runs update again; later ones, such as
    // the one after a commit, keep what it shows.
    if (transform_page_link && !transform_tool_bound)
        transform_page_link->ResetFields();
    transform_tool_recalc(tool, view);
    transform_tool_bound = TRUE;
    if (s->interactive)
        draw_core_start(s->core, view->OverlayWindow(), tool);
}

// Sets the box in canvas pixels, its centre and grid, and records the image they were made for.
// With neither an image nor a selection to measure, the old box stays.
void transform_tool_bounds(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    CImageDoc* doc = tool->view ? tool->view->GetImageDoc() : nullptr;
    const int target = transform_tool_options ? transform_tool_options->target : 0;
    if (target == TRANSFORM_TARGET_LAYER) {
        if (CDibImage* image = tool->image) {
            int left = 0, top = 0, right = 0, bottom = 0, ox = 0, oy = 0;
            image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
            image->GetOffset(ox, oy);
            // The bounds come relative to the image and are shifted by its offset: a left of 10 in
            // a layer at 5 gives 15. The selection's own bounds below are used as they come.
            s->x1 = left + ox;
            s->y1 = top + oy;
            s->x2 = right + ox;
            s->y2 = bottom + oy;
        }
    } else if (doc && doc->GetSelection()) {
        doc->GetSelection()->GetBounds(&s->x1, &s->y1, &s->x2, &s->y2);
    }
    // Divided as a double to keep half pixels: 10 and 21 give 15.5.
    s->cx = (s->x1 + s->x2) / 2.0;
    s->cy = (s->y1 + s->y2) / 2.0;
    grid_recalc(tool);
    note_framed_image(s, tool->image);
}

void transform_tool_recalc(ToolRecord* tool, ToolView* view)
{
    transform_tool_bounds(tool);
    transform_tool_state(tool)->update(tool, view, PHASE_RECALC);
}

// Maps corners, centre and grid through the current matrix. It must run after each change of the
// matrix or box, since drawing and hit-testing read these mapped values.
void transform_tool_transform_box(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    const Matrix3* m = &s->transform;
    matrix3_transform_point(m, s->x1, s->y1, &s->tx1, &s->ty1);
    matrix3_transform_point(m, s->x2, s->y1, &s->tx2, &s->ty2);
    matrix3_transform_point(m, s->x1, s->y2, &s->tx3, &s->ty3);
    matrix3_transform_point(m, s->x2, s->y2, &s->tx4, &s->ty4);
    if (turns_about_centre(tool->type))
        matrix3_transform_point(m, s->cx, s->cy, &s->tcx, &s->tcy);
    if (!s->grid_points)
        return;
    // Two end points to a line and two doubles to a point, which matches the four doubles a line
    // that grid_setup allocates.
    const int points = (s->grid_columns + s->grid_rows) * 2;
    for (int i = 0; i < points; ++i)
        matrix3_transform_point(m, s->grid_points[2 * i], s->grid_points[2 * i + 1],
                                &s->transformed_grid_points[2 * i],
                                &s->transformed_grid_points[2 * i + 1]);
}

void transform_tool_commit(ToolRecord* tool, ToolView* view)
{
    transform_tool_apply(tool, view);
}

// Ends a drag and removes the overlay, but keeps the state and the draw core, so the tool can be
// bound again. Clearing the handle makes further motion events do nothing.
void transform_tool_halt(ToolRecord* tool, ToolView*)
{
    TransformToolState* s = transform_tool_state(tool);
    s->active_handle = HANDLE_NONE;
    draw_core_stop(s->core, tool);
    tool->state = TOOL_INACTIVE;
    tool->view = nullptr;
    tool->image = nullptr;
}

// The matrix in progress is not applied. On a masked layer the start refuses, and the tool is left
// inactive without a view.
void transform_tool_restart(ToolRecord* tool, ToolView* view)
{
    transform_tool_halt(tool, view);
    transform_tool_start(tool, view);
}

void transform_tool_follow(ToolRecord* tool, ToolView* view)
{
    TransformToolState* s = tool && view && is_transform_type(tool->type)
                                ? transform_tool_state(tool)
                                : nullptr;
    // Leaves a drag, a paused tool and locked commands alone, because a restart would throw away
    // the work in progress.
    if (!s || !s->interactive || s->button_down || tool->paused > 0 || IsCommandLocked())
        return;
    CDibImage* image = view->GetActiveImage();
    // Nothing to do while the same image has the same place and size. A tool without a view is
    // included, so one that was refused is not restarted on each call.
    if (!image || ((tool->view == view || !tool->view) && framed_as_now(s, image)))
        return;
    transform_tool_restart(tool, view);
    // Nothing is pending on the new frame, whatever the page made of its centre.
    if (transform_page_link)
        transform_page_link->SetApplyDisabled(TRUE);
    // A layer the tool refuses (one with a mask) is not tried again until it changes.
    note_framed_image(s, image);
}

// FALSE when the tool is not bound to this view, so that the caller knows nothing was cancelled.
BOOL transform_tool_cancel(ToolRecord* tool, ToolView* view)
{
    if (!tool || !view || !is_transform_type(tool->type) || tool->view != view)
        return FALSE;
    transform_tool_restart(tool, view);
    if (transform_page_link)
        transform_page_link->SetApplyDisabled(TRUE);
    return TRUE;
}

// The old marks come off before the callback is exchanged. The overlay is not started again here;
// that is left to the next bind, press or resume.
void transform_tool_set_image_preview(ToolRecord* tool, BOOL on)
{
    TransformToolState* s = transform_tool_state(tool);
    draw_core_stop(s->core, tool);
    s->image_preview = on;
    s->core->draw = on ? transform_tool_draw_preview_frame : transform_tool_draw_outline;
}

// Draws from the client positions last stored by update_handle_positions, which has to run first.
// dx and dy are the client position of the canvas's origin and are subtracted from every point.
void transform_tool_draw_cairo(ToolRecord* tool, CairoGraphicsWin32* canvas, int dx, int dy)
{
    TransformToolState* s = transform_tool_state(tool);
    cairo_t* cr = canvas->context;
    if (!cr)
        return;
    const auto move = [cr, dx, dy](double x, double y) { cairo_move_to(cr, x - dx, y - dy); };
    const auto line = [cr, dx, dy](double x, double y) { cairo_line_to(cr, x - dx, y - dy); };
    move(s->sx1, s->sy1);
    line(s->sx2, s->sy2);
    // Corner 4 comes before 3 because the corners are numbered row by row; in plain number order
    // the outline would cross itself.
    line(s->sx4, s->sy4);
    line(s->sx3, s->sy3);
    line(s->sx1, s->sy1);
    if (shows_grid(s) && tool->view) {
        const double* p = s->transformed_grid_points;
        for (int i = 0; i < s->grid_columns + s->grid_rows; ++i, p += 4) {
            int ax, ay, bx, by;
            tool->view->ImageToClient(p[0], p[1], &ax, &ay, nullptr);
            tool->view->ImageToClient(p[2], p[3], &bx, &by, nullptr);
            move(ax, ay);
            line(bx, by);
        }
    }
    if (turns_about_centre(tool->type)) {
        // cairo joins the current point to the start of an arc. Moving to the centre first makes
        // that a short radius instead of a line from the last one drawn.
        move(s->scx, s->scy);
        cairo_arc_negative(cr, s->scx - dx, s->scy - dy, 4, 0, -2 * M_PI);
    } else {
        const int hx[] = {s->sx1, s->sx2, s->sx3, s->sx4};
        const int hy[] = {s->sy1, s->sy2, s->sy3, s->sy4};
        // Squares of 8 pixels centred on the corners: a corner at 100 on a canvas whose origin is
        // at 20 spans 76 to 84.
        for (int i = 0; i < 4; ++i)
            cairo_rectangle(cr, hx[i] - 4 - dx, hy[i] - 4 - dy, 8, 8);
    }
    transform_stroke_twice(canvas);
}

// Strokes the path already on the canvas and uses it up. Without a device context it draws a wide
// dark line under a thin light one, so that the outline shows on both bright and dark pixels.
void transform_stroke_twice(CairoGraphicsWin32* canvas)
{
    cairo_t* cr = canvas->context;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (canvas->dc) {
        // On the overlay the ink inverts whatever the colour: one stroke shows it.
        canvas_set_line_width(canvas, 1);
        canvas_stroke(canvas);
        return;
    }
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    // Keeps the path for the second stroke; a plain stroke would clear it and the white line would
    // not appear.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
}
