#pragma once
// The pencil (tool type 11): hard-edged strokes in the foreground colour, every pixel of a
// dab painted or not. The same dab, loaded with the "draw" settings, paints the outlines of
// the view's shapes, soft-edged while the draw page's antialias switch is on.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

struct PencilOptions {
    PaintOptions paint;
};

// The record the pencil and draw loads share, created on first use; null before.
extern PencilOptions* pencil_options;
// Opacity in percent and paint mode, written by both loads.
extern int pencil_opacity;
extern int pencil_paint_mode;
// 1 after the pencil load, 0 after the draw load.
extern int pencil_hard_edges;
// The draw page's shape antialias switch ("draw%u"/"antialias").
extern int draw_shape_antialias;

// The pencil's settings: "qpaint" or "pencil", the "brushmask" switches, "pencil"/"build up".
void pencil_options_load(PencilOptions* options);
// The shapes' settings: "qpaint" or "draw"; "draw"/"pressure" and "pressure opacity" as the
// pressure and opacity switches (the others stay); "draw"/"build up".
void draw_options_load(PencilOptions* options);
PencilOptions* pencil_options_new();
PencilOptions* draw_options_new();
void pencil_options_reset();
void pencil_options_free();

ToolRecord* pencil_new();
void pencil_free(ToolRecord* tool);
void pencil_init(ToolView* view);

void pencil_paint(PaintCore* core, CDibImage* image, int phase);
// One dab at the core's current position: hard unless a shape is drawn antialiased.
void pencil_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                   int incremental);
// Polylines in image coordinates with the pencil's settings / the shapes' settings; the
// caller records undo. 0 when the stroke cannot start, else 1.
BYTE pencil_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE pencil_stroke_polyline(ToolView* view, CDibImage* image, int count, const double* points);
