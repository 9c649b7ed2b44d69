#pragma once
// The airbrush (tool type 14): soft dabs of the foreground colour at a low strength; while
// the button is held and the pointer rests, a repeat timer on the view keeps adding dabs at
// the same place, so paint builds up.

#include "platform/win_types.h"
#include "platform/timers.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

// The repeat timer, on the stroke's view window with its own routine.
inline constexpr UINT AIRBRUSH_TIMER = 10854;

struct AirbrushOptions {
    PaintOptions paint;                        // "air brush"/"build up", "brushmask" switches
    double rate = 80.0, rate_default = 80.0;   // repeats per 10 s x 1000 (fixed)
    double pressure = 10.0, pressure_default = 10.0; // "air brush"/"pressure value", percent
};

extern AirbrushOptions* airbrush_options;
extern int airbrush_opacity;
extern int airbrush_paint_mode;

void airbrush_options_load(AirbrushOptions* options);
AirbrushOptions* airbrush_options_new();
// The record read again from the settings, made on first use.
AirbrushOptions* airbrush_options_refresh();
void airbrush_options_reset();
void airbrush_options_free();

ToolRecord* airbrush_new();
// Stops the repeat timer, then frees the paint core.
void airbrush_free(ToolRecord* tool);
void airbrush_init(ToolView* view);

// The paint core's callback: a dab per motion step, each restarting the repeat timer.
void airbrush_paint(PaintCore* core, CDibImage* image, int phase);
// The repeat timer's routine: one more dab where the stroke rests, and the timer again.
void airbrush_timer(HWND window, UINT message, UINT id, DWORD time);
// The repeat interval in milliseconds for a rate, the "brushmask" rate switch and the pen's
// pressure; 0 when no repeat is due (rate 0, or the rate following a pressure of 0).
UINT airbrush_interval(double rate, int followsPressure, double penPressure);
// One dab of strength `pressure` percent.
void airbrush_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                     double strength, int incremental);
// Polylines, each dab once, no timer; the caller records undo.
BYTE airbrush_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE airbrush_stroke_with(ToolView* view, CDibImage* image, double strength, int count,
                          const double* points);
