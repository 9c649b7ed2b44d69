/*
 * Keeps one curves session in g_curvesTool, from curves_tool_init to curves_tool_dialog_destroyed,
 * and edits and draws its curve. Presses and drags in the graph change the point slots of the
 * current channel, recalculate the curve and then ask the dialog to repaint through curves_update.
 * Clicks in the image arrive through the tool record's callbacks, which find the session in the
 * global and turn client coordinates into image coordinates. The render functions only read the
 * state, so points and curve must be up to date before a repaint.
 */
#include "adjust/curves_tool.h"


#include <algorithm>
#include <cstdlib>

#include "adjust/adjustment_dialog.h"
#include "adjust/histogram_widget.h"
#include "adjust/image_map.h"
#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/pixel_region.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

CurvesDialogMaker g_curvesDialogMaker = nullptr;
CurvesState* g_curvesTool = nullptr;

namespace {

// The reach is inclusive: with a point at 108, a press at 100 takes it and a press at 99 does not.
constexpr int kSnapDistance = 8;
// The y-range bar and the lower half of the x-range bar are left out, because moving a point
// changes neither of them.
constexpr int kGraphRedraw = CURVES_UPDATE_GRAPH | CURVES_UPDATE_XRANGE_TOP | CURVES_UPDATE_DRAW;
constexpr int kRangeBarLength = 256, kRangeBarWidth = 16;

void halt(CurvesState* state)
{
    if (state && state->dialog)
        state->dialog->CancelDialog();
}

// The used slot nearest to x (the lowest on a tie) when within reach, else slot (x + 8) / 16.
int closest_slot(const CurvesState* state, int x)
{
    const CurvePoint* slots = state->points[state->channel];
    int best = -1;
    int distance = 0;
    for (int i = 0; i < kCurvesSlots; ++i)
        if (slots[i].x != -1 && (best < 0 || std::abs(slots[i].x - x) < distance)) {
            best = i;
            distance = std::abs(slots[i].x - x);
        }
    // For x = 100 with points only at 0 and 255 the nearest is 100 away, so the result is (100 +
    // 8) / 16 = slot 6. Levels 0 to 255 map to slots 0 to 16.
    return best < 0 || distance > kSnapDistance ? (x + 8) / 16 : best;
}

int graph_level(int p)
{
    // Takes off the 2-pixel border and holds a pointer outside the levels at the nearer end: 0
    // gives level 0, 102 gives 100 and 259 gives 255.
    return std::clamp(p - 2, 0, 255);
}

uint32_t rgb(int r, int g, int b)
{
    // Each part must lie within 0..255, since a larger one would spill into its neighbour's bits.
    // The top byte makes the pixel opaque.
    return 0xFF000000 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// The colour of level v in channel c: grey for value and alpha, else that primary alone.
uint32_t channel_colour(int c, int v)
{
    switch (c) {
    case 1:
        return rgb(v, 0, 0);
    case 2:
        return rgb(0, v, 0);
    case 3:
        return rgb(0, 0, v);
    default:
        return rgb(v, v, v);
    }
}

void put(uint32_t* pixels, int stride, int size, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < size && y < size)
        pixels[y * stride + x] = colour;
}

void line(uint32_t* pixels, int stride, int x1, int y1, int x2, int y2, uint32_t colour)
{
    // One pixel for each step along the longer axis leaves no gaps. Equal ends give 0 steps and a
    // single pixel, and the tests on steps then avoid a division by zero.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i)
        put(pixels, stride, kCurvesGraphSize, x1 + (steps ? (x2 - x1) * i / steps : 0),
            y1 + (steps ? (y2 - y1) * i / steps : 0), colour);
}

} // namespace

ToolRecord* curves_tool_new()
{
    ToolRecord* tool = tool_new(TOOL_TYPE_CURVES);
    tool->button_press = curves_button_press;
    tool->button_release = curves_button_release;
    tool->motion = curves_motion;
    tool->control = curves_tool_control;
    return tool;
}

void curves_tool_destroy(ToolRecord*)
{
    // Another tool ends the dialog as its Cancel does, so no hidden dialog keeps the lock.
    halt(g_curvesTool);
}

void curves_tool_control(ToolRecord*, int action, ToolView*)
{
    if (action == TOOL_ACTION_HALT)
        halt(g_curvesTool);
}

