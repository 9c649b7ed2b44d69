/*
 * Paints soft dabs in the foreground colour along strokes that the paint core steers. In a tool
 * stroke the core calls paintbrush_paint, which answers a dab phase with one paintbrush_motion
 * call using the current fade, pressure and build-up options. A polyline stroke reaches the same
 * function through polyline_dab, without pressure and with its fade distance and build-up mode put
 * in g_polyline beforehand. Both kinds read the shared opacity and paint mode at the dab itself.
 */
#include "tools/paintbrush.h"

#include <algorithm>
#include <cmath>

#include "base/settings/profile.h"
#include "image/pixel_colors.h"
#include "image/DibImage.h"
#include "tools/paint_core.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

PaintbrushOptions* paintbrush_options = nullptr;
int paintbrush_opacity = 100;
int paintbrush_paint_mode = 0;

namespace {

constexpr char kSection[] = "brush";
// e^(-5.541) x 255 is 1: a dab one fade length along the stroke is the last one that shows.
constexpr double kFadeExponent = 5.541;

// Fade distance and apply mode of the polyline stroke running now.
struct PolylineStroke {
    double fade_distance = 0;
    int incremental = 0;
};
PolylineStroke g_polyline;

// The result is in pixels, with 0 for no fade, as paintbrush_motion expects. In percent mode a
// length of 10 on an 800 x 600 image gives 10 * 800 / 100 = 80.
double fade_distance(const PaintbrushOptions& options, const CDibImage* image)
{
    if (!options.fade)
        return 0;
    switch (options.fade_unit) {
    case PAINTBRUSH_FADE_PIXELS:
        return options.fade_length;
    case PAINTBRUSH_FADE_PERCENT:
        return options.fade_length * std::max(image->GetWidth(), image->GetHeight()) / 100;
    default:
        return 0;
    }
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    if (phase != PAINT_PHASE_DAB)
        return;
    paintbrush_motion(core, image, pressure_options_none(), g_polyline.fade_distance,
                      g_polyline.incremental);
}

} // namespace

void paintbrush_options_load(PaintbrushOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &paintbrush_opacity,
                              &paintbrush_paint_mode, true);
    options->fade = options->fade_default = static_cast<BYTE>(GetProfileInt(kSection, "rate", 0));
    options->fade_length = options->fade_length_default =
        GetProfileInt(kSection, "rate value", 100);
    // The unit has no entry in the settings, so a load puts a record that held percent back to
    // pixels.
    options->fade_unit = options->fade_unit_default = PAINTBRUSH_FADE_PIXELS;
}

PaintbrushOptions* paintbrush_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_PAINTBRUSH, paintbrush_options_reset,
                                  &paintbrush_options_load);
}

PaintbrushOptions* paintbrush_options_refresh()
{
    return refresh_paint_tool_options(paintbrush_options, &paintbrush_options_new,
                                      &paintbrush_options_load);
}

void paintbrush_options_reset()
{
    reset_paint_tool_options(paintbrush_options);
}

void paintbrush_options_free()
{
    free_paint_tool_options(paintbrush_options);
}

ToolRecord* paintbrush_new()
{
    paintbrush_options_refresh();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_PAINTBRUSH, paintbrush_paint);
    paint_core_of(tool)->pick_colors = 1;
    return tool;
}

void paintbrush_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void paintbrush_init(ToolView*)
{
    paintbrush_options_refresh();
}

void paintbrush_paint(PaintCore* core, CDibImage* image, int phase)
{
    if (phase != PAINT_PHASE_DAB || !paintbrush_options || !image)
        return;
    const PaintbrushOptions& options = *paintbrush_options;
    paintbrush_motion(core, image, options.paint.pressure, fade_distance(options, image),
                      options.paint.incremental);
}

void paintbrush_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                       double fadeDistance, int incremental)
{
    if (!image)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    if (!canvas)
        return;

    int base = 255;
    // With a fade distance of 100, a dab at 50 has t = 0.5 and base 255 * e^(-1.385), cut to 63;
    // at 100 base is 1 and just beyond it 0. The test also keeps a zero distance out of the
    // division.
    if (fadeDistance != 0) {
        const double t = core->pixel_distance / fadeDistance;
        base = static_cast<BYTE>(255 * std::exp(-kFadeExponent * t * t));
    }
    if (base == 0)
        return;

    BYTE color[4];
    GetForegroundPixel(image, color);
    paint_core_fill_canvas(canvas, color);

    // The dab's own opacity comes from fade and pressure; the tool's is turned from percent to
    // 0..255 in integers, so 50 gives 127. `pressure` must not be null: a caller without pressure
    // effects passes pressure_options_none().
    const int brushOpacity = pressure_brush_opacity(base, pressure, core->current.pressure);
    paint_core_apply_canvas(core, image, brushOpacity, paintbrush_opacity * 255 / 100,
                            paintbrush_paint_mode, pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT,
                            scale, incremental ? PAINT_APPLY_INCREMENTAL : PAINT_APPLY_CONSTANT);
}

BYTE paintbrush_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    if (!image || count < 1 || !points)
        return 0;
    const PaintbrushOptions& options = *paintbrush_options_refresh();
    // Set before the stroke starts, since polyline_dab receives only the core, the image and the
    // phase and takes these two values from here.
    g_polyline.fade_distance = fade_distance(options, image);
    g_polyline.incremental = options.paint.incremental;

    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}
