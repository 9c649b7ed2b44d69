#include "tools/tool_record.h"

namespace {

int g_nextSerial = 0;

void remember_view(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    tool->view = view;
}

void ignore_event(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void ignore_control(ToolRecord*, int, ToolView*) {}

} // namespace

ToolRecord* tool_new(int type)
{
    auto* tool = new ToolRecord;
    tool->type = type;
    tool->serial = ++g_nextSerial;
    tool->button_press = remember_view;
    tool->button_release = ignore_event;
    tool->motion = ignore_event;
    tool->cursor_update = ignore_event;
    tool->control = ignore_control;
    return tool;
}