void curves_tool_init(ToolView* view)
{
    // Starting again while a session is open changes nothing, so its points and image map are
    // kept.
    if (g_curvesTool || !view || !view->GetActiveImage())
        return;
    CurvesState* state = curves_state_new();
    g_curvesTool = state;
    state->view = view;
    state->image = view->GetActiveImage();
    state->image_map = image_map_new(view, view->GetImageDoc(), state->image, IDS_UNDO_CURVE);
    state->histogram = histogram_new();
    PixelRegion whole;
    pixel_region_attach_image(&whole, state->image, 0, 0, state->image->GetWidth(),
                              state->image->GetHeight(), false);
    histogram_calculate(state->histogram, &whole, nullptr);
    // The curve is calculated before the dialog is made and refreshed, because drawing reads
    // state->curve.
    curves_calculate_curve(state);
    if (g_curvesDialogMaker)
        state->dialog = g_curvesDialogMaker(state);
    // The channel last stored in the profile is selected, or 0, the value channel, when none is
    // stored.
    if (state->dialog)
        state->dialog->FillChannels(state->image->HasAlpha(),
                                    GetProfileInt("curves", "channel", 0));
    curves_update(state, CURVES_UPDATE_ALL);
}

void curves_tool_dialog_destroyed(CurvesState* state)
{
    if (!state)
        return;
    if (g_curvesTool == state)
        g_curvesTool = nullptr;
    // The view is copied out because the state is already freed when adjustment_tool_end needs it.
    ToolView* view = state->view;
    state->dialog = nullptr;
    curves_state_free(state);
    adjustment_tool_end(view);
}

void curves_update(CurvesState* state, int flags)
{
    if (state->dialog)
        state->dialog->Refresh(flags);
}

void curves_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CurvesState* state = g_curvesTool;
    if (!state)
        return;
    CImageDoc* document = view->GetImageDoc();
    CDibImage* active = document ? document->GetActiveImage() : nullptr;
    // When another image has become active, the old image map is aborted before a new one is made
    // for that image. The points stay, so the same curve carries over.
    if (active && active != state->image) {
        image_map_abort(state->image_map);
        state->image = active;
        state->image_map = image_map_new(view, document, active, IDS_UNDO_CURVE);
        curves_calculate_curve(state);
    }
    // Motion and release do nothing until a press has set this.
    tool->state = TOOL_ACTIVE;
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, state->image);
    curves_color_update(state, x, y);
    curves_update(state, kGraphRedraw);
}

void curves_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CurvesState* state = g_curvesTool;
    if (!state || tool->state != TOOL_ACTIVE)
        return;
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, view->GetActiveImage());
    curves_color_update(state, x, y);
    curves_update(state, kGraphRedraw);
}

void curves_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CurvesState* state = g_curvesTool;
    if (!state || tool->state != TOOL_ACTIVE)
        return;
    int x = 0, y = 0;
    view->ClientToImageInt(event->x, event->y, &x, &y, view->GetActiveImage());
    // The modifier keys go along here, as they decide whether the release pins the picked pixel as
    // a point.
    curves_pick_release(state, x, y, event->state);
    curves_update(state, kGraphRedraw);
}

void curves_graph_press(CurvesState* state, int px, int py)
{
    const int x = graph_level(px), y = graph_level(py);
    const int slot = closest_slot(state, x);
    const CurvePoint* slots = state->points[state->channel];
    // The neighbours are the nearest used slots on either side. Where there is none, -1 and 256
    // stand in, so that the strict comparisons in curves_graph_motion still allow levels 0 and
    // 255.
    state->leftmost = -1;
    for (int i = slot - 1; i >= 0; --i)
        if (slots[i].x != -1) {
            state->leftmost = slots[i].x;
            break;
        }
    state->rightmost = 256;
    for (int i = slot + 1; i < kCurvesSlots; ++i)
        if (slots[i].x != -1) {
            state->rightmost = slots[i].x;
            break;
        }
    state->grab_point = slot;
    // Rows count downwards while output levels count upwards, hence 255 - y. A press at pixel
    // (102, 52) is level x = 100 and y = 50, and stores the point (100, 205).
    state->points[state->channel][slot] = {x, 255 - y};
    curves_calculate_curve(state);
    curves_update(state, kGraphRedraw);
}

