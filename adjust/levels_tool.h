#pragma once
// The levels tool (registry row 29) and its dialog's working parts: the tool starts one
// dialog state on the view's active image, the dialog's strips show transfer gradients and
// draggable handles, and colours picked in the image act as black, grey or white points.

#include "adjust/levels.h"
#include "adjust/slider_strip.h"
#include "platform/window_messages.h"

struct ToolRecord;

// The levels dialog as the tool drives it; the window side implements it.
class LevelsToolDialog {
public:
    virtual ~LevelsToolDialog() = default;
    // Takes the parts named by `flags` (LEVELS_UPDATE_*) from the state and repaints them.
    virtual void Refresh(int flags) = 0;
    virtual void SetPreview(BOOL preview) = 0;
    virtual void ShowDialog() = 0;
    // "Value", "Red", "Green", "Blue" and, with `alpha`, "Alpha"; `index` selected.
    virtual void FillChannels(bool alpha, int index) = 0;
    // Ends the dialog as its Cancel does.
    virtual void CancelDialog() = 0;
    // The receiver of the colours picked in the image.
    virtual HWND PickReceiver() = 0;
};

// Makes the dialog over a new dialog state; the window side installs it.
using LevelsDialogMaker = LevelsToolDialog* (*)(LevelsState* state);
extern LevelsDialogMaker g_levelsDialogMaker;

// The dialog state of the moment; null when no levels dialog is open.
extern LevelsState* g_levelsTool;

ToolRecord* levels_tool_new();
void levels_tool_destroy(ToolRecord* tool);
void levels_tool_control(ToolRecord* tool, int action, ToolView* view);
// Starts the dialog state and its dialog on the view's active image, with the document's
// histogram and colour picking in the view.
void levels_tool_init(ToolView* view);
// The dialog is going: picking ends and the state is freed, leaving the pixels as they are.
void levels_tool_dialog_destroyed(LevelsState* state);

// Per channel and level j: (j - low input) / (high input - low input) (j - low input for
// equal inputs), clamped to 0..1, raised to 1 / gamma, as a byte.
void levels_calculate_transfers(LevelsState* state);
// The five handle positions from the current channel's values.
void levels_place_sliders(LevelsState* state);

// The strips, x in strip pixels (the levels start at 2). A press takes the nearest handle
// (the lower one on a tie) and sets its value from x; motion sets the active handle's value.
// Neither previews: the dialog does at the release.
void levels_input_slider_press(LevelsState* state, int x);
void levels_output_slider_press(LevelsState* state, int x);
void levels_slider_motion(LevelsState* state, int x);

// Both strips drawn into 32-bit pixels: the input strip's top rows in the transfer colours
// over a grey ramp, the output strip a ramp of the channel's colour, then the handles.
void levels_render_input_strip(const LevelsState* state, const SliderStripPixels& strip,
                               uint32_t face);
void levels_render_output_strip(const LevelsState* state, const SliderStripPixels& strip,
                                uint32_t face);

// An eyedropper pick (mode 0 black, 1 grey, 2 white; the colour as blue, green, red): the
// value channel's own end goes back to its default, then red, green and blue take the pick
// (a grey's gammas at the levels file's precision).
void levels_apply_picked_color(LevelsState* state, int mode, const BYTE* color);
