/*
 * Turns a mouse drag into one gradient fill. The press stores the start point in image coordinates
 * and starts the overlay line, each motion moves the end point, and the release stops the overlay
 * and passes both points to blend_gradient_fill with the current options. The points and the
 * overlay live in the tool's private data, while the options are one global record. The release
 * reads that record unchecked, so blend_tool_new loads or creates the options before it sets up
 * the callbacks.
 */
#include "tools/blend_tool.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/ImageDoc.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

BlendOptions* blend_options = nullptr;
int blend_opacity = 100;
int blend_paint_mode = 0;

namespace {

constexpr char kSection[] = "blend";

BlendOptions* load_or_create_options()
{
    return refresh_paint_tool_options(blend_options, &blend_options_new, &blend_options_load);
}

BlendToolData* data_of(ToolRecord* tool)
{
    return static_cast<BlendToolData*>(tool->private_data);
}

void blend_tool_draw(ToolRecord* tool)
{
    BlendToolData* data = data_of(tool);
    if (!tool->view || !data->core->dc)
        return;
    CDibImage* image = tool->view->GetActiveImage();
    int x1, y1, x2, y2;
    // The points are kept in image coordinates and converted at each draw, so the line follows the
    // view's current mapping.
    tool->view->ImageToClient(data->start_x, data->start_y, &x1, &y1, image);
    tool->view->ImageToClient(data->end_x, data->end_y, &x2, &y2, image);
    data->core->dc->DrawLine(x1, y1, x2, y2);
}

void blend_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    // Over a text layer the gradient goes onto a new transparent layer above it, so the text
    // stays editable.
    CImageDoc* doc = view->GetImageDoc();
    if (!doc || !doc->PrepareDrawingLayer(TRUE))
        return;
    // Fetched only after PrepareDrawingLayer, which may have added a layer; an image taken earlier
    // could be the text layer.
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return;
    BlendToolData* data = data_of(tool);
    view->ClientToImageInt(event->x, event->y, &data->start_x, &data->start_y, image);
    // The line starts with no length, so a click without motion leaves equal points and the
    // release paints nothing.
    data->end_x = data->start_x;
    data->end_y = data->start_y;
    view->CaptureMouse();
    tool->view = view;
    tool->image = image;
    tool->state = TOOL_ACTIVE;
    draw_core_start(data->core, view->OverlayWindow(), tool);
}

void blend_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    BlendToolData* data = data_of(tool);
    // The end point changes, and is snapped, only between pause and resume, so the resumed overlay
    // finds its final position.
    draw_core_pause(data->core, tool);
    view->ClientToImageInt(event->x, event->y, &data->end_x, &data->end_y,
                           view->GetActiveImage());
    if (event->state & TOOL_STATE_CONTROL)
        blend_snap_line(data->start_x, data->start_y, &data->end_x, &data->end_y);
    draw_core_resume(data->core, tool);
}

void blend_tool_button_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    BlendToolData* data = data_of(tool);
    view->ReleaseMouse();
    draw_core_stop(data->core, tool);
    tool->state = TOOL_INACTIVE;
    if (data->end_x == data->start_x && data->end_y == data->start_y)
        return;
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return;
    const BlendOptions& o = *blend_options;
    blend_gradient_fill(image, view->GetImageDoc(), o.blend_mode, blend_paint_mode, o.shape,
                        blend_opacity, o.offset, o.repeat, o.reverse, o.supersample, o.max_depth,
                        o.threshold, data->start_x, data->start_y, data->end_x, data->end_y, 1,
                        nullptr);
}

void blend_tool_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void blend_tool_control(ToolRecord* tool, int action, ToolView*)
{
    tool_control_draw_core(data_of(tool)->core, tool, action);
}

} // namespace

int blend_shape_of_page_type(int type, int shape)
{
    static const int kShapes[] = {BLEND_SHAPE_LINEAR,
                                  BLEND_SHAPE_BILINEAR,
                                  BLEND_SHAPE_RADIAL,
                                  BLEND_SHAPE_SQUARE,
                                  BLEND_SHAPE_CONICAL_SYMMETRIC,
                                  BLEND_SHAPE_SHAPEBURST_ANGULAR,
                                  BLEND_SHAPE_SHAPEBURST_SPHERICAL};
    // Page types number fewer shapes than the BLEND_SHAPE constants, so the values differ from
    // type 5 on: 5 gives shape 6. Type 7 or -1 gives `shape`.
    return type >= 0 && type < static_cast<int>(std::size(kShapes)) ? kShapes[type] : shape;
}

