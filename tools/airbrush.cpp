/*
 * Paints dabs on two paths that meet in airbrush_motion. In a live stroke the paint core calls
 * airbrush_paint, which puts a dab, notes the core and image in g_repeat and arms a timer;
 * airbrush_timer then repeats the dab and arms the timer again until a new phase stops it.
 * Polyline strokes go through polyline_dab instead, with their strength in g_polylineStrength and
 * no timer. The options record must be loaded before a live stroke, since airbrush_paint does
 * nothing without it.
 */
#include "tools/airbrush.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
#include "tools/tool_view.h"

AirbrushOptions* airbrush_options = nullptr;
int airbrush_opacity = 100;
int airbrush_paint_mode = 0;

namespace {

constexpr char kSection[] = "air brush";
constexpr double kRate = 80.0;
// The longest interval a timer takes.
constexpr double kMaxInterval = INT_MAX;

// What the repeat timer paints on while it is armed.
struct Repeat {
    // The core and image are borrowed. stop_repeat leaves both pointers set and clears only
    // `armed`, so airbrush_free has to reset the whole record.
    PaintCore* core = nullptr;
    CDibImage* image = nullptr;
    int armed = 0;
};
Repeat g_repeat;

// The polyline callback has no parameter for a strength, so airbrush_stroke_with leaves it here
// before the stroke starts.
double g_polylineStrength = 10.0;

HWND window_of(const ToolView* view)
{
    return view ? const_cast<ToolView*>(view)->OverlayWindow() : nullptr;
}

void stop_repeat(HWND window)
{
    if (window)
        KillTimer(window, AIRBRUSH_TIMER);
    // Cleared even without a window, so that a tick arriving late finds nothing to do in
    // airbrush_timer.
    g_repeat.armed = 0;
}

void arm_repeat(HWND window, PaintCore* core)
{
    const AirbrushOptions& options = *airbrush_options;
    // Worked out anew at each arming, so the repeat speed follows the pen's present pressure.
    const UINT interval =
        airbrush_interval(options.rate, options.paint.pressure->rate, core->current.pressure);
    if (interval == 0 || !window)
        return;
    if (SetTimer(window, AIRBRUSH_TIMER, interval, airbrush_timer))
        g_repeat.armed = 1;
}

void dab_with_options(PaintCore* core, CDibImage* image)
{
    const AirbrushOptions& options = *airbrush_options;
    airbrush_motion(core, image, options.paint.pressure, options.pressure,
                    options.paint.incremental);
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    // The start and finish phases need no work here because this path never arms the timer.
    if (phase == PAINT_PHASE_DAB)
        airbrush_motion(core, image, pressure_options_none(), g_polylineStrength, 0);
}

} // namespace

void airbrush_options_load(AirbrushOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &airbrush_opacity, &airbrush_paint_mode,
                              true);
    // The rate is not read from the settings; the value and its default are both the constant.
    options->rate = options->rate_default = kRate;
    // The stored percentage becomes the default as well as the current value, 10 if none is
    // stored.
    options->pressure = options->pressure_default = GetProfileInt(kSection, "pressure value", 10);
}

AirbrushOptions* airbrush_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_AIRBRUSH, airbrush_options_reset,
                                  &airbrush_options_load);
}

AirbrushOptions* airbrush_options_refresh()
{
    return refresh_paint_tool_options(airbrush_options, &airbrush_options_new,
                                      &airbrush_options_load);
}

void airbrush_options_reset()
{
    reset_paint_tool_options(airbrush_options);
}

void airbrush_options_free()
{
    free_paint_tool_options(airbrush_options);
}

ToolRecord* airbrush_new()
{
    airbrush_options_refresh();
    ToolRecord* tool = paint_core_new(TOOL_TYPE_AIRBRUSH, airbrush_paint);
    paint_core_of(tool)->pick_colors = 1;
    return tool;
}

void airbrush_free(ToolRecord* tool)
{
    // The order matters: the timer is stopped and g_repeat emptied while the core still exists, so
    // no tick can reach a freed core.
    stop_repeat(window_of(tool->view));
    g_repeat = {};
    paint_core_free(tool);
}

void airbrush_init(ToolView*)
{
    airbrush_options_refresh();
}

UINT airbrush_interval(double rate, int followsPressure, double penPressure)
{
    if (rate == 0)
        return 0;
    // Despite its name this counts repeats in ten seconds. Half pressure leaves the rate as it is
    // and full pressure doubles it: rate 80 gives 10000 / 80 = 125 ms, and at pressure 1.0 it
    // gives 62 ms after truncation.
    const double perSecond = followsPressure ? rate * 2 * penPressure : rate;
    // Written as a negation so that a NaN is turned away together with zero and negative values.
    if (!(perSecond > 0))
        return 0;
    // A very light pressure can give a quotient beyond the range of UINT, so it is capped before
    // the cast.
    return static_cast<UINT>(std::min(std::trunc(10000 / perSecond), kMaxInterval));
}

void airbrush_paint(PaintCore* core, CDibImage* image, int phase)
{
    if (!image || !airbrush_options)
        return;
    const HWND window = window_of(core->view);
    switch (phase) {
    case PAINT_PHASE_START:
    case PAINT_PHASE_FINISH:
        stop_repeat(window);
        break;
    case PAINT_PHASE_DAB:
        // Each motion step restarts the wait. While steps arrive faster than the interval the
        // timer does not fire, and the extra dabs begin once the pointer rests.
        stop_repeat(window);
        dab_with_options(core, image);
        g_repeat.core = core;
        g_repeat.image = image;
        arm_repeat(window, core);
        break;
    default:
        break;
    }
}

void airbrush_timer(HWND window, UINT, UINT, DWORD)
{
    if (!g_repeat.armed || !g_repeat.core || !airbrush_options)
        return;
    dab_with_options(g_repeat.core, g_repeat.image);
    arm_repeat(window, g_repeat.core);
}

void airbrush_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                     double strength, int incremental)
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

    // Pressure 0.5 is neutral: strength 10 stays 10 there and becomes 20 at full pressure.
    if (pressure->pressure)
        strength *= 2 * core->current.pressure;
    const int imageOpacity = std::min(airbrush_opacity * 255 / 100, 255);
    // Percent to the 0 to 255 scale, rounded: strength 10 gives 26. The cap is needed because
    // pressure can take strength to 200 percent, which would be 510.
    const int brushOpacity = std::min(static_cast<int>(strength * 255 / 100 + 0.5), 255);
    paint_core_apply_canvas(core, image, brushOpacity, imageOpacity, airbrush_paint_mode,
                            BRUSH_SOFT, scale,
                            incremental ? PAINT_APPLY_INCREMENTAL : PAINT_APPLY_CONSTANT);
}

BYTE airbrush_stroke(ToolView* view, CDibImage* image, int count, const double* points)
{
    // The settings are read again for each call, so a changed "pressure value" takes effect at
    // once.
    const AirbrushOptions& options = *airbrush_options_refresh();
    return airbrush_stroke_with(view, image, options.pressure, count, points);
}

BYTE airbrush_stroke_with(ToolView* view, CDibImage* image, double strength, int count,
                          const double* points)
{
    g_polylineStrength = strength;
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}
