#pragma once
// Conversions between client, view (client plus scroll position) and canvas coordinates at a
// zoom factor. Every float-to-int step truncates toward zero. A layer's own coordinates are
// canvas coordinates minus its offset (pass it as `origin`).

#include "platform/win_types.h"

struct ViewMapping {
    float zoom = 1.0f;
    int offX = 0; // centring margins while the zoomed canvas is smaller than the client area
    int offY = 0;
    int scrollX = 0;
    int scrollY = 0;

    POINT ClientToImage(POINT p, bool addScroll) const;
    POINT ClientToLayer(int x, int y, POINT origin) const;
    void ClientToImageDouble(int x, int y, double* ix, double* iy, POINT origin = {}) const;
    void ImageToClient(int x, int y, int* cx, int* cy, POINT origin = {}) const;
    void ImagePointToClientInt(double x, double y, int* cx, int* cy, POINT origin = {}) const;
    void ImagePointToView(double x, double y, double* cx, double* cy, POINT origin = {}) const;
    RECT ViewRectToImage(const RECT& r) const;
    RECT ClientRectToImage(const RECT& r) const;
    RECT NormalizedClientRectToImage(int x1, int y1, int x2, int y2) const;
    RECT ImageRectToView(const RECT& r) const;
    RECT ImageRectToClient(const RECT& r) const;
    RECT ViewRectToClient(const RECT& r) const;
};

// Where the zoomed canvas lies in the view: the scroll extent, the centring margins and the
// image rectangle in view coordinates.
struct ScaleLayout {
    SIZE scaled;
    int offX = 0;
    int offY = 0;
    RECT imageRect;
};
ScaleLayout ComputeScaleLayout(int canvasWidth, int canvasHeight, float zoom, int clientWidth,
                               int clientHeight);

// A queued canvas rectangle widened by the few canvas pixels that antialiased edges of a
// reduced view reach into (2 / zoom), kept on the canvas.
RECT InflateForRepaint(const RECT& r, float zoom, int canvasWidth, int canvasHeight);

// The scroll position after a zoom change that keeps canvas point `imagePoint` (taken at the
// old zoom) under client point `cursor`; above 200 % the middle of the magnified pixel lands
// under the cursor. Clamped to 0 … limit. The current position when the point is off the
// canvas (a cursor outside the view gives (-1, -1)).
POINT ScrollToKeepPoint(const ViewMapping& newZoom, POINT imagePoint, POINT cursor,
                        SIZE canvas, POINT scrollLimit);
