/*
 * Connects pointer events to the paint core. A press prepares the layer, begins the stroke and
 * paints a dab, a straight line from the last point, or picks a colour instead; motions extend the
 * stroke or go on picking, and the release finishes it. tool->state is the gate: it becomes active
 * once a stroke has begun, and motion and release do nothing without it. Handlers set
 * core->current, let the core interpolate from core->last, and then move last up to current.
 */
#include "tools/paint_core_events.h"

#include <cmath>
#include <cstdlib>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "tools/paint_core.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/tool_color_pick.h"
#include "tools/tool_record.h"
#include "tools/tool_view.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"

namespace {

constexpr int kCrossArm = 7;

PaintCore* CoreOf(ToolRecord* tool)
{
    return static_cast<PaintCore*>(tool->private_data);
}

// Position is not copied, as it needs converting to image coordinates first.
void CopyPen(PaintCore* core, const ToolMouseEvent* event)
{
    core->current.pressure = event->pressure;
    core->current.xtilt = event->xtilt;
    core->current.ytilt = event->ytilt;
    core->state = event->state;
}

void Paint(PaintCore* core, CDibImage* image, int phase)
{
    if (core->paint)
        core->paint(core, image, phase);
}

// Shift rules picking out because it asks for a straight line, where Control snaps the angle
// instead.
bool WantsPicking(const PaintCore* core, int shift, bool ctrlOrAlt)
{
    return core->pick_colors && !shift && ctrlOrAlt;
}

// Whether a dab at canvas point (x, y) could change the active layer: on its image and, with
// a selection, where the selection is on.
bool PaintableAt(const CImageDoc* doc, const CSprite* layer, int x, int y)
{
    const CDibImage* image = layer->GetImage();
    if (!image)
        return false;
    int left, top;
    layer->GetPosition(&left, &top);
    if (x < left || y < top || x >= left + image->GetWidth() || y >= top + image->GetHeight())
        return false;
    // A document without a selection channel has nothing to hold the paint back.
    const CChannel* selection = doc->GetSelection();
    // The null test must come before GetValueAt; partly selected points count as paintable.
    return doc->IsSelectionEmpty() || !selection || selection->GetValueAt(x, y) != 0;
}

void DrawCross(ViewOverlay* dc, int x, int y)
{
    dc->DrawLine(x - kCrossArm, y, x + kCrossArm, y);
    dc->DrawLine(x, y - kCrossArm, x, y + kCrossArm);
}

} // namespace

// Turns the vector to the nearest multiple of 15 degrees and keeps its length, apart from
// truncation. For (100, 90), r is 134 and f is 284, which passes three slopes, so i = 3 and both
// sides become 181 * 134 >> 8 = 94.
POINT paint_core_snap_line(int dx, int dy)
{
    // Already horizontal, and the slope below divides by dy.
    if (dy == 0)
        return {dx, 0};
    // Tangents of 7.5, 22.5 ... 82.5 degrees and sines of 90, 75 ... 0 degrees, times 256.
    static constexpr int kSlope[] = {34, 106, 196, 334, 618, 1944};
    static constexpr int kSine[] = {256, 247, 222, 181, 128, 66, 0};
    const int r = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy));
    const int f = std::abs(dx * 256 / dy);
    // i counts 15 degree steps away from the vertical: 0 is vertical, 6 horizontal.
    int i = 0;
    while (i < 6 && f >= kSlope[i])
        ++i;
    int sx = (kSine[6 - i] * r) >> 8;
    int sy = (kSine[i] * r) >> 8;
    // The tables cover one quadrant, so the signs come from the input.
    if (dx <= 0)
        sx = -sx;
    if (dy <= 0)
        sy = -sy;
    return {sx, sy};
}

// The core belongs to the tool through private_data until paint_core_free deletes it.
ToolRecord* paint_core_new(int type, PaintCallback paint)
{
    ToolRecord* tool = tool_new(type);
    auto* core = new PaintCore();
    core->paint = paint;
    core->draw_core = draw_core_new(paint_core_draw);
    tool->private_data = core;
    tool->button_press = paint_core_button_press;
    tool->button_release = paint_core_button_release;
    tool->motion = paint_core_motion;
    tool->cursor_update = paint_core_cursor_update;
    tool->control = paint_core_control;
    return tool;
}

PaintCore* paint_core_of(ToolRecord* tool)
{
    return CoreOf(tool);
}

// Clearing private_data makes a second call return early. The buffers released here are shared by
// all paint tools, not just this one.
void paint_core_free(ToolRecord* tool)
{
    PaintCore* core = CoreOf(tool);
    if (!core)
        return;
    if (tool->state == TOOL_ACTIVE)
        draw_core_stop(core->draw_core, tool);
    draw_core_free(core->draw_core);
    paint_core_release_buffers();
    delete core;
    tool->private_data = nullptr;
}

