#pragma once
// The check a dialog makes before it moves to its saved position.

#include "platform/win_types.h"

// TRUE when the point lies on the primary screen: 0 <= x < width and 0 <= y < height of
// the screen metrics' primary screen. A point on another screen counts as off screen.
BOOL IsPointOnScreen(int x, int y);
