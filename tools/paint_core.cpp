/*
 * Turns a stroke into spaced brush dabs and composites them onto an image. After
 * paint_core_begin_stroke, paint_core_interpolate_stroke walks the path and calls the paint
 * callback, which has to prepare the canvas, fill it and then paste or replace it, because the
 * paste functions find the canvas in shared state. Canvas and brush mask are both placed from
 * core->current, so it must not move between those calls. In constant mode a stroke-wide mask and
 * a copy of the starting image let overlapping dabs be composited afresh from unpainted pixels.
 */
#include "tools/paint_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "pixel/vectors.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/tool_options.h"

namespace {

// A brush spacing of 0 would never move on to the next dab; one hundredth of the brush keeps
// a stroke finite.
constexpr double kMinimumSpacing = 0.01;
// Slack that keeps a dab that falls exactly on the stroke's end from being lost to rounding.
constexpr double kStepSlack = 0.00001;

// Owns strokeMask, canvas and originalArea, which are freed by hand. No PaintCore holds them, so a
// stroke begun on one core discards the stroke state of another.
struct PaintBuffers {
    std::unique_ptr<CDibImage> startImage; // the image as the stroke began
    TempBuffer* strokeMask = nullptr;      // brush masks of the stroke, image size
    TempBuffer* canvas = nullptr;          // the dab's pixels
    TempBuffer* originalArea = nullptr;    // rectangles of the starting image
    // Brush of the last stroke begin and its mask, compared only: the brush may be gone.
    const CGBrush* lastBrush = nullptr;
    // Kept beside lastBrush because a brush that is gone can no longer be asked for its mask.
    const TempBuffer* lastBrushMask = nullptr;
};

PaintBuffers& buffers()
{
    static PaintBuffers b;
    return b;
}

// The two go together, since paste_through takes a present mask to mean that the starting image
// exists too.
void free_stroke_state(PaintBuffers& b)
{
    temp_buffer_free(b.strokeMask);
    b.strokeMask = nullptr;
    b.startImage.reset();
}

// d is the difference to the end point, not the end point: a.x = 10, d.x = 20 and t = 0.25 give
// 15.
PaintPoint lerp(const PaintPoint& a, const PaintPoint& d, double t)
{
    return {a.x + t * d.x, a.y + t * d.y, a.pressure + t * d.pressure, a.xtilt + t * d.xtilt,
            a.ytilt + t * d.ytilt};
}

// The brush mask's window over the canvas: its part inside the image, sized like the canvas.
PixelRegion brush_mask_region(const PaintCore* core, TempBuffer* brushMask,
                              const TempBuffer* canvas)
{
    // Truncates the centre as paint_core_prepare_brush_area does, so that mask and canvas line up.
    // At current.x = 3 an 11 wide mask starts at 3 - 5 = -2, so the window skips its first 2
    // columns.
    const int bx = static_cast<int>(core->current.x) - brushMask->width / 2;
    const int by = static_cast<int>(core->current.y) - brushMask->height / 2;
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, brushMask, std::max(0, -bx), std::max(0, -by),
                                    canvas->width, canvas->height);
    return pr;
}

// The stroke mask has the image's size, so the canvas position indexes it directly.
PixelRegion stroke_mask_region(const TempBuffer* canvas)
{
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, buffers().strokeMask, canvas->x, canvas->y, canvas->width,
                                    canvas->height);
    return pr;
}

PixelRegion whole_buffer_region(TempBuffer* buffer)
{
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, buffer, 0, 0, buffer->width, buffer->height);
    return pr;
}

// The dab's brush mask joins the stroke mask under the canvas; overlapping dabs of a stroke
// then add up to at most the stroke's opacity.
void accumulate_stroke_mask(const TempBuffer* canvas, const PixelRegion* brush, int opacity)
{
    const PixelRegion stroke = stroke_mask_region(canvas);
    pixel_region_add_mask_to_alpha(&stroke, brush, opacity);
}

