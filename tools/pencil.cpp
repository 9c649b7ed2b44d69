/*
 * Paints dabs in the foreground colour and runs them along a pointer stroke or a given polyline.
 * The pencil and the shape outlines share one options record and the globals for opacity, paint
 * mode and edge hardness, so whichever load ran last decides how the next dab looks. That is why
 * pencil_new, pencil_init and both polyline strokes load their own settings before anything is
 * painted. Pointer strokes and polylines alike end in pencil_motion, which fills the core's canvas
 * with the colour and applies it to the image.
 */
#include "tools/pencil.h"

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "tools/paint_core.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

PencilOptions* pencil_options = nullptr;
int pencil_opacity = 100;
int pencil_paint_mode = 0;
int pencil_hard_edges = 1;
int draw_shape_antialias = 0;

namespace {

constexpr char kPencil[] = "pencil";
constexpr char kDraw[] = "draw";

// The cast keeps the low byte, so a stored 256 reads as 0.
void load_byte_pair(const char* section, const char* key, int fallback, BYTE* value, BYTE* def)
{
    *value = *def = static_cast<BYTE>(GetProfileInt(section, key, fallback));
}

PencilOptions* new_record()
{
    auto* options = new PencilOptions;
    paint_options_init(&options->paint, TOOL_TYPE_PENCIL, pencil_options_reset);
    return options;
}

// Refills the shared record in place, so pointers to it stay valid. `create` runs only while there
// is no record, and it loads the settings itself.
PencilOptions* reload(void (*load)(PencilOptions*), PencilOptions* (*create)())
{
    if (pencil_options)
        load(pencil_options);
    else
        pencil_options = create();
    return pencil_options;
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    // The record's pressure switches and build up are passed over here: a polyline dab takes the
    // empty pressure record and constant application.
    if (phase == PAINT_PHASE_DAB)
        pencil_motion(core, image, pressure_options_none(), 0);
}

} // namespace

void pencil_options_load(PencilOptions* options)
{
    pencil_hard_edges = 1;
    paint_options_load_shared(&options->paint, kPencil, &pencil_opacity, &pencil_paint_mode, true);
}

void draw_options_load(PencilOptions* options)
{
    pencil_hard_edges = 0;
    // Quick paint options replace the opacity and paint mode only; the switches below still come
    // from the "draw" section.
    const char* shared = quick_paint_options ? "qpaint" : kDraw;
    pencil_opacity = GetProfileInt(shared, "opacity", 100);
    pencil_paint_mode = GetProfileInt(shared, "paint mode", 0);
    PressureOptions* p = options->paint.pressure;
    load_byte_pair(kDraw, "pressure", 0, &p->pressure, &p->pressure_default);
    load_byte_pair(kDraw, "pressure opacity", 0, &p->opacity, &p->opacity_default);
    load_byte_pair(kDraw, "build up", 1, &options->paint.incremental,
                   &options->paint.incremental_default);
}

PencilOptions* pencil_options_new()
{
    PencilOptions* options = new_record();
    pencil_options_load(options);
    return options;
}

PencilOptions* draw_options_new()
{
    PencilOptions* options = new_record();
    draw_options_load(options);
    return options;
}

void pencil_options_reset()
{
    reset_paint_tool_options(pencil_options);
}

void pencil_options_free()
{
    free_paint_tool_options(pencil_options);
}

ToolRecord* pencil_new()
{
    reload(pencil_options_load, pencil_options_new);
    ToolRecord* tool = paint_core_new(TOOL_TYPE_PENCIL, pencil_paint);
    paint_core_of(tool)->pick_colors = 1;
    return tool;
}

void pencil_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void pencil_init(ToolView*)
{
    // A shape outline may have left the draw settings in the shared record and globals; loading
    // again brings back the pencil's own.
    reload(pencil_options_load, pencil_options_new);
}

void pencil_paint(PaintCore* core, CDibImage* image, int phase)
{
    if (phase == PAINT_PHASE_DAB && pencil_options)
        pencil_motion(core, image, pencil_options->paint.pressure,
                      pencil_options->paint.incremental);
}

void pencil_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                   int incremental)
{
    if (!image)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    if (!canvas)
        return;
    BYTE color[4];
    GetForegroundPixel(image, color);
    paint_core_fill_canvas(canvas, color);

    // Multiplied before dividing because the division drops the fraction: 50 percent gives 12750 /
    // 100 = 127, while 50 / 100 first would give 0.
    const int opacity = pencil_opacity * 255 / 100;
    const int brushOpacity = pressure_brush_opacity(opacity, pressure, core->current.pressure);
    // Soft edges need both the antialias switch and a draw load as the latest one; after a pencil
    // load the switch has no effect.
    const int hardness = draw_shape_antialias && !pencil_hard_edges ? BRUSH_SOFT : BRUSH_HARD;
    paint_core_apply_canvas(core, image, brushOpacity, opacity, pencil_paint_mode, hardness, scale,
                            incremental ? PAINT_APPLY_INCREMENTAL : PAINT_APPLY_CONSTANT);
}

BYTE pencil_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    reload(pencil_options_load, pencil_options_new);
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}

BYTE pencil_stroke_polyline(ToolView* view, CDibImage* image, int count, const double* points)
{
    reload(draw_options_load, draw_options_new);
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}
