/*
 * Smears paint along a stroke. The first dab with a brush area copies the pixels under the brush
 * into a buffer; a dab then mixes the buffer with the pixels now under the brush, keeps the mix
 * for the next dab and paints it through the paint core. Interactive and polyline strokes share
 * this one buffer, so strokes cannot overlap, and smudge_finish has to end one before another
 * begins.
 */
#include "tools/smudge.h"

#include <algorithm>
#include <cmath>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/brush_record.h"
#include "tools/convolve.h"
#include "tools/edge_padding.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

SmudgeOptions* smudge_options = nullptr;

namespace {

// What the stroke picked up; its rectangle moves with the brush.
struct Accumulation {
    TempBufferPtr buffer{nullptr, &temp_buffer_free};
    bool ready = false;
};
Accumulation g_accumulation;

// Carries the rate to polyline_dab, whose parameters have no place for it; smudge_stroke_with sets
// it before the stroke.
double g_polylineRate = 50.0;

SmudgeOptions* reload()
{
    return refresh_paint_tool_options(smudge_options, &smudge_options_new, &smudge_options_load);
}

// Sets up the buffer once the stroke has an image and a brush area, then smudges.
void dab(PaintCore* core, CDibImage* image, const PressureOptions* pressure, double rate)
{
    // A failed start leaves ready false, so the next dab tries again. After a successful one the
    // first motion blends the pixels just picked up with themselves.
    if (!g_accumulation.ready)
        g_accumulation.ready = smudge_start(core, image) != 0;
    if (g_accumulation.ready)
        smudge_motion(core, pressure, rate, image);
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    if (phase == PAINT_PHASE_DAB)
        dab(core, image, pressure_options_none(), g_polylineRate);
}

bool same_rect(const TempBuffer* canvas, int x, int y, int width, int height)
{
    return canvas->x == x && canvas->y == y && canvas->width == width && canvas->height == height;
}

void copy_into(const PixelRegion* from, const PixelRegion* to, bool alpha)
{
    if (alpha)
        pixel_region_copy(from, to);
    else
        pixel_region_copy_opaque(from, to);
}

} // namespace

void smudge_options_load(SmudgeOptions* options)
{
    paint_options_load_shared(&options->paint, "bss", &bss_opacity, nullptr, false);
    // The page's range: a rate above it would push paint beyond the buffer's own colours.
    options->rate = options->rate_default =
        std::clamp(GetProfileInt("bss2", "rate value", 50), 0, 100);
}

SmudgeOptions* smudge_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_SMUDGE, smudge_options_reset, &smudge_options_load);
}

void smudge_options_reset()
{
    reset_paint_tool_options(smudge_options);
}

void smudge_options_free()
{
    free_paint_tool_options(smudge_options);
}

ToolRecord* smudge_new()
{
    reload();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_SMUDGE, smudge_paint);
    return tool;
}

void smudge_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void smudge_init(ToolView*)
{
    reload();
}

void smudge_paint(PaintCore* core, CDibImage* image, int phase)
{
    if (phase == PAINT_PHASE_DAB && smudge_options) {
        dab(core, image, smudge_options->paint.pressure, smudge_options->rate);
    } else if (phase == PAINT_PHASE_FINISH) {
        smudge_finish(core, image);
    }
}

// The brush mask's size with a margin of one pixel on each side, not limited to the image. A 13 x
// 13 mask at (50, 40) gives x = 50 - 6 - 1 = 43, y = 33 and a size of 15 x 15.
void smudge_accumulation_rect(const PaintCore* core, int* x, int* y, int* width, int* height)
{
    const TempBuffer* mask = core->brush ? core->brush->GetMask() : nullptr;
    const int w = mask ? mask->width : 0, h = mask ? mask->height : 0;
    *x = static_cast<int>(core->current.x) - w / 2 - 1;
    *y = static_cast<int>(core->current.y) - h / 2 - 1;
    *width = w + 2;
    *height = h + 2;
}

void smudge_allocate(int width, int height, int bytes, const BYTE* fill, bool withAlpha)
{
    g_accumulation.buffer = make_temp_buffer_ptr(
        temp_buffer_new(width, height, bytes + (withAlpha ? 1 : 0), 0, 0, fill, false));
}