// Grows the stroke's bounds by the canvas and tells the document's views.
void finish_dab(PaintCore* core, CDibImage* image, const TempBuffer* canvas)
{
    // The bounds stay in image pixels, with x2 and y2 exclusive; the invalidated area below is
    // shifted by the image's offset.
    core->x1 = std::min(core->x1, canvas->x);
    core->y1 = std::min(core->y1, canvas->y);
    core->x2 = std::max(core->x2, canvas->x + canvas->width);
    core->y2 = std::max(core->y2, canvas->y + canvas->height);
    if (CImageDoc* doc = image->GetDocument()) {
        int offX, offY;
        image->GetOffset(offX, offY);
        const RECT area{canvas->x + offX, canvas->y + offY, canvas->x + canvas->width + offX,
                        canvas->y + canvas->height + offY};
        doc->InvalidateImageAreas(area);
    }
}

// Paste with the brush mask already placed over the canvas.
void paste_through(PaintCore* core, const PixelRegion* brush, CDibImage* image, int brushOpacity,
                   int imageOpacity, int mode, int applyMode)
{
    PaintBuffers& b = buffers();
    TempBuffer* canvas = b.canvas;
    if (!image || !canvas)
        return;
    const PixelRegion canvasRegion = whole_buffer_region(canvas);
    CDibImage* base = nullptr;
    // Here base stays null and the dab goes on top of what earlier dabs left. Without a stroke
    // mask there is nothing to accumulate in, so that case joins this path.
    if (applyMode == PAINT_APPLY_INCREMENTAL || !b.strokeMask) {
        pixel_region_apply_mask_to_alpha(&canvasRegion, brush, brushOpacity);
    } else {
        // The dab must join the stroke mask before the mask is read back. Brush opacity went in
        // during accumulation, so the mask is applied at 255; using brushOpacity again would count
        // it twice.
        accumulate_stroke_mask(canvas, brush, brushOpacity);
        const PixelRegion stroke = stroke_mask_region(canvas);
        pixel_region_apply_mask_to_alpha(&canvasRegion, &stroke, 255);
        base = b.startImage.get();
    }
    image_apply_region(image, image->GetDocument(), &canvasRegion, FALSE, 0, imageOpacity, mode,
                       canvas->x, canvas->y, base, g_brushMaskSettings.type);
    finish_dab(core, image, canvas);
}

// Replace with the brush mask already placed over the canvas.
void replace_through(PaintCore* core, const PixelRegion* brush, CDibImage* image, int brushOpacity,
                     int imageOpacity, int applyMode)
{
    PaintBuffers& b = buffers();
    TempBuffer* canvas = b.canvas;
    if (!image || !canvas)
        return;
    if (!image->HasAlpha()) {
        paste_through(core, brush, image, brushOpacity, imageOpacity, LAYER_MODE_NORMAL, applyMode);
        return;
    }
    // A copy of the region, so constant mode can switch to the stroke mask without altering the
    // caller's. Unlike in paste_through, the canvas alpha is left as the tool filled it.
    PixelRegion mask = *brush;
    if (applyMode != PAINT_APPLY_INCREMENTAL && b.strokeMask) {
        accumulate_stroke_mask(canvas, brush, brushOpacity);
        mask = stroke_mask_region(canvas);
    }
    const PixelRegion canvasRegion = whole_buffer_region(canvas);
    image_replace_region(image, image->GetDocument(), &canvasRegion, 0, imageOpacity, &mask,
                         canvas->x, canvas->y);
    finish_dab(core, image, canvas);
}

} // namespace

// The address also serves as identity: paint_core_begin_stroke compares against it to recognise
// strokes without pen input.
PaintCore* paint_core_headless()
{
    static PaintCore core;
    return &core;
}

