#pragma once
// The gradient tool (tool type 10): the user drags a line, Ctrl snapping it to multiples of
// 15 degrees, and the selection (or the whole image) is filled with a gradient along it as
// one "Gradient" undo step.

#include "tools/tool_options.h"

struct DrawCore;
struct ToolRecord;
class ToolView;

struct BlendOptions {
    PaintOptions paint;
    double offset = 0, offset_default = 0; // "blend"/"offset", percent
    int blend_mode = 0, blend_mode_default = 0;
    int shape = 0, shape_default = 0;
    int repeat = 0, repeat_default = 0;
    int supersample = 0, supersample_default = 0; // "blend"/"supersampling"
    int max_depth = 3, max_depth_default = 3;
    double threshold = 0.2, threshold_default = 0.2;
    int reverse = 0, reverse_default = 0; // "blend"/"reverse"
};

// The options of the run, created on first use; null before.
extern BlendOptions* blend_options;
// Opacity in percent and paint mode (LayerMode), from "qpaint" or "blend".
extern int blend_opacity;
extern int blend_paint_mode;

void blend_options_load(BlendOptions* options);
BlendOptions* blend_options_new();
// Blend mode, shape, repeat and reverse back to their defaults.
void blend_options_reset();
void blend_options_free();
// The shape of a gradient type of the options page (0-6); `shape` for any other.
int blend_shape_of_page_type(int type, int shape);

// The tool's own record: its overlay line and the dragged points in image coordinates.
struct BlendToolData {
    DrawCore* core = nullptr;
    int start_x = 0, start_y = 0;
    int end_x = 0, end_y = 0;
};

// The registry's entries.
ToolRecord* blend_tool_new();
void blend_tool_free(ToolRecord* tool);
void blend_tool_init(ToolView* view);

// Turns the end point about the start to the nearest multiple of 15 degrees, in the integer
// steps of the Ctrl drag; a horizontal line stays as it is.
void blend_snap_line(int startX, int startY, int* endX, int* endY);
