/*
 * Compares a point with the primary screen's size, leaving out its right and bottom limits.
 */
#include "base/helpers/screen_position.h"

#include "base/state/screen_metrics.h"

BOOL IsPointOnScreen(int x, int y)
{
    const SIZE& screen = GetScreenMetrics().primary;
    return x >= 0 && x < screen.cx && y >= 0 && y < screen.cy;
}
