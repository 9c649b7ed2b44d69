#pragma once
// Draining a queue of dirty canvas rectangles before a paint: merged first so each area is
// handled once, each widened by the repaint margin and kept on the canvas.

#include <functional>

#include "view/RectList.h"

// Calls `each` for every merged rectangle (may be empty) and returns their union in canvas
// coordinates (empty when the queue was). The queue is left empty.
RECT DrainDirtyRects(CRectList& queue, float zoom, int canvasWidth, int canvasHeight,
                     const std::function<void(const RECT&)>& each);
