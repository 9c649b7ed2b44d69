#pragma once
// The current tool as the image view sees it: a record of state and event callbacks, and the
// pointer event the view hands to them. A painting tool hangs its PaintCore on the record.

#include "platform/win_types.h"

class ToolView;
struct ToolRecord;

// Key flags of press, release and motion events (the mouse-key flags).
inline constexpr int TOOL_STATE_SHIFT = 4;
inline constexpr int TOOL_STATE_CONTROL = 8;
// Key flags of cursor updates.
inline constexpr int TOOL_CURSOR_SHIFT = 1;
inline constexpr int TOOL_CURSOR_CONTROL = 2;
inline constexpr int TOOL_CURSOR_ALT = 4;

inline constexpr int TOOL_INACTIVE = 0;
inline constexpr int TOOL_ACTIVE = 1;

// The control action that stops whatever the tool is doing (switching tools, closing views).
inline constexpr int TOOL_ACTION_HALT = 2;

struct ToolMouseEvent {
    int x = 0; // client coordinates of the view
    int y = 0;
    double pressure = 0.5; // 0..1; 0.5 without a tablet
    double xtilt = 0;
    double ytilt = 0;
    int state = 0;    // TOOL_STATE_* on pointer events, TOOL_CURSOR_* on cursor updates
    BOOL alt = FALSE; // the Alt key was down (not among the mouse-key flags)
};

using ToolEventCallback = void (*)(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
using ToolControlCallback = void (*)(ToolRecord* tool, int action, ToolView* view);

struct ToolRecord {
    int type = 0;
    int serial = 0;
    int state = TOOL_INACTIVE;
    int paused = 0;               // pause count
    ToolView* view = nullptr;     // view of the last press
    void* private_data = nullptr; // the tool's own record (a PaintCore for painting tools)
    ToolEventCallback button_press = nullptr;
    ToolEventCallback button_release = nullptr;
    ToolEventCallback motion = nullptr;
    ToolEventCallback cursor_update = nullptr;
    ToolControlCallback control = nullptr;
};

// A new inactive tool of `type` with the next serial number, no view, and callbacks that do
// nothing except that a press remembers its view. The caller deletes it.
ToolRecord* tool_new(int type);