// Pen values are left to the caller, except on the headless core. After a false return the bounds,
// lengths and brush are still those of the previous stroke, so the caller must not paint.
bool paint_core_begin_stroke(PaintCore* core, ToolView* view, CDibImage* image, double x, double y)
{
    core->current.x = x;
    core->current.y = y;
    core->view = view;
    // Equal pen values in all three points make their differences zero, so interpolation keeps a
    // steady half pressure without tilt.
    if (core == paint_core_headless()) {
        core->current.pressure = core->last.pressure = core->start.pressure = 0.5;
        core->current.xtilt = core->current.ytilt = core->last.xtilt = core->last.ytilt =
            core->start.xtilt = core->start.ytilt = 0;
    }

    PaintBuffers& b = buffers();
    // The old copy goes before the new one is made, so two starting images are not held at once.
    free_stroke_state(b);
    b.startImage = std::make_unique<CDibImage>(*image, TRUE);
    b.strokeMask = mask_buffer_new(image->GetWidth(), image->GetHeight());
    if (!b.strokeMask) {
        free_stroke_state(b);
        return false;
    }

    CGBrush* brush = GetCurrentBrush();
    if (b.lastBrush && b.lastBrush != brush)
        brush_mask_invalidate_mask(b.lastBrushMask);
    b.lastBrush = brush;
    b.lastBrushMask = brush ? brush->GetMask() : nullptr;
    if (!brush)
        return false;
    brush_mask_invalidate_mask(brush->GetMask());
    core->spacing = brush->GetSpacing() / 100.0;
    core->brush = brush;

    // An empty box on the first point: if no dab grows it, paint_core_end_stroke reports no
    // change.
    core->x1 = core->x2 = static_cast<int>(core->current.x);
    core->y1 = core->y2 = static_cast<int>(core->current.y);
    // Starting from 0 puts the first interpolated dab one full spacing along; a dab on the
    // starting point itself is the caller's to paint.
    core->distance = core->pixel_distance = 0;
    return true;
}

// Dabs sit on multiples of the spacing along the whole stroke, so their rhythm does not depend on
// how many motion events arrive. The caller must copy current to last afterwards, as last is not
// changed here.
int paint_core_interpolate_stroke(PaintCore* core, CDibImage* image)
{
    const PaintPoint last = core->last;
    const PaintPoint delta{core->current.x - last.x, core->current.y - last.y,
                           core->current.pressure - last.pressure, core->current.xtilt - last.xtilt,
                           core->current.ytilt - last.ytilt};
    if (!delta.x && !delta.y && !delta.pressure && !delta.xtilt && !delta.ytilt)
        return 0;

    // The move measured in brush diameters along the brush's own axes.
    const Vector2 move{delta.x, delta.y};
    // Dividing by the squared axis length gives the move in units of that axis, and the 0.5 treats
    // an axis as half the brush. With axes (10, 0) and (0, 10) a move of (20, 0) gives px = 2, py
    // = 0 and dist = 1. Neither axis may have zero length.
    const Vector2& xAxis = core->brush->GetXAxis();
    const Vector2& yAxis = core->brush->GetYAxis();
    const double px = vector2_dot(&move, &xAxis) / vector2_dot(&xAxis, &xAxis);
    const double py = vector2_dot(&move, &yAxis) / vector2_dot(&yAxis, &yAxis);
    const double dist = 0.5 * std::sqrt(px * px + py * py);

    const double total = core->distance + dist;
    const double initial = core->distance;
    const double length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const double initialPixels = core->pixel_distance;
    const double spacing = core->spacing > 0 ? core->spacing : kMinimumSpacing;

    // With spacing 0.25, distance 0.1 and dist 0.5 the total is 0.6: dabs fall at 0.25 (t = 0.3)
    // and 0.5 (t = 0.8), and the step to 0.75 ends the loop without one. If just pressure or tilt
    // changed, dist is 0 and the loop is not entered, which keeps the division by dist valid.
    while (total > core->distance) {
        // The slack also prevents a repeated step: 0.3 / 0.1 comes out just below 3 in doubles,
        // and the plain floor would choose step 3 again instead of 4.
        const double n = std::floor(core->distance / spacing + 1 + kStepSlack);
        core->distance = n * spacing;
        if (total + kStepSlack >= core->distance) {
            const double t = (core->distance - initial) / dist;
            // The callback reads its dab from current, so the target is overwritten here and
            // rebuilt after the loop from last and delta.
            core->current = lerp(last, delta, t);
            core->pixel_distance = initialPixels + t * length;
            if (core->flags & PAINT_CORE_REFRESH_BRUSH) {
                if (CGBrush* brush = GetCurrentBrush())
                    core->brush = brush;
            }
            if (core->paint)
                core->paint(core, image, PAINT_PHASE_DAB);
        }
    }
    // The loop can leave distance on a multiple past the end, 0.75 in the example. Putting back
    // 0.6 lets the next move place its first dab at 0.75.
    core->distance = total;
    core->pixel_distance = initialPixels + length;
    core->current = lerp(last, delta, 1.0);
    return 1;
}

