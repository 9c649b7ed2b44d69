/*
 * Paints by copying pixels from a source position and fitting them to the pixels under the brush.
 * Interactive phases and scripted strokes both go through the shared clone source code, which gets
 * heal_motion as the routine for a dab. For a dab, heal_motion clips the source rectangle, copies
 * source and target, runs heal_region on the copies and has the paint core put the result into the
 * image. The source position lives in heal_state, while options and opacity are globals filled
 * from the settings, so they must be loaded before painting.
 */
#include "tools/heal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "image/DibImage.h"
#include "tools/paint_core.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/heal_region.h"
#include "tools/paint_core_events.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

HealOptions* heal_options = nullptr;
int heal_opacity = 100;
int heal_paint_mode = 0;

namespace {

constexpr char kSection[] = "heal";

HealOptions* load_or_create_options()
{
    return refresh_paint_tool_options(heal_options, &heal_options_new, &heal_options_load);
}

// Set as the draw core's callback by heal_new, so that the tool draws nothing through it.
void draw_nothing(ToolRecord*) {}

// A copy of the region's pixels with a separate alpha plane: the region's alpha when
// `withAlpha`, else opaque.
TempBufferPtr copy_of(const PixelRegion* region, int bytes, bool withAlpha)
{
    // The fill is black with opaque alpha: for three colour bytes it reads 0, 0, 0, 255. The alpha
    // comes after the colour bytes, so `bytes` can be at most 3.
    BYTE fill[4] = {};
    fill[bytes] = 255;
    TempBufferPtr copy =
        make_temp_buffer_ptr(temp_buffer_new(region->w, region->h, bytes + 1, 0, 0, fill, false));
    if (!copy)
        return copy;
    PixelRegion to;
    pixel_region_attach_temp_buffer(&to, copy.get(), 0, 0, region->w, region->h);
    if (withAlpha)
        pixel_region_copy(region, &to);
    else
        pixel_region_copy_opaque(region, &to);
    return copy;
}

} // namespace

void heal_options_load(HealOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &heal_opacity, &heal_paint_mode, false);
    // The stored value also becomes the default.
    options->alignment = options->alignment_default = GetProfileInt(kSection, "align", 0);
}

HealOptions* heal_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_HEAL, heal_options_reset, &heal_options_load);
}

void heal_options_reset()
{
    reset_paint_tool_options(heal_options);
}

void heal_options_free()
{
    free_paint_tool_options(heal_options);
}

ToolRecord* heal_new()
{
    load_or_create_options();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_HEAL, heal_paint);
    PaintCore* core = paint_core_of(tool);
    core->flags = 0;
    core->draw_core->draw = draw_nothing;
    return tool;
}

void heal_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void heal_init(ToolView*)
{
    load_or_create_options();
}

void heal_paint(PaintCore* core, CDibImage* image, int phase)
{
    // Without options there is no alignment or pressure setting to pass on, so the phase is
    // ignored.
    if (!heal_options)
        return;
    clone_source_paint(&heal_state, heal_options->alignment, core, image, phase,
                       heal_options->paint.pressure, heal_motion);
}

int heal_source_region(CDibImage* image, PaintCore* core, CDibImage* source, int offsetX,
                       int offsetY, TempBuffer* canvas, int* x, int* y, int* width, int* height,
                       PixelRegion* sourceRegion)
{
    const int x1 = std::max(offsetX + canvas->x, 0);
    const int y1 = std::max(offsetY + canvas->y, 0);
    const int x2 = std::min(offsetX + canvas->x + canvas->width, source->GetWidth());
    const int y2 = std::min(offsetY + canvas->y + canvas->height, source->GetHeight());
    if (x2 <= x1 || y2 <= y1)
        return 0;
    // When an image heals from itself, the pixels come from the paint core's copy of the original,
    // so that dabs do not pick up what earlier ones painted. That buffer holds just the rectangle,
    // hence the region starts at 0, 0.
    if (source == image) {
        TempBuffer* original = paint_core_copy_original_area(core, image, x1, y1, x2, y2);
        if (!original)
            return 0;
        pixel_region_attach_temp_buffer(sourceRegion, original, 0, 0, x2 - x1, y2 - y1);
    } else {
        pixel_region_attach_image(sourceRegion, source, x1, y1, x2 - x1, y2 - y1, false);
    }
    *x = x1 - offsetX - canvas->x;
    *y = y1 - offsetY - canvas->y;
    *width = x2 - x1;
    *height = y2 - y1;
    return 1;
}

