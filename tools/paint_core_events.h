#pragma once
// The painting tools' side of the paint core: a tool record whose callbacks turn the view's
// pointer events into strokes (tools/paint_core.h), with Shift-click straight lines, Ctrl
// constraining them to 15-degree steps, Ctrl/Alt colour picking and the cursor choice.

#include "platform/win_types.h"
#include "tools/paint_core.h"

class ToolView;
struct ToolKeyEvent;
struct ToolMouseEvent;
struct ToolRecord;

// A tool of `type` whose private data is a new PaintCore calling `paint`, with its
// line-preview draw core. The tool sets pick colours and its flags afterwards.
ToolRecord* paint_core_new(int type, PaintCallback paint = nullptr);
// The paint core of a tool that paint_core_new made.
PaintCore* paint_core_of(ToolRecord* tool);
// Stops the preview of an active tool, frees the core and the shared stroke buffers; the
// caller deletes the tool.
void paint_core_free(ToolRecord* tool);

void paint_core_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void paint_core_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
void paint_core_button_release(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
// For the tools whose Ctrl and Alt do nothing.
void paint_core_ignore_modifier_key(ToolRecord* tool, ToolKeyEvent* event, ToolView* view);
// Picker, tool or refusal cursor for the pointer at the event's client point.
void paint_core_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);
// A halt ends the stroke and frees the shared stroke buffers; other actions are ignored.
void paint_core_control(ToolRecord* tool, int action, ToolView* view);
// The draw core's function: crosses at the line's two ends and the line between them.
void paint_core_draw(ToolRecord* tool);

// A Ctrl straight line: the move (dx, dy) from the line's start turned onto the nearest
// multiple of 15 degrees, its length kept, in integer steps.
POINT paint_core_snap_line(int dx, int dy);