BYTE smudge_start(PaintCore* core, CDibImage* image)
{
    if (!image)
        return 0;
    TempBuffer* canvas = paint_core_prepare_brush_area(core, image, 1.0);
    if (!canvas)
        return 0;
    int x = 0, y = 0, width = 0, height = 0;
    smudge_accumulation_rect(core, &x, &y, &width, &height);
    BYTE fill[4] = {};
    // Where the image edge cuts the brush area, the copy below does not reach the whole buffer, so
    // the rest needs a colour first. When the rectangles match, the copy covers everything and no
    // fill is passed.
    const bool cut = !same_rect(canvas, x, y, width, height);
    if (cut)
        edge_padding_colour(image, static_cast<int>(core->current.x),
                            static_cast<int>(core->current.y), fill);
    const bool alpha = image->HasAlpha();
    smudge_allocate(width, height, image->GetBytesPerPixel(), cut ? fill : nullptr, alpha);
    if (!g_accumulation.buffer)
        return 0;
    PixelRegion from, to;
    pixel_region_attach_image(&from, image, canvas->x, canvas->y, canvas->width, canvas->height,
                              false);
    // The pixels keep their place within the rectangle: with x at -4 and the brush area starting
    // at 0, they go in from column 4.
    pixel_region_attach_temp_buffer(&to, g_accumulation.buffer.get(), canvas->x - x, canvas->y - y,
                                    canvas->width, canvas->height);
    pixel_region_copy(&from, &to);
    return 1;
}

void smudge_finish(PaintCore*, CDibImage*)
{
    g_accumulation.buffer.reset();
    g_accumulation.ready = false;
}

// Turns the percentage into a weight of 0..255. When the pen drives the rate, the factor 2 makes a
// pressure of 0.5 neutral: rate 50 gives 0.5 and lround(127.5) = 128, as it does without a pen.
// Full pressure gives 1.0 and 255, and the cap stops larger products there.
int smudge_blend_weight(double rate, const PressureOptions* pressure, double penPressure)
{
    double r = rate / 100;
    r = pressure->rate ? std::min(r * penPressure * 2, 1.0) : std::min(r, 1.0);
    return static_cast<int>(std::lround(r * 255));
}

void smudge_motion(PaintCore* core, const PressureOptions* pressure, double rate, CDibImage* image)
{
    TempBuffer* accumulation = g_accumulation.buffer.get();
    if (!image || !accumulation)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    smudge_accumulation_rect(core, &x, &y, &width, &height);
    TempBuffer* canvas = paint_core_prepare_brush_area(core, image, 1.0);
    // A brush changed within the stroke to a larger one finds no room in the buffer.
    if (!canvas || canvas->width > accumulation->width || canvas->height > accumulation->height)
        return;
    // The buffer keeps its size; a brush area cut by an edge takes its place inside it.
    const int atX = std::clamp(canvas->x - x, 0, accumulation->width - canvas->width);
    // The size check above keeps the upper bounds from going negative, as std::clamp needs. With a
    // buffer 15 wide and an area 11 wide, atX is 4 when the left edge cut four columns and 0 when
    // the right edge did.
    const int atY = std::clamp(canvas->y - y, 0, accumulation->height - canvas->height);
    PixelRegion under, window, to;
    pixel_region_attach_image(&under, image, canvas->x, canvas->y, canvas->width, canvas->height,
                              false);
    pixel_region_attach_temp_buffer(&window, accumulation, atX, atY, canvas->width, canvas->height);
    // The mix is written back into the buffer for the next dab. The image has to be read here,
    // before paint_core_replace_canvas paints on it.
    pixel_region_blend(&under, &window, &window,
                       smudge_blend_weight(rate, pressure, core->current.pressure));
    pixel_region_attach_temp_buffer(&to, canvas, 0, 0, canvas->width, canvas->height);
    copy_into(&window, &to, image->HasAlpha());

    const int opacity =
        pressure_brush_opacity(bss_opacity * 255 / 100, pressure, core->current.pressure);
    paint_core_replace_canvas(core, image, opacity, 255,
                              pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT, 1.0,
                              PAINT_APPLY_INCREMENTAL);
}

BYTE smudge_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    return smudge_stroke_with(view, image, reload()->rate, count, points);
}

BYTE smudge_stroke_with(ToolView* view, CDibImage* image, double rate, int count,
                        const double* points)
{
    g_polylineRate = rate;
    const BYTE painted = paint_core_stroke_polyline(view, image, count, points, polyline_dab);
    // polyline_dab ignores the finish phase, so the stroke is ended here; otherwise the next one
    // would find ready still set and smear this stroke's paint.
    smudge_finish(paint_core_headless(), image);
    return painted;
}
