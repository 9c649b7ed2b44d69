/*
 * Paints copies of source pixels under the brush. For each phase of a stroke the paint core calls
 * clone_paint, which leaves the source point and offset to clone_source_paint; that calls back
 * through image_source_dab into clone_motion for each painted dab. clone_motion fills the paint
 * core's canvas from the source and has the core composite it onto the image. Polyline strokes
 * reach the same dab through clone_source_stroke. Opacity and paint mode are globals filled when
 * the options load, so the options are loaded before a tool or a clone_stroke starts.
 */
#include "tools/clone.h"

#include <algorithm>
#include <cstring>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "image/DibImage.h"
#include "tools/paint_core.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/paint_core_events.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

CloneOptions* clone_options = nullptr;
int clone_opacity = 100;
int clone_paint_mode = 0;

namespace {

constexpr char kSection[] = "clone";

CloneOptions* load_or_create_options()
{
    return refresh_paint_tool_options(clone_options, &clone_options_new, &clone_options_load);
}

// Fits clone_motion to the CloneDab signature. The source kind is fixed at 0, so the
// missing-source check runs for each dab.
void image_source_dab(PaintCore* core, CDibImage* image, CDibImage* source,
                      const PressureOptions* pressure, int offsetX, int offsetY)
{
    clone_motion(core, image, source, pressure, 0, offsetX, offsetY);
}

// The overlay of the clone tool shows nothing.
void draw_nothing(ToolRecord*) {}

} // namespace

void clone_options_load(CloneOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &clone_opacity, &clone_paint_mode, false);
    // The source kind is not read from the settings: each load sets it back to 0. Only the
    // alignment is kept there.
    options->source_kind = options->source_kind_default = 0;
    options->alignment = options->alignment_default = GetProfileInt(kSection, "align", 0);
}

CloneOptions* clone_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_CLONE, clone_options_reset, &clone_options_load);
}

void clone_options_reset()
{
    reset_paint_tool_options(clone_options);
}

void clone_options_free()
{
    free_paint_tool_options(clone_options);
}

ToolRecord* clone_new()
{
    load_or_create_options();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_CLONE, clone_paint);
    PaintCore* core = paint_core_of(tool);
    core->flags = 0;
    core->draw_core->draw = draw_nothing;
    return tool;
}

void clone_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void clone_init(ToolView*)
{
    load_or_create_options();
}

void clone_paint(PaintCore* core, CDibImage* image, int phase)
{
    // Alignment and pressure come from the options, so nothing is painted or picked as a source
    // until they exist.
    if (!clone_options)
        return;
    clone_source_paint(&clone_state, clone_options->alignment, core, image, phase,
                       clone_options->paint.pressure, image_source_dab);
}

// The canvas alpha is cleared before this copy, so a source without alpha needs the opaque form;
// otherwise its pixels would stay invisible.
void clone_copy_rows(const PixelRegion* source, const PixelRegion* canvas)
{
    if (pixel_region_has_alpha(source))
        pixel_region_copy(source, canvas);
    else
        pixel_region_copy_opaque(source, canvas);
}

void clone_motion(PaintCore* core, CDibImage* image, CDibImage* source,
                  const PressureOptions* pressure, int sourceKind, int offsetX, int offsetY)
{
    // This comes before the plain null test so that a missing source shows its message instead of
    // ending the dab silently.
    if (sourceKind == 0 && !clone_source_check(&clone_state, source))
        return;
    if (!image || !source)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    if (!canvas)
        return;
    // Rows copy by each image's own layout: a mask and a layer do not mix.
    if (source->GetBytesPerPixel() != canvas->bytes)
        return;
    // Where the brush reaches past the source, nothing is copied. Those pixels must keep alpha 0,
    // or old canvas contents would be painted there. The cast on the first factor makes the whole
    // product std::size_t.
    std::memset(canvas->data, 0, std::size_t(canvas->width) * canvas->height * canvas->bytes);
    std::memset(canvas->alpha, 0, std::size_t(canvas->width) * canvas->height);

    // The canvas rectangle moved by the offset and cut to the source. With offset -30, canvas x
    // 20, canvas width 40 and a source 100 wide, the range -10..30 becomes 0..30.
    const int x1 = std::clamp(offsetX + canvas->x, 0, source->GetWidth());
    const int y1 = std::clamp(offsetY + canvas->y, 0, source->GetHeight());
    const int x2 = std::clamp(offsetX + canvas->x + canvas->width, 0, source->GetWidth());
    const int y2 = std::clamp(offsetY + canvas->y + canvas->height, 0, source->GetHeight());
    // A range wholly off the source clamps to one edge: 120..160 on a width of 100 gives 100 and
    // 100.
    if (x1 == x2 || y1 == y2)
        return;

    PixelRegion from;
    if (source == image) {
        // The stroke never picks up its own paint.
        TempBuffer* original = paint_core_copy_original_area(core, image, x1, y1, x2, y2);
        if (!original)
            return;
        // The copy holds just the requested rectangle, so its (0, 0) is (x1, y1) of the image.
        pixel_region_attach_temp_buffer(&from, original, 0, 0, x2 - x1, y2 - y1);
    } else {
        pixel_region_attach_image(&from, source, x1, y1, x2 - x1, y2 - y1, false);
    }
    PixelRegion to;
    // Takes the offset away again to find the place in the canvas. In the example above, 0 + 30 -
    // 20 puts the first copied column at canvas column 10, leaving the ten before it empty.
    pixel_region_attach_temp_buffer(&to, canvas, x1 - offsetX - canvas->x,
                                    y1 - offsetY - canvas->y, x2 - x1, y2 - y1);
    clone_copy_rows(&from, &to);

    // Percent to 0..255, rounded down: 50 gives 127 and 100 gives 255. Pen pressure enters only
    // `brushOpacity`; `opacity` is passed on unchanged.
    const int opacity = clone_opacity * 255 / 100;
    const int brushOpacity = pressure_brush_opacity(opacity, pressure, core->current.pressure);
    paint_core_apply_canvas(core, image, brushOpacity, opacity, clone_paint_mode,
                            pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT, scale,
                            PAINT_APPLY_CONSTANT);
}

BYTE clone_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    load_or_create_options();
    return clone_stroke_with(view, image, clone_state.image, 0, clone_state.src_x,
                             clone_state.src_y, count, points);
}

// The source kind argument is not used. Unlike clone_stroke this does not load the options, so
// opacity and mode are those already in the globals.
BYTE clone_stroke_with(ToolView* view, CDibImage* image, CDibImage* source, int,
                       double srcX, double srcY, int count, const double* points)
{
    return clone_source_stroke(view, image, source, srcX, srcY, count, points, image_source_dab);
}
