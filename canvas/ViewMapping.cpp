/*
 * Converts points and rectangles between the client area, the scrolled view and the canvas, and
 * works out margins and scroll positions for a zoom. On the way out from the canvas a coordinate
 * is multiplied by the zoom, moved by the margin and reduced by the scroll position. The caller
 * fills in zoom, margins and scroll beforehand, and the divisions need a zoom other than zero.
 */
#include "canvas/ViewMapping.h"

#include <algorithm>

namespace {

LONG Scale(LONG v, float zoom)
{
    return static_cast<LONG>(static_cast<float>(v) * zoom);
}

RECT Offset(RECT r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

POINT ViewMapping::ClientToImage(POINT p, bool addScroll) const
{
    const int sx = addScroll ? scrollX : 0;
    const int sy = addScroll ? scrollY : 0;
    // Truncation makes a point just outside the top or left edge count as pixel 0: at zoom 4, a
    // sum of -3 gives -0.75 and so 0.
    return {static_cast<LONG>(static_cast<float>(p.x - offX + sx) / zoom),
            static_cast<LONG>(static_cast<float>(p.y - offY + sy) / zoom)};
}

POINT ViewMapping::ClientToLayer(int x, int y, POINT origin) const
{
    POINT p = ClientToImage({x, y}, true);
    return {p.x - origin.x, p.y - origin.y};
}

void ViewMapping::ClientToImageDouble(int x, int y, double* ix, double* iy, POINT origin) const
{
    *ix = static_cast<double>(x - offX + scrollX) / zoom - origin.x;
    *iy = static_cast<double>(y - offY + scrollY) / zoom - origin.y;
}

void ViewMapping::ImageToClient(int x, int y, int* cx, int* cy, POINT origin) const
{
    *cx = Scale(x + origin.x, zoom) + offX - scrollX;
    *cy = Scale(y + origin.y, zoom) + offY - scrollY;
}

void ViewMapping::ImagePointToClientInt(double x, double y, int* cx, int* cy, POINT origin) const
{
    double vx = 0;
    double vy = 0;
    // Truncates after margin and scroll are applied, while ImageToClient truncates the scaled
    // value first. For x 5, zoom 0.5, scroll 5 and no margin, this gives -2.5 and so -2, but
    // ImageToClient gives 2 - 5 = -3.
    ImagePointToView(x, y, &vx, &vy, origin);
    *cx = static_cast<int>(vx);
    *cy = static_cast<int>(vy);
}

void ViewMapping::ImagePointToView(double x, double y, double* cx, double* cy, POINT origin) const
{
    *cx = offX + ((x + origin.x) * zoom - scrollX);
    *cy = offY + ((y + origin.y) * zoom - scrollY);
}

RECT ViewMapping::ViewRectToImage(const RECT& r) const
{
    // Undoes the zoom alone, so the margins must already be taken off, as ClientRectToImage does.
    auto unscale = [this](LONG v) { return static_cast<LONG>(static_cast<float>(v) / zoom); };
    return {unscale(r.left), unscale(r.top), unscale(r.right), unscale(r.bottom)};
}

RECT ViewMapping::ClientRectToImage(const RECT& r) const
{
    return ViewRectToImage(Offset(r, scrollX - offX, scrollY - offY));
}

RECT ViewMapping::NormalizedClientRectToImage(int x1, int y1, int x2, int y2) const
{
    return ClientRectToImage(
        {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

RECT ViewMapping::ImageRectToView(const RECT& r) const
{
    RECT scaled{Scale(r.left, zoom), Scale(r.top, zoom), Scale(r.right, zoom),
                Scale(r.bottom, zoom)};
    return Offset(scaled, offX, offY);
}

RECT ViewMapping::ImageRectToClient(const RECT& r) const
{
    return ViewRectToClient(ImageRectToView(r));
}

RECT ViewMapping::ViewRectToClient(const RECT& r) const
{
    return Offset(r, -scrollX, -scrollY);
}

ScaleLayout ComputeScaleLayout(int canvasWidth, int canvasHeight, float zoom, int clientWidth,
                               int clientHeight)
{
    ScaleLayout layout;
    layout.scaled = {Scale(canvasWidth, zoom), Scale(canvasHeight, zoom)};
    // Spare space is halved: a canvas 400 wide at zoom 0.5 in a client area of 500 scales to 200,
    // giving margin 150 and an image from 150 to 350. Otherwise the margin stays 0.
    if (layout.scaled.cx < clientWidth)
        layout.offX = (clientWidth - layout.scaled.cx) / 2;
    if (layout.scaled.cy < clientHeight)
        layout.offY = (clientHeight - layout.scaled.cy) / 2;
    layout.imageRect = {layout.offX, layout.offY, layout.offX + layout.scaled.cx,
                        layout.offY + layout.scaled.cy};
    return layout;
}

RECT InflateForRepaint(const RECT& r, float zoom, int canvasWidth, int canvasHeight)
{
    // Zoom 0.25 gives 8 canvas pixels and zoom 1 gives 2; above zoom 2 the quotient truncates to
    // 0.
    const LONG margin = static_cast<LONG>(2.0 / zoom);
    return {std::max<LONG>(r.left - margin, 0), std::max<LONG>(r.top - margin, 0),
            std::min<LONG>(r.right + margin, canvasWidth),
            std::min<LONG>(r.bottom + margin, canvasHeight)};
}

POINT ScrollToKeepPoint(const ViewMapping& newZoom, POINT imagePoint, POINT cursor,
                        SIZE canvas, POINT scrollLimit)
{
    const POINT current{newZoom.scrollX, newZoom.scrollY};
    if (!PtInRect({0, 0, canvas.cx, canvas.cy}, imagePoint))
        return current;
    const float z = newZoom.zoom;
    const POINT under = newZoom.ClientToImage(cursor, false);
    auto axis = [z](LONG p, LONG q, LONG c, LONG scroll, LONG limit) {
        LONG s = static_cast<LONG>(static_cast<float>(p - q) * z + static_cast<float>(scroll));
        if (z > 2.0f) {
            // t is where the pixel's near edge would appear with scroll s; the correction moves
            // that edge to the cursor, and half a zoomed pixel more centres it. With z 4, p 100, c
            // 200 and no scroll or margin, s goes from 200 to 202, so the pixel covers 198 to 202.
            const LONG t = static_cast<LONG>(static_cast<float>(p) * z - static_cast<float>(s));
            s -= c - t;
            s = static_cast<LONG>(z / 2.0f + static_cast<float>(s));
        }
        // std::clamp needs its upper bound not below the lower one, so a negative limit is raised
        // to 0.
        return std::clamp<LONG>(s, 0, std::max<LONG>(limit, 0));
    };
    return {axis(imagePoint.x, under.x, cursor.x, current.x, scrollLimit.x),
            axis(imagePoint.y, under.y, cursor.y, current.y, scrollLimit.y)};
}
