/*
 * Lightens or darkens the pixels under a brush through a lookup table made from exposure, variant
 * and tonal range. The paint callback builds the table when a stroke starts, uses it for the dabs
 * and frees it at the finish, keeping it in the shared options record meanwhile. A polyline stroke
 * builds a table of its own and passes it to its dabs through g_polylineLut. Both routes meet in
 * dodgeburn_motion, which maps the pixels into the paint canvas and has the paint core apply it.
 */
#include "tools/dodgeburn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/paint_core.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/variant_paint_tool.h"

DodgeBurnOptions* dodgeburn_options = nullptr;
int dodgeburn_opacity = 100;

namespace {

// Scales exposure in the curves: at full exposure highlights change by a third and shadows shift
// by a third.
constexpr float kThird = 0.333333f;

// The table of the polyline stroke that runs.
const Lut* g_polylineLut = nullptr;

DodgeBurnOptions* reload(int variant)
{
    return reload_variant_tool_options(dodgeburn_options, variant, &dodgeburn_options_load,
                                       &dodgeburn_options_new_dodge, &dodgeburn_options_new_burn);
}

void dodgeburn_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    variant_cursor_update(tool, event, view,
                          dodgeburn_options && dodgeburn_options->variant == DODGEBURN_BURN);
}

ToolRecord* new_tool(int variant)
{
    reload(variant);
    return variant_paint_tool_new(TOOL_TYPE_DODGE, dodgeburn_paint, dodgeburn_cursor_update);
}

DodgeBurnOptions* options_new(int variant)
{
    return new_variant_tool_options(TOOL_TYPE_DODGE, dodgeburn_options_reset,
                                    &dodgeburn_options_load, variant);
}

// Counts of 2 and 4 are grey and colour with alpha as the last channel; 1 and 3 have none. The
// curves return alpha unchanged, so dodging and burning leave transparency alone.
bool is_alpha_table(int count, int channel)
{
    return (count == 2 && channel == 1) || (count == 4 && channel == 3);
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    if (phase == PAINT_PHASE_DAB)
        dodgeburn_motion(core, pressure_options_none(), g_polylineLut, image);
}

} // namespace

void dodgeburn_options_load(DodgeBurnOptions* options, int variant)
{
    options->variant = options->variant_default = variant;
    // Each variant has a section of its own for range and exposure, so variant 1 reads "db1". The
    // opacity below comes from "db" and is shared.
    const std::string section = "db" + std::to_string(variant);
    options->tonal_range = options->tonal_range_default =
        GetProfileInt(section.c_str(), "mode", DODGEBURN_HIGHLIGHTS);
    // The page's range: beyond it the burnt shadows divide by zero.
    options->exposure = options->exposure_default =
        std::clamp(GetProfileInt(section.c_str(), "exposure", 50), 0, 100);
    paint_options_load_shared(&options->paint, "db", &dodgeburn_opacity, nullptr, false);
}

DodgeBurnOptions* dodgeburn_options_new_dodge()
{
    return options_new(DODGEBURN_DODGE);
}

DodgeBurnOptions* dodgeburn_options_new_burn()
{
    return options_new(DODGEBURN_BURN);
}

void dodgeburn_options_reset()
{
    reset_paint_tool_options(dodgeburn_options);
}

void dodgeburn_options_free()
{
    if (dodgeburn_options) {
        // The record holds the pointer to the table, so the table goes first.
        lut_free(dodgeburn_options->lut);
        dodgeburn_options->lut = nullptr;
    }
    free_paint_tool_options(dodgeburn_options);
}

ToolRecord* dodge_new()
{
    return new_tool(DODGEBURN_DODGE);
}

ToolRecord* burn_new()
{
    return new_tool(DODGEBURN_BURN);
}

void dodgeburn_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void dodge_init(ToolView*)
{
    reload(DODGEBURN_DODGE);
}

void burn_init(ToolView*)
{
    reload(DODGEBURN_BURN);
}

void dodgeburn_paint(PaintCore* core, CDibImage* image, int phase)
{
    DodgeBurnOptions* options = dodgeburn_options;
    if (!options)
        return;
    switch (phase) {
    case PAINT_PHASE_START:
        // Releases a table left by a stroke that never reached its finish phase, before the
        // pointer is overwritten.
        lut_free(options->lut);
        options->lut = lut_new();
        if (image)
            dodgeburn_make_lut(options->exposure, options->variant, options->tonal_range,
                               options->lut, image);
        break;
    case PAINT_PHASE_DAB:
        if (options->lut)
            dodgeburn_motion(core, options->paint.pressure, options->lut, image);
        break;
    case PAINT_PHASE_FINISH:
        lut_free(options->lut);
        // Cleared so that a later dab or the next start does not use the freed table.
        options->lut = nullptr;
        break;
    default:
        break;
    }
}

double dodgeburn_highlights(void* exposure, int count, int channel, float value)
{
    if (is_alpha_table(count, channel))
        return value;
    const float e = *static_cast<const float*>(exposure);
    return (1 + e * kThird) * value;
}

// A gamma curve that keeps 0 and 1 and bends what lies between. At 0.5 the power is 1 / 1.5 and
// turns 0.5 into about 0.63; at -0.5 it is about 1.17 and gives about 0.45. Both formulas give 1
// at exposure 0, so there is no jump.
double dodgeburn_midtones(void* exposure, int count, int channel, float value)
{
    if (is_alpha_table(count, channel))
        return value;
    const float e = *static_cast<const float*>(exposure);
    const double power = e < 0 ? 1 - e * kThird : 1 / (1.0 + e);
    return std::pow(static_cast<double>(value), power);
}

