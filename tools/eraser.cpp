/*
 * Erases by filling each dab's area with the background colour and applying it through the brush
 * in an erasing layer mode. Mouse strokes and polylines both end in the same dab routine: the
 * first brings the option record's values, the second a set stored just before the polyline runs.
 * Both share one opacity, which loading the options fills in.
 */
#include "tools/eraser.h"

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "tools/paint_core.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

EraserOptions* eraser_options = nullptr;
// In percent; it applies to polylines as well, even those given their other values explicitly.
int eraser_opacity = 100;

namespace {

constexpr char kSection[] = "eraser";

// The values of the polyline stroke running now.
struct PolylineStroke {
    int hard_edge = 0, incremental = 0, anti_erase = 0;
};
// The dab callback has no parameter for these, so they wait here between the call that starts the
// polyline and its dabs.
PolylineStroke g_polyline;

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    // Polylines have no pen, so they pass the record for no pressure. Null would not do, because
    // eraser_motion reads through the pointer.
    if (phase == PAINT_PHASE_DAB)
        eraser_motion(core, image, pressure_options_none(), g_polyline.hard_edge,
                      g_polyline.incremental, g_polyline.anti_erase);
}

} // namespace

void eraser_options_load(EraserOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &eraser_opacity, nullptr, true);
    // The current value and the default get the same stored setting, so the two agree right after
    // a load.
    options->hard_edge = options->hard_edge_default =
        static_cast<BYTE>(GetProfileInt(kSection, "hard edge", 0));
    options->anti_erase = options->anti_erase_default =
        static_cast<BYTE>(GetProfileInt(kSection, "antierase", 0));
}

EraserOptions* eraser_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_ERASER, eraser_options_reset, &eraser_options_load);
}

EraserOptions* eraser_options_refresh()
{
    return refresh_paint_tool_options(eraser_options, &eraser_options_new, &eraser_options_load);
}

void eraser_options_reset()
{
    reset_paint_tool_options(eraser_options);
}

void eraser_options_free()
{
    free_paint_tool_options(eraser_options);
}

ToolRecord* eraser_new()
{
    // Loaded first, because eraser_paint draws nothing while the record is null.
    eraser_options_refresh();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_ERASER, eraser_paint);
    tool->modifier_key = paint_core_ignore_modifier_key;
    return tool;
}

void eraser_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void eraser_init(ToolView*)
{
    eraser_options_refresh();
}

void eraser_paint(PaintCore* core, CDibImage* image, int phase)
{
    // The other phases of a stroke need no work here.
    if (phase != PAINT_PHASE_DAB || !eraser_options)
        return;
    const EraserOptions& options = *eraser_options;
    eraser_motion(core, image, options.paint.pressure, options.hard_edge,
                  options.paint.incremental, options.anti_erase);
}

void eraser_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                   int hardEdge, int incremental, int antiErase)
{
    if (!image)
        return;
    // Four bytes leave room for three colour bytes and an alpha.
    BYTE color[4];
    GetBackgroundPixel(image, color);
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    // No area for this dab means nothing to apply.
    if (!canvas)
        return;
    paint_core_fill_canvas(canvas, color);

    // Percent to 0..255 in whole numbers, rounding down: 100 gives 255 and 50 gives 127.
    const int opacity = eraser_opacity * 255 / 100;
    // Only this value takes the pen's current pressure into account; the plain opacity is passed
    // along beside it.
    const int brushOpacity = pressure_brush_opacity(opacity, pressure, core->current.pressure);
    // A hard edge wins over pressure, which changes the brush shape only when the edge is soft.
    const int hardness = hardEdge ? BRUSH_HARD : pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT;
    paint_core_apply_canvas(core, image, brushOpacity, opacity,
                            antiErase ? LAYER_MODE_ANTI_ERASE : LAYER_MODE_ERASE, hardness, scale,
                            incremental ? PAINT_APPLY_INCREMENTAL : PAINT_APPLY_CONSTANT);
}

BYTE eraser_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    // The record is refreshed before its values are read, so the polyline uses the current
    // settings.
    const EraserOptions& options = *eraser_options_refresh();
    return eraser_stroke_with(view, image, count, points, options.hard_edge,
                              options.paint.incremental, options.anti_erase);
}

BYTE eraser_stroke_with(ToolView* view, CDibImage* image, int count, const double* points,
                        int hardEdge, int incremental, int antiErase)
{
    // Must be set before the call below, whose dabs read it.
    g_polyline = {hardEdge, incremental, antiErase};
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}
