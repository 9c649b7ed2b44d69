#pragma once
// Ctrl- and Alt-clicks of the painting tools take a colour from the image instead of painting.

#include "platform/win_types.h"

class ToolView;

// Makes the colour of the view's active image under client point (x, y) the foreground
// (or background) colour and tells the main frame. Returns the colour (0x00BBGGRR), or -1
// when the point is off the image or the image has no colour to take; the colours are then
// unchanged.
LONG tool_pick_color(ToolView* view, int x, int y, BOOL foreground);
