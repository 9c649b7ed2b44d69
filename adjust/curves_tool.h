#pragma once
// The curves tool (registry row 28) and its curve editor: the tool starts one state with its
// dialog on the view's active image, clicks in the image show where a pixel lies on the
// curve (Shift or Ctrl pins it), and the editor's graph adds, drags and removes points.

#include <cstdint>

#include "adjust/curves.h"
#include "platform/window_messages.h"

struct ToolMouseEvent;
struct ToolRecord;

// What the dialog repaints (curves_update).
inline constexpr int CURVES_UPDATE_GRAPH = 0x1;
inline constexpr int CURVES_UPDATE_XRANGE_TOP = 0x2;
inline constexpr int CURVES_UPDATE_XRANGE_BOTTOM = 0x4;
inline constexpr int CURVES_UPDATE_YRANGE = 0x8;
inline constexpr int CURVES_UPDATE_DRAW = 0x200;
inline constexpr int CURVES_UPDATE_HISTOGRAM = 0x400;
inline constexpr int CURVES_UPDATE_ALL = 0xFFF;

// The graph: 256 x 256 levels inside a 2-pixel border.
inline constexpr int kCurvesGraphSize = 260;

// The curves dialog as the tool drives it; the window side implements it.
class CurvesToolDialog {
public:
    virtual ~CurvesToolDialog() = default;
    // Repaints the parts named by `flags` (CURVES_UPDATE_*).
    virtual void Refresh(int flags) = 0;
    // "Value", "Red", "Green", "Blue" and, with `alpha`, "Alpha"; `index` selected.
    virtual void FillChannels(bool alpha, int index) = 0;
    // Ends the dialog as its Cancel does.
    virtual void CancelDialog() = 0;
};

// Makes the dialog over a new state; the window side installs it.
using CurvesDialogMaker = CurvesToolDialog* (*)(CurvesState* state);
extern CurvesDialogMaker g_curvesDialogMaker;

// The state of the moment; null when no curves dialog is open.
extern CurvesState* g_curvesTool;

ToolRecord* curves_tool_new();
void curves_tool_destroy(ToolRecord* tool);
void curves_tool_control(ToolRecord* tool, int action, ToolView* view);
// Starts the state and its dialog on the view's active image, with that image's histogram.
void curves_tool_init(ToolView* view);
// The dialog is going: the state is freed, leaving the pixels as they are, and the tool ends.
void curves_tool_dialog_destroyed(CurvesState* state);
void curves_update(CurvesState* state, int flags);

// Clicks in the image, in the view's client coordinates.
void curves_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void curves_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void curves_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);

// The editor, (px, py) in graph pixels. A press takes the used slot nearest in x when it lies
// within 8, else slot (x + 8) / 16, and puts it under the pointer; motion drags it, leaving it
// out while the pointer is not between its neighbours.
void curves_graph_press(CurvesState* state, int px, int py);
void curves_graph_motion(CurvesState* state, int px, int py);
// Ends a drag: TRUE when the release lies inside the graph and the dialog should preview.
BOOL curves_graph_release(CurvesState* state, BOOL inside);

// The parts of the editor drawn into 32-bit pixels (0xAARRGGBB): the graph (260 x 260) with
// the histogram, grid, curve, points and the picked value's line; the x-range bar (256 x 16)
// with the curve's effect over a ramp; the y-range bar (16 x 256) with the output ramp.
struct CurvesColours {
    uint32_t face, shadow, dark_shadow;
};
void curves_render_graph(const CurvesState* state, uint32_t* pixels, int stride,
                         const CurvesColours& colours);
void curves_render_xrange(const CurvesState* state, uint32_t* pixels, int stride);
void curves_render_yrange(const CurvesState* state, uint32_t* pixels, int stride);