void paint_core_end_stroke(PaintCore* core, CDibImage* image)
{
    if (core->x2 != core->x1 && core->y2 != core->y1)
        image->NotifyChanged();
}

// The pointers are cleared too: the paste functions take a null canvas as nothing to paint, and
// paint_core_copy_original_area then reads the live image.
void paint_core_release_buffers()
{
    PaintBuffers& b = buffers();
    temp_buffer_free(b.canvas);
    temp_buffer_free(b.originalArea);
    b.canvas = b.originalArea = nullptr;
    free_stroke_state(b);
}

TempBuffer* paint_core_prepare_brush_area(PaintCore* core, CDibImage* image, double scale)
{
    if (!core->brush || !core->brush->GetMask())
        return nullptr;
    int bw, bh;
    brush_scale_size(core->brush->GetMask(), scale, &bw, &bh);
    // With current.x = 50.7 and bw = 11 in a 100 wide image, x is 50 - 5 = 45 and the canvas spans
    // 44 to 57, the end exclusive. With current.x = 3 it is cut to 0 to 10.
    const int x = static_cast<int>(core->current.x) - bw / 2;
    const int y = static_cast<int>(core->current.y) - bh / 2;
    const int x1 = std::clamp(x - 1, 0, image->GetWidth());
    const int y1 = std::clamp(y - 1, 0, image->GetHeight());
    const int x2 = std::clamp(x + bw + 1, 0, image->GetWidth());
    const int y2 = std::clamp(y + bh + 1, 0, image->GetHeight());
    // Clamping folds a dab outside the image to zero width or height.
    if (x1 == x2 || y1 == y2)
        return nullptr;
    PaintBuffers& b = buffers();
    TempBuffer* canvas = temp_buffer_resize(b.canvas, image->GetBytesPerPixel() + 1, x1, y1,
                                            x2 - x1, y2 - y1, false);
    if (!canvas)
        return nullptr;
    b.canvas = canvas;
    return canvas;
}

TempBuffer* paint_core_prepare_pressure_area(PaintCore* core, CDibImage* image,
                                             const PressureOptions* pressure, double* scale)
{
    *scale = pressure->size ? core->current.pressure : 1.0;
    return *scale == 0 ? nullptr : paint_core_prepare_brush_area(core, image, *scale);
}

void paint_core_fill_canvas(TempBuffer* canvas, BYTE* colour)
{
    // Writes into the caller's array, which needs canvas->bytes + 1 writable entries.
    colour[canvas->bytes] = 255;
    pixel_row_fill_color(canvas->data, canvas->alpha, colour, canvas->width * canvas->height,
                         canvas->bytes);
}

