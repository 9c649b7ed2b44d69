/*
 * Intersects and joins rectangles, treating empty ones as holding nothing.
 */
#include "platform/win_types.h"

#include <algorithm>

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, have zero overlap and give all
    // zeros.
    return IsRectEmpty(r) ? RECT{} : r;
}

RECT UnionRects(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a))
        return b;
    if (IsRectEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
