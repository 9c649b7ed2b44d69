#pragma once
// The paintbrush (tool type 12): soft strokes in the foreground colour with the current
// brush, with an optional exponential fade-out along the stroke and pen pressure driving
// opacity, mask pressure and size. The stroke mechanics are the paint core's.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

// Fade units: pixels, or percent of the image's larger side.
inline constexpr int PAINTBRUSH_FADE_PIXELS = 0;
inline constexpr int PAINTBRUSH_FADE_PERCENT = 65536;

struct PaintbrushOptions {
    PaintOptions paint;              // "brush"/"build up" and the "brushmask" pressure switches
    BYTE fade = 0, fade_default = 0; // "brush"/"rate"
    double fade_length = 100.0, fade_length_default = 100.0; // "brush"/"rate value"
    int fade_unit = PAINTBRUSH_FADE_PIXELS, fade_unit_default = PAINTBRUSH_FADE_PIXELS;
};

// The options of the run, created on first use; null before.
extern PaintbrushOptions* paintbrush_options;
// Opacity in percent and paint mode (LayerMode), from "qpaint" or "brush".
extern int paintbrush_opacity;
extern int paintbrush_paint_mode;

void paintbrush_options_load(PaintbrushOptions* options);
PaintbrushOptions* paintbrush_options_new();
// The record read again from the settings, made on first use.
PaintbrushOptions* paintbrush_options_refresh();
void paintbrush_options_reset();
// Frees the options record (exit).
void paintbrush_options_free();

// The registry's entries: a paint-core tool with the paintbrush's dab, colour picking and the
// brush fetched at every dab; its destroy entry; the init entry, which reloads the options.
ToolRecord* paintbrush_new();
void paintbrush_free(ToolRecord* tool);
void paintbrush_init(ToolView* view);

// The paint core's callback: a dab for each PAINT_PHASE_DAB, faded by the options.
void paintbrush_paint(PaintCore* core, CDibImage* image, int phase);
// One dab at the core's current position: fade distance in pixels along the stroke (0 for no
// fade), incremental non-zero for build-up. Paints nothing without an image, at scale 0, off
// the image or once fully faded.
void paintbrush_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                       double fadeDistance, int incremental);
// Paints the polyline of `count` (x, y) points in image coordinates with the current options
// and no pressure effects, one dab at the first point; the caller records the undo step.
// 0 when the stroke cannot start (no current brush or short memory), else 1.
BYTE paintbrush_stroke(ToolView* view, CDibImage* image, int count, const double* points);