TempBuffer* paint_core_copy_original_area(PaintCore*, CDibImage* image, int x1, int y1, int x2,
                                          int y2)
{
    PaintBuffers& b = buffers();
    const int bytes = image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
    TempBuffer* area = temp_buffer_resize(b.originalArea, bytes, x1, y1, x2 - x1, y2 - y1, false);
    if (!area)
        return nullptr;
    b.originalArea = area;

    const int cx1 = std::max(x1, 0), cy1 = std::max(y1, 0);
    const int cx2 = std::min(x2, image->GetWidth()), cy2 = std::min(y2, image->GetHeight());
    // Without overlap the buffer is still returned, uncopied, because null stands for lack of
    // memory.
    if (cx2 <= cx1 || cy2 <= cy1)
        return area;
    // The starting image keeps this stroke's earlier dabs out of the copy.
    CDibImage* source = b.startImage ? b.startImage.get() : image;
    PixelRegion from, to;
    pixel_region_attach_image(&from, source, cx1, cy1, cx2 - cx1, cy2 - cy1, false);
    // With x1 = -4 and x2 = 6, image columns 0 to 5 go to area columns 4 to 9, so the area still
    // matches the requested rectangle.
    pixel_region_attach_temp_buffer(&to, area, cx1 - x1, cy1 - y1, cx2 - cx1, cy2 - cy1);
    pixel_region_copy(&from, &to);
    return area;
}

// The soft variants depend on current, so the mask has to be fetched once current is on the dab.
// The wrappers below pass the result on without freeing it.
TempBuffer* paint_core_get_brush_mask(PaintCore* core, int hardness, double scale)
{
    if (!core->brush || !core->brush->GetMask())
        return nullptr;
    TempBuffer* scaled = brush_mask_scale_cached(core->brush->GetMask(), scale);
    if (!scaled)
        return nullptr;
    switch (hardness) {
    case BRUSH_HARD:
        return brush_mask_solidify(scaled);
    case BRUSH_SOFT:
        return brush_mask_subsample(scaled, core->current.x, core->current.y);
    case BRUSH_PRESSURE:
        return brush_mask_pressurize(scaled, core->current.x, core->current.y,
                                     core->current.pressure);
    default:
        return scaled;
    }
}

void paint_core_paste(PaintCore* core, TempBuffer* brushMask, CDibImage* image, int brushOpacity,
                      int imageOpacity, int mode, int applyMode)
{
    TempBuffer* canvas = buffers().canvas;
    // A null result of paint_core_get_brush_mask ends here, so the wrappers need not check it.
    if (!image || !canvas || !brushMask)
        return;
    const PixelRegion brush = brush_mask_region(core, brushMask, canvas);
    paste_through(core, &brush, image, brushOpacity, imageOpacity, mode, applyMode);
}

void paint_core_replace(PaintCore* core, TempBuffer* brushMask, CDibImage* image, int brushOpacity,
                        int imageOpacity, int applyMode)
{
    TempBuffer* canvas = buffers().canvas;
    if (!image || !canvas || !brushMask)
        return;
    const PixelRegion brush = brush_mask_region(core, brushMask, canvas);
    replace_through(core, &brush, image, brushOpacity, imageOpacity, applyMode);
}

void paint_core_apply_canvas(PaintCore* core, CDibImage* image, int brushOpacity, int imageOpacity,
                             int mode, int hardness, double scale, int applyMode)
{
    paint_core_paste(core, paint_core_get_brush_mask(core, hardness, scale), image, brushOpacity,
                     imageOpacity, mode, applyMode);
}

void paint_core_replace_canvas(PaintCore* core, CDibImage* image, int brushOpacity,
                               int imageOpacity, int hardness, double scale, int applyMode)
{
    paint_core_replace(core, paint_core_get_brush_mask(core, hardness, scale), image, brushOpacity,
                       imageOpacity, applyMode);
}

void paint_core_replace_canvas_region(PaintCore* core, CDibImage* image, int brushOpacity,
                                      double imageOpacity, int hardness, double scale,
                                      int applyMode)
{
    // The cast drops the fraction: 127.9 is applied as 127.
    paint_core_replace(core, paint_core_get_brush_mask(core, hardness, scale), image, brushOpacity,
                       static_cast<int>(imageOpacity), applyMode);
}
