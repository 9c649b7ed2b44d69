/*
 * Walks a list of points through the headless paint core, from beginning the stroke to releasing
 * its buffers.
 */
#include "tools/polyline_stroke.h"

BYTE paint_core_stroke_polyline(ToolView* view, CDibImage* image, int count, const double* points,
                                PaintCallback dab, bool stopAtRepeat)
{
    if (!image || count < 1 || !points)
        return 0;
    PaintCore* core = paint_core_headless();
    if (!paint_core_begin_stroke(core, view, image, points[0], points[1]))
        return 0;
    core->paint = dab;
    core->start = core->last = core->current;
    core->flags = PAINT_CORE_REFRESH_BRUSH;
    // Painted directly because interpolation starts from `last`; a single point thus still gives
    // one dab.
    dab(core, image, PAINT_PHASE_DAB);
    for (int i = 1; i < count; ++i) {
        core->current.x = points[2 * i];
        core->current.y = points[2 * i + 1];
        if (!paint_core_interpolate_stroke(core, image) && stopAtRepeat)
            break;
        core->last = core->current;
    }
    paint_core_end_stroke(core, image);
    paint_core_release_buffers();
    return 1;
}

const PressureOptions* pressure_options_none()
{
    // Static, so the returned pointer stays valid after the call and all callers share one record.
    static const PressureOptions none{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return &none;
}
