#pragma once
// The dab of the simplest painting tool, for tests and benchmarks of the paint core: the
// brush area filled with one colour and applied through the brush mask.

#include "pixel/layer_modes.h"
#include "tools/paint_core.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"

struct SolidDab {
    BYTE colour[4] = {0, 0, 0, 255};
    int brushOpacity = 255;
    int imageOpacity = 255;
    int hardness = BRUSH_HARD;
    int applyMode = PAINT_APPLY_INCREMENTAL;
};

inline void paint_solid_dab(PaintCore* core, CDibImage* image, const SolidDab& dab)
{
    TempBuffer* canvas = paint_core_prepare_brush_area(core, image, 1.0);
    if (!canvas)
        return;
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, canvas, 0, 0, canvas->width, canvas->height);
    pixel_region_fill_color(&pr, dab.colour);
    paint_core_apply_canvas(core, image, dab.brushOpacity, dab.imageOpacity, LAYER_MODE_NORMAL,
                            dab.hardness, 1.0, dab.applyMode);
}
