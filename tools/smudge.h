#pragma once
// The smudge tool (tool type 21): the first dab of a stroke picks up the pixels under the
// brush into an accumulation buffer; every dab blends the image under the brush into that
// buffer (the rate says how much of the buffer survives) and puts the buffer back through the
// brush mask, always at brush scale 1. It shares its opacity with blur and sharpen.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

struct SmudgeOptions {
    PaintOptions paint;                      // "brushmask" switches
    double rate = 50.0, rate_default = 50.0; // "bss2"/"rate value", 0..100
};

extern SmudgeOptions* smudge_options;

void smudge_options_load(SmudgeOptions* options);
SmudgeOptions* smudge_options_new();
void smudge_options_reset();
void smudge_options_free();

ToolRecord* smudge_new();
void smudge_free(ToolRecord* tool);
void smudge_init(ToolView* view);

void smudge_paint(PaintCore* core, CDibImage* image, int phase);
// Picks up the pixels under the brush at the current position; where an image edge cuts the
// brush area the rest of the buffer takes the colour under the pointer. FALSE without an
// image or brush area.
BYTE smudge_start(PaintCore* core, CDibImage* image);
// The brush mask's size plus one pixel on every side, centred on the current position.
void smudge_accumulation_rect(const PaintCore* core, int* x, int* y, int* width, int* height);
// Replaces the accumulation buffer; `fill` (colour bytes, then alpha) sets every pixel when
// given.
void smudge_allocate(int width, int height, int bytes, const BYTE* fill, bool withAlpha);
void smudge_finish(PaintCore* core, CDibImage* image);
// How much of the buffer survives a dab, 0..255: the rate in percent, doubled by the pen's
// pressure when the pressure options' rate switch is on, at most all of it.
int smudge_blend_weight(double rate, const PressureOptions* pressure, double penPressure);
// One dab; nothing without an image, a picked-up buffer or a brush area.
void smudge_motion(PaintCore* core, const PressureOptions* pressure, double rate, CDibImage* image);

// Polylines: with the record's rate, or with the rate given; the caller records undo.
BYTE smudge_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE smudge_stroke_with(ToolView* view, CDibImage* image, double rate, int count,
                        const double* points);
