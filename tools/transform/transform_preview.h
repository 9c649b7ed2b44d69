#pragma once
// The live preview of a transform tool: the target's pixels drawn through the tool's matrix
// onto a cairo canvas in view pixels, as textured triangles sampled nearest-neighbour and
// weighted by the selection mask. The skew tool's box is cut into 6 x 6 pieces so that its
// projective matrix is followed closely with affine pieces.

#include <vector>

#include "pixel/matrix3.h"
#include "platform/win_types.h"

class CairoGraphicsWin32;
class CDibImage;
class ToolView;
struct ToolRecord;

struct TransformPreview {
    CDibImage* image = nullptr; // the pixels being transformed
    Matrix3 matrix = kMatrix3Identity;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the target's bounds, canvas pixels
    int subdivide = 0;                     // 1 for the skew tool
    double opacity = 1.0;
};

// One piece of the preview: corners top-left, top-right, bottom-left, bottom-right in view
// pixels and the image positions they show.
struct TransformPreviewQuad {
    int x[4], y[4];
    float u[4], v[4];
};

// TRUE when the corners top-left, top-right, bottom-left, bottom-right go round a convex
// quadrilateral.
BOOL transform_quad_is_convex(double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4);

// A new record from the tool (caller owns it).
TransformPreview* transform_preview_new(ToolRecord* tool);

// FALSE when the mapped box is not a convex quadrilateral with finite corners inside the int
// range; otherwise TRUE and, with `out`, the view rectangle around it (x, y, width, height as
// left, top, right, bottom).
BOOL transform_preview_view_bounds(const TransformPreview* preview, ToolView* view, RECT* out);

// The pieces the preview draws, in row-major order; none when there is nothing to draw.
// (areaX, areaY) is subtracted from nothing here: the pieces are in view pixels.
std::vector<TransformPreviewQuad> transform_preview_quads(const TransformPreview* preview,
                                                          ToolView* view);

// Paints the backdrop at the canvas's origin, row by row, its alpha premultiplied as the
// preview's pixels are: what the view shows under the preview frame.
void transform_preview_draw_backdrop(const CDibImage* backdrop, CairoGraphicsWin32* canvas);
// Draws the preview over what the canvas holds; (areaX, areaY) is the view position of the
// canvas's origin.
void transform_preview_draw(const TransformPreview* preview, ToolView* view,
                            CairoGraphicsWin32* canvas, int areaX, int areaY);

