#pragma once
// The image window's keys without a menu item: tool choices, keyboard scrolling, the colour
// pick request and the paint colours.

#include <Qt>

#include "platform/win_types.h"

// The command a key posts with exactly these Shift, Ctrl and Alt modifiers; 0 for none.
UINT WindowKeyCommand(int key, Qt::KeyboardModifiers modifiers);
