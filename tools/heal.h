#pragma once
// The heal tool (tool type 16): texture from the source place (tools/clone_source.h) takes
// the colour and shading of the place under the brush; each dab solves for the smooth
// difference between the two inside the brush mask (tools/heal_region.h).

#include "platform/win_types.h"
#include "tools/clone_source.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct PixelRegion;
struct TempBuffer;
struct ToolRecord;

struct HealOptions {
    PaintOptions paint; // no "build up"; "brushmask" switches
    int alignment = CLONE_NOT_ALIGNED, alignment_default = CLONE_NOT_ALIGNED; // "heal"/"align"
};

extern HealOptions* heal_options;
extern int heal_opacity;
extern int heal_paint_mode; // read and kept: the heal dab replaces pixels

void heal_options_load(HealOptions* options);
HealOptions* heal_options_new();
void heal_options_reset();
void heal_options_free();

ToolRecord* heal_new();
void heal_free(ToolRecord* tool);
void heal_init(ToolView* view);

void heal_paint(PaintCore* core, CDibImage* image, int phase);
// One dab. Paints nothing without a source (the message shows once), when the source
// rectangle is not wholly inside the source image, when source and image store their pixels
// differently, or when memory is short.
void heal_motion(PaintCore* core, CDibImage* image, CDibImage* source,
                 const PressureOptions* pressure, int offsetX, int offsetY);
// The part of the source under the canvas moved by the offset (the stroke's starting pixels
// when the source is the image): 1 with the source region and the part's place and size in
// the canvas, 0 when they do not meet.
int heal_source_region(CDibImage* image, PaintCore* core, CDibImage* source, int offsetX,
                       int offsetY, TempBuffer* canvas, int* x, int* y, int* width, int* height,
                       PixelRegion* sourceRegion);
void heal_clear_canvas(TempBuffer* canvas);
BYTE heal_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE heal_stroke_with(ToolView* view, CDibImage* image, CDibImage* source, double srcX,
                      double srcY, int count, const double* points);