void heal_clear_canvas(TempBuffer* canvas)
{
    std::memset(canvas->data, 0, std::size_t(canvas->width) * canvas->height * canvas->bytes);
    if (canvas->alpha)
        std::memset(canvas->alpha, 0, std::size_t(canvas->width) * canvas->height);
}

void heal_motion(PaintCore* core, CDibImage* image, CDibImage* source,
                 const PressureOptions* pressure, int offsetX, int offsetY)
{
    // This check has to stay ahead of the first use of the source.
    if (!clone_source_check(&heal_state, source))
        return;
    const bool sourceAlpha = source->HasAlpha();
    if (!image)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    // Both copies below are laid out with the canvas's byte count, so a source of another pixel
    // size cannot be used.
    if (!canvas || source->GetBytesPerPixel() != canvas->bytes)
        return;
    int px = 0, py = 0, pw = 0, ph = 0;
    PixelRegion sourceRegion;
    if (!heal_source_region(image, core, source, offsetX, offsetY, canvas, &px, &py, &pw, &ph,
                            &sourceRegion))
        return;
    heal_clear_canvas(canvas);

    // Healing works on copies: heal_region changes its target, and neither the source nor the
    // image may change at this point.
    TempBufferPtr sourceCopy = copy_of(&sourceRegion, canvas->bytes, sourceAlpha);
    PixelRegion under;
    pixel_region_attach_image(&under, image, canvas->x, canvas->y, canvas->width, canvas->height,
                              false);
    TempBufferPtr targetCopy = copy_of(&under, canvas->bytes, sourceAlpha);
    // Only a source rectangle wholly inside the source image heals.
    if (!sourceCopy || !targetCopy || pw != canvas->width || ph != canvas->height)
        return;

    const int hardness = pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT;
    TempBuffer* mask = paint_core_get_brush_mask(core, hardness, scale);
    if (!mask)
        return;
    // The mask is centred on the brush position, so its corner can fall left of or above the
    // image. At x = 3.7 with a mask 20 wide, dx is 3 - 10 = -7, and the mask is read from column 7
    // to stay in line with the clipped canvas.
    const int dx = static_cast<int>(std::floor(core->current.x)) - mask->width / 2;
    const int dy = static_cast<int>(std::floor(core->current.y)) - mask->height / 2;
    PixelRegion maskRegion, target, from;
    pixel_region_attach_temp_buffer(&maskRegion, mask, dx < 0 ? -dx : 0, dy < 0 ? -dy : 0, pw, ph);
    pixel_region_attach_temp_buffer(&target, targetCopy.get(), 0, 0, pw, ph);
    pixel_region_attach_temp_buffer(&from, sourceCopy.get(), 0, 0, pw, ph);
    if (!heal_region(&target, &from, &maskRegion))
        return;
    sourceCopy.reset();
    PixelRegion part;
    // px and py are 0 here, since a rectangle of full canvas size was not clipped.
    pixel_region_attach_temp_buffer(&part, canvas, px, py, pw, ph);
    pixel_region_copy(&target, &part);
    // The target region points into this copy, so it can be released only after the pixels have
    // reached the canvas.
    targetCopy.reset();

    // Turns percent into 0..255, rounding down: 50 becomes 127. Pen pressure then affects only the
    // brush opacity; the plain value is passed along with it.
    const int opacity = heal_opacity * 255 / 100;
    const int brushOpacity = pressure_brush_opacity(opacity, pressure, core->current.pressure);
    paint_core_replace_canvas_region(core, image, brushOpacity, opacity, hardness, scale,
                                     PAINT_APPLY_INCREMENTAL);
}

BYTE heal_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    // Reads the settings first, because heal_motion takes the opacity from the global they fill.
    load_or_create_options();
    return heal_stroke_with(view, image, heal_state.image, heal_state.src_x, heal_state.src_y,
                            count, points);
}

// Does not load the settings itself: the opacity is the one last loaded, or 100 if none has been.
BYTE heal_stroke_with(ToolView* view, CDibImage* image, CDibImage* source, double srcX,
                      double srcY, int count, const double* points)
{
    return clone_source_stroke(view, image, source, srcX, srcY, count, points, heal_motion);
}
