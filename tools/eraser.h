#pragma once
// The eraser (tool type 13): each dab takes coverage away in erase mode, or gives it back in
// anti-erase mode, through the current brush, optionally hard-edged. Ctrl and Alt do not pick
// colours with it.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

struct EraserOptions {
    PaintOptions paint;                        // "eraser"/"build up", the "brushmask" switches
    BYTE hard_edge = 0, hard_edge_default = 0; // "eraser"/"hard edge"
    BYTE anti_erase = 0, anti_erase_default = 0; // "eraser"/"antierase"
};

extern EraserOptions* eraser_options;
// Opacity in percent, from "qpaint" or "eraser"; the eraser has no paint mode of its own.
extern int eraser_opacity;

void eraser_options_load(EraserOptions* options);
EraserOptions* eraser_options_new();
// The record read again from the settings, made on first use.
EraserOptions* eraser_options_refresh();
void eraser_options_reset();
void eraser_options_free();

ToolRecord* eraser_new();
void eraser_free(ToolRecord* tool);
void eraser_init(ToolView* view);

void eraser_paint(PaintCore* core, CDibImage* image, int phase);
void eraser_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                   int hardEdge, int incremental, int antiErase);
// Polylines with the eraser's settings, or with the values given; the caller records undo.
BYTE eraser_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE eraser_stroke_with(ToolView* view, CDibImage* image, int count, const double* points,
                        int hardEdge, int incremental, int antiErase);
