#pragma once
// Draws the document's composite into the view's cairo image surface: nearest-neighbour at
// the view's zoom, the transparency checkerboard showing through transparent pixels, and
// the grid on top when it is on.

#include <cairo.h>

#include "platform/win_types.h"
#include "canvas/ViewMapping.h"

class CDibImage;

struct ViewRenderStyle {
    COLORREF checkerColor1 = RGB(255, 255, 255);
    COLORREF checkerColor2 = RGB(204, 204, 204);
    bool showGrid = false;
    float gridSpacing = 0.0f; // on screen, as GridScreenSpacing gives it
    COLORREF gridColor = RGB(0, 0, 0);
    // "grid"/"style": 0 solid lines; any other value dotted lines, every other pixel in the
    // grid colour, the dots fixed to the canvas while the view scrolls.
    int gridStyle = 0;
};

// Renders client rectangle `area` into `surface` (ARGB32, one surface pixel per client
// pixel). Only the part of `area` the zoomed canvas covers is written, opaque; the caller
// paints the background around it. `composite` is a 24-bit image, with or without alpha.
void RenderViewArea(const CDibImage& composite, const ViewMapping& mapping, const RECT& area,
                    const ViewRenderStyle& style, cairo_surface_t* surface);

// The colour client pixel `client` shows of the composite: the pixel over the checkerboard
// cell it lies in, without grid. The caller makes sure the point lies on the canvas.
COLORREF ShownColour(const CDibImage& composite, const ViewMapping& mapping, POINT client,
                     const ViewRenderStyle& style);
// The colour canvas pixel `pixel` of the composite shows at client point `client`: the pixel
// over the checkerboard cell `client` lies in. The caller keeps `pixel` on the canvas.
COLORREF ShownPixelColour(const CDibImage& composite, const ViewMapping& mapping, POINT pixel,
                          POINT client, const ViewRenderStyle& style);
