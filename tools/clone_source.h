#pragma once
// The clone and heal tools each keep a source: Ctrl+click (without Shift) picks the source
// image and point, and strokes paint from the same offset, found at the first dab. An image
// that is being freed tells both tools to forget it, so no tool paints from freed pixels.

#include "platform/win_types.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct PressureOptions;

// Alignment of strokes with their source.
inline constexpr int CLONE_NOT_ALIGNED = 0; // each stroke starts again at the source point
inline constexpr int CLONE_ALIGNED = 1;     // the first stroke's offset stays
inline constexpr int CLONE_REGISTERED = 2;  // offset 0: the same coordinates of the source

struct CloneSource {
    CDibImage* image = nullptr;
    ToolView* view = nullptr; // only recorded
    int src_x = 0, src_y = 0;
    int dest_x = 0, dest_y = 0;
    int offset_x = 0, offset_y = 0;
    int first = 1;            // the next dab finds the offset again
    int orig_x = 0, orig_y = 0; // source point at the start of a non-aligned stroke
    int warned = 0;           // the missing-source message shows once until a source is set
};

extern CloneSource clone_state;
extern CloneSource heal_state;

// A dab from `source` at the offset; `pressure` is what the pen drives.
using CloneDab = void (*)(PaintCore* core, CDibImage* image, CDibImage* source,
                          const PressureOptions* pressure, int offsetX, int offsetY);

// The clone tool's paint callback on a source state: Ctrl sets the source, other dabs paint
// through `dab` at the offset the alignment gives.
void clone_source_paint(CloneSource* state, int alignment, PaintCore* core, CDibImage* image,
                        int phase, const PressureOptions* pressure, CloneDab dab);
// The polyline stroke of both tools: offset from the first point, stopping at a repeated
// point, each dab through `dab` with no pen effects. 0 when the stroke cannot start.
BYTE clone_source_stroke(ToolView* view, CDibImage* image, CDibImage* source, double srcX,
                         double srcY, int count, const double* points, CloneDab dab);
// Shows the missing-source message unless it already shows for this state; false without a
// source.
bool clone_source_check(CloneSource* state, CDibImage* source);

// Whether the clone / heal tool has a source image to paint from.
bool clone_source_is_set();
bool heal_source_is_set();
void clone_set_source(CDibImage* image);
void heal_set_source(CDibImage* image);