double dodgeburn_shadows(void* exposure, int count, int channel, float value)
{
    if (is_alpha_table(count, channel))
        return value;
    const float e = *static_cast<const float*>(exposure);
    if (e >= 0) {
        // Lifts black to f and keeps 1 in place. At exposure 0.5, f is about 0.167, so 0 becomes
        // 0.167 and 0.5 becomes 0.583.
        const float f = kThird * e;
        return f + value - f * value;
    }
    // The inverse of the dodge formula: values below f go to 0 and the rest stretch over the full
    // range. At -0.5, 0.5 becomes about 0.333 / 0.833 = 0.4.
    const float f = -kThird * e;
    return value < f ? 0.0 : (value - f) / (1 - f);
}

// Turns percent and variant into one signed exposure: 50 becomes 0.5 for dodge and -0.5 for burn.
// The curves read it through a void pointer as a float, so e must keep that type.
void dodgeburn_make_lut(double exposure, int variant, int tonalRange, Lut* lut,
                        const CDibImage* image)
{
    float e = static_cast<float>(exposure / 100);
    if (variant == DODGEBURN_BURN)
        e = -e;
    // Any range other than highlights and shadows gets the midtones curve, including an unknown
    // number read from the settings.
    const LutCallback curve = tonalRange == DODGEBURN_HIGHLIGHTS ? dodgeburn_highlights
                              : tonalRange == DODGEBURN_SHADOWS  ? dodgeburn_shadows
                                                                 : dodgeburn_midtones;
    // Alpha is counted on top of the pixel's bytes; is_alpha_table recognises the alpha channel
    // from this count.
    const int count = image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
    lut_build2(lut, curve, &e, count);
}

void dodgeburn_motion(PaintCore* core, const PressureOptions* pressure, const Lut* lut,
                      CDibImage* image)
{
    if (!image || !lut)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    if (!canvas)
        return;
    // Clips the canvas to the image. A canvas at -3 with a width of 13 leaves columns 0 to 10, the
    // end exclusive.
    const int x1 = std::clamp(canvas->x, 0, image->GetWidth());
    const int y1 = std::clamp(canvas->y, 0, image->GetHeight());
    const int x2 = std::clamp(canvas->x + canvas->width, 0, image->GetWidth());
    const int y2 = std::clamp(canvas->y + canvas->height, 0, image->GetHeight());
    if (x1 == x2 || y1 == y2)
        return;
    const int width = x2 - x1, height = y2 - y1;

    // Always from the stroke's starting pixels: dabs of one stroke do not compound.
    TempBuffer* original = paint_core_copy_original_area(core, image, x1, y1, x2, y2);
    if (!original)
        return;
    const bool alpha = image->HasAlpha();
    // Has the image's own channel layout, so the table's channels line up with the pixels.
    TempBufferPtr mapped = make_temp_buffer_ptr(temp_buffer_new(
        width, height, image->GetBytesPerPixel() + (alpha ? 1 : 0), 0, 0, nullptr, false));
    if (!mapped)
        return;
    PixelRegion from, through, to;
    pixel_region_attach_temp_buffer(&from, original, 0, 0, width, height);
    pixel_region_attach_temp_buffer(&through, mapped.get(), 0, 0, width, height);
    lut_apply_region(lut, &from, &through);
    // The clipped part goes back to its place within the canvas: with the canvas at -3 and x1 at 0
    // it starts at column 3.
    pixel_region_attach_temp_buffer(&to, canvas, x1 - canvas->x, y1 - canvas->y, width, height);
    if (alpha)
        pixel_region_copy(&through, &to);
    else
        pixel_region_copy_opaque(&through, &to);

    const int opacity =
        pressure_brush_opacity(dodgeburn_opacity * 255 / 100, pressure, core->current.pressure);
    // The constant mode goes with reading the starting pixels above; the opacity, already adjusted
    // for pressure, is passed as the first of the two strengths.
    paint_core_replace_canvas(core, image, opacity, 255,
                              pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT, scale,
                              PAINT_APPLY_CONSTANT);
}

BYTE dodgeburn_stroke(ToolView* view, CDibImage* image, int count, const double* points,
                      int variant)
{
    // Every variant other than DODGEBURN_BURN is taken as dodge, and the shared record is reloaded
    // to match.
    const DodgeBurnOptions& options = *reload(variant == DODGEBURN_BURN);
    return dodgeburn_stroke_with(view, image, options.exposure, options.variant,
                                 options.tonal_range, count, points);
}

BYTE dodgeburn_stroke_with(ToolView* view, CDibImage* image, double exposure, int variant,
                           int tonalRange, int count, const double* points)
{
    // Building the table reads the image's format, so a null image has to be turned away first.
    if (!image)
        return 0;
    Lut* lut = lut_new();
    dodgeburn_make_lut(exposure, variant, tonalRange, lut, image);
    g_polylineLut = lut;
    const BYTE painted = paint_core_stroke_polyline(view, image, count, points, polyline_dab);
    // Cleared before the table is freed, so the global never points at released memory.
    g_polylineLut = nullptr;
    lut_free(lut);
    return painted;
}
