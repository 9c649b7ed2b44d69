/*
 * Merging comes before widening, so the rectangles handed to the callback may overlap again; the
 * queue is cleared after the last call.
 */
#include "view/RepaintQueue.h"

#include "canvas/ViewMapping.h"

RECT DrainDirtyRects(CRectList& queue, float zoom, int canvasWidth, int canvasHeight,
                     const std::function<void(const RECT&)>& each)
{
    RECT all{};
    queue.Coalesce();
    for (const RECT& queued : queue.Rects()) {
        const RECT r = InflateForRepaint(queued, zoom, canvasWidth, canvasHeight);
        all = UnionRects(all, r);
        if (each)
            each(r);
    }
    queue.DeleteAll();
    return all;
}
