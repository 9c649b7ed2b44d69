/*
 * Makes tool records whose callbacks are all filled with defaults, so a tool module replaces just
 * the ones it needs and callers can invoke them without null checks. Two helpers serve the tools'
 * own callbacks: one turns control actions into draw core calls, the other turns arrow keys into
 * steps.
 */
#include "tools/tool_record.h"

#include "canvas/DrawCore.h"

namespace {

// Goes up with each record made and is never set back, so two tools of the same type made one
// after the other still differ in serial.
int g_nextSerial = 0;

} // namespace

ToolRecord* tool_new(int type)
{
    auto* tool = new ToolRecord;
    tool->type = type;
    tool->serial = g_nextSerial++;
    tool->button_press = tool_default_button_press;
    tool->button_release = tool_default_button_release;
    tool->motion = tool_default_motion;
    tool->arrow_key = tool_default_arrow_key;
    tool->modifier_key = tool_default_modifier_key;
    tool->cursor_update = tool_default_cursor_update;
    tool->spare = tool_default_spare;
    tool->control = tool_default_control;
    return tool;
}

// tools_control compares its view with the one stored here, so a tool with its own press callback
// has to store the view itself.
void tool_default_button_press(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    tool->view = view;
}

void tool_default_button_release(ToolRecord*, ToolMouseEvent*, ToolView*) {}
void tool_default_motion(ToolRecord*, ToolMouseEvent*, ToolView*) {}
void tool_default_arrow_key(ToolRecord*, ToolKeyEvent*, ToolView*) {}
void tool_default_modifier_key(ToolRecord*, ToolKeyEvent*, ToolView*) {}
void tool_default_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView*) {}
void tool_default_spare(ToolRecord*, ToolMouseEvent*, ToolView*) {}
void tool_default_control(ToolRecord*, int, ToolView*) {}

void tool_control_draw_core(DrawCore* core, ToolRecord* tool, int action)
{
    switch (action) {
    case TOOL_ACTION_PAUSE:
        draw_core_pause(core, tool);
        break;
    case TOOL_ACTION_RESUME:
        draw_core_resume(core, tool);
        break;
    case TOOL_ACTION_HALT:
        draw_core_stop(core, tool);
        break;
    // TOOL_ACTION_DESTROY also lands here and leaves the draw core alone.
    default:
        break;
    }
}

POINT tool_arrow_key_step(const ToolKeyEvent* event)
{
    constexpr int kShiftStep = 25;
    const int step = (event->state & TOOL_CURSOR_SHIFT) ? kShiftStep : 1;
    // Client y grows downwards, so Up is negative: Shift+Up gives {0, -25}.
    switch (static_cast<UINT>(event->key)) {
    case VK_LEFT:
        return {-step, 0};
    case VK_UP:
        return {0, -step};
    case VK_RIGHT:
        return {step, 0};
    case VK_DOWN:
        return {0, step};
    default:
        return {0, 0};
    }
}