void paint_core_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    PaintCore* core = CoreOf(tool);
    // The image is taken after the document has had its say: making a text layer paintable
    // puts a new layer in its place.
    if (!view->PrepareActiveLayerForTool())
        return;
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return;
    double x, y;
    view->ClientToImageDouble(event->x, event->y, &x, &y, image);
    if (!paint_core_begin_stroke(core, view, image, x, y))
        return;
    // Must follow paint_core_begin_stroke, which leaves the pen alone, and precede the tests of
    // core->state below.
    CopyPen(core, event);

    // last is a usable line start just when the previous stroke was in this view, so the
    // comparison must come before tool->view is overwritten.
    const bool line = tool->view == view && (core->state & TOOL_STATE_SHIFT);
    if (line) {
        core->start = core->last;
        if (core->state & TOOL_STATE_CONTROL) {
            // Snapping works on the offset from last, so the line's start stays fixed while its
            // end moves to the snapped angle.
            const POINT snapped =
                paint_core_snap_line(static_cast<int>(core->current.x - core->last.x),
                                     static_cast<int>(core->current.y - core->last.y));
            core->current.x = core->last.x + snapped.x;
            core->current.y = core->last.y + snapped.y;
        }
    } else {
        // Joining all three points keeps the next motion from drawing a line from the previous
        // stroke.
        core->start = core->last = core->current;
    }

    // Set after the last refusal, so an active state means that the outline is paused and the
    // mouse captured; the release undoes both.
    tool->state = TOOL_ACTIVE;
    tool->view = view;
    tool->paused = 0;
    view->PauseSelectionOutline();
    view->CaptureMouse();

    Paint(core, image, PAINT_PHASE_START);

    const bool control = core->state & TOOL_STATE_CONTROL;
    if (WantsPicking(core, core->state & TOOL_STATE_SHIFT, control || event->alt)) {
        tool_pick_color(view, event->x, event->y, control);
        // Makes later motions pick colours instead of painting, until the release clears it.
        core->picking = 1;
        return;
    }
    core->picking = 0;
    if (line) {
        draw_core_pause(core->draw_core, tool);
        // Dabs start one spacing after last, so the point where the previous stroke ended is not
        // painted again.
        paint_core_interpolate_stroke(core, image);
        core->last = core->current;
    } else {
        // Interpolation refreshes the brush itself; this single dab bypasses it and has to do so
        // here.
        if (core->flags & PAINT_CORE_REFRESH_BRUSH) {
            if (CGBrush* brush = GetCurrentBrush())
                core->brush = brush;
        }
        Paint(core, image, PAINT_PHASE_DAB);
    }
    view->InvalidateView();
}

void paint_core_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    // Only a press that started a stroke has a brush and buffers to paint with.
    if (tool->state != TOOL_ACTIVE)
        return;
    PaintCore* core = CoreOf(tool);
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return;
    view->ClientToImageDouble(event->x, event->y, &core->current.x, &core->current.y, image);
    if (core->picking) {
        tool_pick_color(view, event->x, event->y, event->state & TOOL_STATE_CONTROL);
        return;
    }
    // Pen values go in before interpolation, so pressure and tilt change gradually between the two
    // events.
    CopyPen(core, event);
    paint_core_interpolate_stroke(core, image);
    view->InvalidateView();
    // Without this the next motion would paint the same stretch again.
    core->last = core->current;
}

void paint_core_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    // A press the document or a missing brush refused paused and captured nothing.
    if (tool->state != TOOL_ACTIVE)
        return;
    PaintCore* core = CoreOf(tool);
    view->ResumeSelectionOutline();
    view->ReleaseMouse();
    CDibImage* image = view->GetActiveImage();
    // The image can be null here, as on a halt, so a paint callback must accept that in the finish
    // phase.
    Paint(core, image, PAINT_PHASE_FINISH);
    draw_core_stop(core->draw_core, tool);
    tool->state = TOOL_INACTIVE;
    core->picking = 0;
    if (image)
        paint_core_end_stroke(core, image);
}

void paint_core_control(ToolRecord* tool, int action, ToolView* view)
{
    if (action != TOOL_ACTION_HALT)
        return;
    PaintCore* core = CoreOf(tool);
    // A halt may come without a view; the view of the last stroke stands in.
    if (!view)
        view = tool->view;
    Paint(core, view ? view->GetActiveImage() : nullptr, PAINT_PHASE_FINISH);
    draw_core_stop(core->draw_core, tool);
    paint_core_release_buffers();
}

void paint_core_ignore_modifier_key(ToolRecord*, ToolKeyEvent*, ToolView*) {}

void paint_core_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    // Cursor events are tested with the TOOL_CURSOR flags, not the TOOL_STATE flags of presses and
    // motions.
    const int state = event->state;
    if (WantsPicking(CoreOf(tool), state & TOOL_CURSOR_SHIFT,
                     state & (TOOL_CURSOR_CONTROL | TOOL_CURSOR_ALT))) {
        view->SetPickerCursor();
        return;
    }
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    // A text layer gets the tool cursor anywhere, since a press first has it made paintable. The
    // point is in canvas coordinates, as PaintableAt expects.
    if (layer->IsTextLayer() || PaintableAt(doc, layer, x, y))
        view->SetToolCursor();
    else
        view->SetRefusalCursor();
}

void paint_core_draw(ToolRecord* tool)
{
    PaintCore* core = CoreOf(tool);
    ViewOverlay* dc = core->draw_core->dc.get();
    ToolView* view = tool->view;
    if (!dc || !view)
        return;
    const CDibImage* image = view->GetActiveImage();
    int lx, ly, cx, cy;
    view->ImageToClient(core->last.x, core->last.y, &lx, &ly, image);
    view->ImageToClient(core->current.x, core->current.y, &cx, &cy, image);
    if (cx <= 0 || cy <= 0)
        return;
    // Above 100 % the marks sit on the middle of the magnified pixels.
    const float zoom = view->Mapping().zoom;
    if (zoom > 1) {
        // Rounds half the zoom to whole pixels: zoom 4 shifts the marks by 2, and so does zoom 3.
        const int half = static_cast<int>(std::floor(zoom / 2 + 0.5));
        lx += half;
        ly += half;
        cx += half;
        cy += half;
    }
    DrawCross(dc, lx, ly);
    DrawCross(dc, cx, cy);
    dc->DrawLine(lx, ly, cx, cy);
}
