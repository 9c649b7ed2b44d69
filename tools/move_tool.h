#pragma once
// The move tool (tool type 31): moves what lies under the pointer - a guide, the active layer
// (picking the layer under the pointer first when autoselect is on) with its linked layers,
// the selected pixels, the floating layer, the edited alpha channel or layer mask, or with
// "moveselect" only the selection outline. The moves themselves are edit-selection drags
// (selection/edit_selection.h); guides it drags itself, and it drops a guide released outside
// the visible canvas. Between moves it frames what the next move would affect.

#include "tools/tool_options.h"

class CSprite;
class ToolView;
struct DrawCore;
struct GuideRecord;
struct ToolRecord;

// "move"/"autoselect" (default 1) and "move"/"moveselect" (default 0).
struct MoveOptions {
    ToolOptions header;
    int autoselect = 1;
    int moveselect = 0;
};

inline constexpr int GUIDE_HORIZONTAL = 0;
inline constexpr int GUIDE_VERTICAL = 1;
inline constexpr int GUIDE_NONE = 2;

struct MoveToolData {
    CSprite* anchor = nullptr;     // the floating layer a click on another layer anchors
    GuideRecord* guide = nullptr;  // the guide being moved or last placed; null for a new one
    int moving_guide = 0;
    int guide_position = 0;        // canvas pixels along the guide's axis
    int guide_orientation = GUIDE_NONE;
    ToolView* guide_view = nullptr;
    int click_x = 0, click_y = 0;  // client point of the click that chose the anchor
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the frame shown between moves, canvas pixels
    DrawCore* bounds = nullptr;
    DrawCore* guide_line = nullptr; // the dragged guide's line, only during a guide drag
};

extern MoveOptions* move_options;

MoveOptions* move_options_new();
void move_options_reload();

// The registry's entries.
ToolRecord* move_tool_new();
void move_tool_free(ToolRecord* tool);

// A press on a ruler: a new guide follows the pointer until the release adds it.
void move_guide_start_horizontal(ToolRecord* tool, ToolView* view);
void move_guide_start_vertical(ToolRecord* tool, ToolView* view);

// Frames what the next move would affect; called when an edit-selection drag ends.
void move_tool_show_bounds(ToolRecord* tool, ToolView* view);
void move_tool_edit_done(ToolRecord* tool, ToolView* view);
