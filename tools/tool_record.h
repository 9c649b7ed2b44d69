#pragma once
// The current tool as the image view sees it: a record of state and event callbacks, and the
// pointer and key events the view hands to them. A painting tool hangs its PaintCore on the
// record.

#include "platform/win_types.h"

class CDibImage;
class ToolView;
struct DrawCore;
struct ToolRecord;

// Key flags of press, release and motion events (the mouse-key flags).
// The middle button's mouse-key flag (MK_LBUTTON and MK_RBUTTON are the platform's).
inline constexpr UINT MK_MBUTTON = 0x0010;
inline constexpr int TOOL_STATE_SHIFT = 4;
inline constexpr int TOOL_STATE_CONTROL = 8;
// Key flags of cursor updates and arrow keys.
inline constexpr int TOOL_CURSOR_SHIFT = 1;
inline constexpr int TOOL_CURSOR_CONTROL = 2;
inline constexpr int TOOL_CURSOR_ALT = 4;

inline constexpr int TOOL_INACTIVE = 0;
inline constexpr int TOOL_ACTIVE = 1;
inline constexpr int TOOL_PAUSED = 2;

// Control actions (tools_control): pause and resume nest; halt stops whatever the tool is
// doing (switching tools, closing views, committing an operation).
inline constexpr int TOOL_ACTION_PAUSE = 0;
inline constexpr int TOOL_ACTION_RESUME = 1;
inline constexpr int TOOL_ACTION_HALT = 2;
inline constexpr int TOOL_ACTION_NOTHING = 3;
inline constexpr int TOOL_ACTION_DESTROY = 4;

struct ToolMouseEvent {
    int x = 0; // client coordinates of the view
    int y = 0;
    double pressure = 0.5; // 0..1; 0.5 without a tablet
    double xtilt = 0;
    double ytilt = 0;
    int state = 0;    // TOOL_STATE_* on pointer events, TOOL_CURSOR_* on cursor updates
    BOOL alt = FALSE; // the Alt key was down (not among the mouse-key flags)
    BOOL escape = FALSE; // the Escape key was held
};

struct ToolKeyEvent {
    int state = 0; // TOOL_CURSOR_* flags
    int key = 0;   // VK_LEFT, VK_UP, VK_RIGHT or VK_DOWN
};

// The draw core's part of a tool's control action: paused, resumed, or stopped on a halt.
void tool_control_draw_core(DrawCore* core, ToolRecord* tool, int action);

// The move an arrow key asks for: one pixel, 25 with Shift; none for another key.
POINT tool_arrow_key_step(const ToolKeyEvent* event);

using ToolEventCallback = void (*)(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
using ToolKeyCallback = void (*)(ToolRecord* tool, ToolKeyEvent* event, ToolView* view);
using ToolControlCallback = void (*)(ToolRecord* tool, int action, ToolView* view);

struct ToolRecord {
    int type = 0;
    int serial = 0;
    int state = TOOL_INACTIVE;
    int paused = 0;             // pause count
    BYTE flag = 0;              // set by some tools for themselves; the tool system never reads it
    BYTE snap_to_guides = 1;    // the view snaps an active tool's motion to the guides
    BYTE keep = 1;              // set by some tools for themselves; the tool system never reads it
    ToolView* view = nullptr;   // view of the last press
    CDibImage* image = nullptr; // image the tool was bound to (tools_init_on_view)
    BYTE toggled = 0;           // the sharpen or burn variant of a combined tool is chosen
    void* private_data = nullptr; // the tool's own record (a PaintCore for painting tools)
    ToolEventCallback button_press = nullptr;
    ToolEventCallback button_release = nullptr;
    ToolEventCallback motion = nullptr;
    ToolKeyCallback arrow_key = nullptr;
    ToolKeyCallback modifier_key = nullptr; // never called by the view
    ToolEventCallback cursor_update = nullptr;
    ToolEventCallback spare = nullptr; // never called by the view
    ToolControlCallback control = nullptr;
};

// A new inactive tool of `type` with the next serial number, no view, image or private data,
// and the default callbacks. The caller deletes it.
ToolRecord* tool_new(int type);

// The default callbacks: a press remembers its view; everything else does nothing.
void tool_default_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void tool_default_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void tool_default_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void tool_default_arrow_key(ToolRecord* tool, ToolKeyEvent* event, ToolView* view);
void tool_default_modifier_key(ToolRecord* tool, ToolKeyEvent* event, ToolView* view);
void tool_default_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void tool_default_spare(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void tool_default_control(ToolRecord* tool, int action, ToolView* view);
