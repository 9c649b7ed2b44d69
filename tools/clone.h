#pragma once
// The clone tool (tool type 15): copies the pixels at the source offset (tools/clone_source.h)
// to the place under the brush, through the brush mask, with the tool's opacity and mode.

#include "platform/win_types.h"
#include "tools/clone_source.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct PixelRegion;
struct ToolRecord;

struct CloneOptions {
    PaintOptions paint;                              // no "build up"; "brushmask" switches
    int source_kind = 0, source_kind_default = 0;    // 0 image source, always
    int alignment = CLONE_NOT_ALIGNED, alignment_default = CLONE_NOT_ALIGNED; // "clone"/"align"
};

extern CloneOptions* clone_options;
extern int clone_opacity;
extern int clone_paint_mode;

void clone_options_load(CloneOptions* options);
CloneOptions* clone_options_new();
void clone_options_reset();
void clone_options_free();

ToolRecord* clone_new();
void clone_free(ToolRecord* tool);
void clone_init(ToolView* view);

void clone_paint(PaintCore* core, CDibImage* image, int phase);
// One dab from `source` at the offset. Paints nothing without a source (the message shows
// once), off the source, or when source and image store their pixels differently.
void clone_motion(PaintCore* core, CDibImage* image, CDibImage* source,
                  const PressureOptions* pressure, int sourceKind, int offsetX, int offsetY);
// Copies the source rows into the canvas rows: colour bytes, and the source's alpha or 255.
void clone_copy_rows(const PixelRegion* source, const PixelRegion* canvas);
// Polylines from the clone source / from the source given; the caller records undo.
BYTE clone_stroke(ToolView* view, CDibImage* image, int count, const double* points);
BYTE clone_stroke_with(ToolView* view, CDibImage* image, CDibImage* source, int sourceKind,
                       double srcX, double srcY, int count, const double* points);
