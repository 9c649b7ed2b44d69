/*
 * Builds paint-core tools with two variants; the cursor function records the chosen variant in the
 * tool before the core runs.
 */
#include "tools/variant_paint_tool.h"

#include "tools/paint_core_events.h"

ToolRecord* variant_paint_tool_new(int toolType, PaintCallback paint,
                                   ToolEventCallback cursorUpdate)
{
    ToolRecord* tool = paint_core_new(toolType, paint);
    tool->modifier_key = paint_core_ignore_modifier_key;
    tool->cursor_update = cursorUpdate;
    return tool;
}

void variant_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view, bool second)
{
    // Must precede the core's call, which receives this same record.
    tool->toggled = second ? 1 : 0;
    paint_core_cursor_update(tool, event, view);
}