void curves_graph_motion(CurvesState* state, int px, int py)
{
    const int x = graph_level(px), y = graph_level(py);
    CurvePoint* slots = state->points[state->channel];
    // The dragged point is taken out first and put back below only if x allows it. grab_point
    // survives while the point is out, so the point returns once the pointer is back between the
    // neighbours.
    if (state->grab_point >= 0)
        slots[state->grab_point] = {-1, -1};
    if (state->leftmost < x && x < state->rightmost) {
        // The point moves to the slot that matches its new x, if that is free, which keeps the
        // slots in order of x. With a neighbour at 96 in slot 6, dragging to x = 90 also gives
        // slot 6, so the point keeps the slot it had.
        const int slot = (x + 8) / 16;
        if (slots[slot].x == -1)
            state->grab_point = slot;
        if (state->grab_point >= 0)
            slots[state->grab_point] = {x, 255 - y};
    }
    curves_calculate_curve(state);
    curves_update(state, kGraphRedraw);
}

BOOL curves_graph_release(CurvesState* state, BOOL inside)
{
    if (!inside)
        return FALSE;
    state->grab_point = -1;
    return TRUE;
}

void curves_render_graph(const CurvesState* state, uint32_t* pixels, int stride,
                         const CurvesColours& colours)
{
    // Everything is painted back to front, later parts covering earlier ones. The buffer needs 260
    // rows and a stride of at least 260.
    for (int y = 0; y < kCurvesGraphSize; ++y)
        std::fill_n(pixels + y * stride, kCurvesGraphSize, colours.face);
    const int c = state->channel;
    // The histogram behind everything, in the 256 x 256 levels area.
    histogram_widget_draw_bitmap(pixels + 2 * stride + 2, stride, 256, 256, state->histogram, c,
                                 1, colours.face);
    // Five lines each way, at 2, 66, 130, 194 and 258, cut the levels into quarters.
    for (int i = 0; i <= 4; ++i) {
        const int at = 2 + 64 * i;
        for (int t = 2; t <= 258; t += 2) { // dotted
            put(pixels, stride, kCurvesGraphSize, at, t, colours.shadow);
            put(pixels, stride, kCurvesGraphSize, t, at, colours.shadow);
        }
    }
    const BYTE* curve = state->curve[c];
    // Level i lies in column i + 2 and output v on row 257 - v, so 0 is at row 257 and 255 at row
    // 2. The loop ends at 254 because each piece reaches to level i + 1.
    for (int i = 0; i < 255; ++i)
        line(pixels, stride, i + 2, 257 - curve[i], i + 3, 257 - curve[i + 1],
             colours.dark_shadow);
    for (const CurvePoint& p : state->points[c]) {
        if (p.x == -1)
            continue;
        // A filled dot in the box (x, 255 - y)-(x + 4, 259 - y).
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                if ((dx == 0 || dx == 3) && (dy == 0 || dy == 3))
                    continue;
                else
                    put(pixels, stride, kCurvesGraphSize, p.x + dx, 255 - p.y + dy, rgb(0, 0, 0));
    }
    // A picked value of 0 counts as none and draws no line.
    if (const int v = state->picked_value[c]; v != 0)
        line(pixels, stride, v + 2, 2, v + 2, 258, rgb(0, 0, 0));
}

void curves_render_xrange(const CurvesState* state, uint32_t* pixels, int stride)
{
    const int c = state->channel;
    for (int x = 0; x < kRangeBarLength; ++x) {
        uint32_t top = 0;
        // For red, green and blue the upper half shows the three curves together, whichever of
        // them is being edited; value and alpha show their own curve as grey.
        if (c >= 1 && c <= 3)
            top = rgb(state->curve[1][x], state->curve[2][x], state->curve[3][x]);
        else
            top = rgb(state->curve[c][x], state->curve[c][x], state->curve[c][x]);
        for (int y = 0; y < kRangeBarWidth; ++y)
            pixels[y * stride + x] = y < kRangeBarWidth / 2 ? top : rgb(x, x, x);
    }
}

void curves_render_yrange(const CurvesState* state, uint32_t* pixels, int stride)
{
    // Row 0 is level 255, so the bar runs the same way up as the graph.
    for (int r = 0; r < kRangeBarLength; ++r)
        std::fill_n(pixels + r * stride, kRangeBarWidth, channel_colour(state->channel, 255 - r));
}