void blend_options_load(BlendOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &blend_opacity, &blend_paint_mode,
                              false);
    // Value and default are set together, here and below, so a later reset returns to what was
    // loaded. An unknown stored type keeps the current shape.
    options->shape = options->shape_default =
        blend_shape_of_page_type(GetProfileInt(kSection, "gradient type", 0), options->shape);
    // Indices up to 3 are themselves blend modes; a higher one, such as 7, becomes BLEND_CUSTOM,
    // and the gradient is still found through current_gradient_index.
    options->blend_mode = options->blend_mode_default =
        current_gradient_index > BLEND_BLACK_WHITE ? BLEND_CUSTOM : current_gradient_index;
    options->offset = options->offset_default =
        static_cast<unsigned>(GetProfileInt(kSection, "offset", 0));
    // Repeat, depth and threshold are not read from the profile, so each load puts them back to
    // these fixed values.
    options->repeat = options->repeat_default = BLEND_REPEAT_NONE;
    options->supersample = options->supersample_default =
        GetProfileInt(kSection, "supersampling", 0);
    options->max_depth = options->max_depth_default = 3;
    options->threshold = options->threshold_default = 0.2;
    options->reverse = options->reverse_default = GetProfileInt(kSection, "reverse", 0);
}

BlendOptions* blend_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_BLEND, blend_options_reset, &blend_options_load);
}

void blend_options_reset()
{
    if (!blend_options)
        return;
    BlendOptions& o = *blend_options;
    paint_options_reset(&o.paint);
    o.blend_mode = o.blend_mode_default;
    o.shape = o.shape_default;
    o.repeat = o.repeat_default;
    o.reverse = o.reverse_default;
}

void blend_options_free()
{
    free_paint_tool_options(blend_options);
}

ToolRecord* blend_tool_new()
{
    load_or_create_options();
    ToolRecord* tool = tool_new(TOOL_TYPE_BLEND);
    tool->flag = 1;
    auto* data = new BlendToolData;
    data->core = draw_core_new(blend_tool_draw);
    tool->private_data = data;
    tool->button_press = blend_tool_button_press;
    tool->button_release = blend_tool_button_release;
    tool->motion = blend_tool_motion;
    tool->cursor_update = blend_tool_cursor_update;
    tool->control = blend_tool_control;
    return tool;
}

void blend_tool_free(ToolRecord* tool)
{
    BlendToolData* data = data_of(tool);
    if (!data)
        return;
    // A drag may still be in progress; its overlay must stop before the core is freed.
    if (tool->state == TOOL_ACTIVE)
        draw_core_stop(data->core, tool);
    draw_core_free(data->core);
    // The map is global and outlives the fill that built it, so it is released with the tool.
    blend_shapeburst_free();
    delete data;
    // A second call then returns at the null check above.
    tool->private_data = nullptr;
}

void blend_tool_init(ToolView*)
{
    load_or_create_options();
}

void blend_snap_line(int startX, int startY, int* endX, int* endY)
{
    // Tangents times 256 of 7.5, 22.5 and so on to 82.5 degrees, the borders halfway between snap
    // angles. The cosines, also times 256, are those of 0 to 90 degrees in steps of 15.
    static const int kTangents[] = {34, 106, 196, 334, 618, 1944};
    static const int kCosines[] = {256, 247, 222, 181, 128, 66, 0};
    const int dx = *endX - startX, dy = *endY - startY;
    // Already on a snap angle, and the division below needs a nonzero `dy`.
    if (dy == 0)
        return;
    const int radius = static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
    const int frac = std::abs(dx * 256 / dy);
    int i = 0;
    while (i < 6 && kTangents[i] <= frac)
        ++i;
    // The angle is counted from the vertical, so the reversed index gives its sine. A drag of
    // (100, 30) has radius 104 and `frac` 853, which makes `i` 5 and the new end (100, 26).
    int newDx = (kCosines[6 - i] * radius) >> 8;
    int newDy = (kCosines[i] * radius) >> 8;
    // The tables work on magnitudes, so the signs of the drag are put back here. A zero `dx` has
    // picked cosine 0, and negating it changes nothing.
    if (dx <= 0)
        newDx = -newDx;
    if (dy <= 0)
        newDy = -newDy;
    *endX = startX + newDx;
    *endY = startY + newDy;
}
