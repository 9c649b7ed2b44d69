/*
 * Draws an arrow as pencil lines plus an optional filled head. arrow_draw reads the settings,
 * arrow_draw_line turns percent and degrees into pixels and radians, and arrow_draw_head takes the
 * points from arrow_head_geometry, strokes them and hands the outline to fill_head. The fill
 * borrows the document's selection, so it must put the old one back before returning.
 */
#include "tools/arrow.h"

#include <cmath>
#include <memory>
#include <string>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/select_shapes.h"
#include "image/DibImage.h"
#include "tools/pencil.h"
#include "tools/tool_view.h"

namespace {

// The program's own value of pi for arrows; the geometry keeps it.
constexpr double kPi = 3.141592;
constexpr double kHalfPi = 1.570796;

void line(ToolView* view, CDibImage* image, double x1, double y1, double x2, double y2)
{
    const double points[] = {x1, y1, x2, y2};
    pencil_stroke_polyline(view, image, 2, points);
}

// Fills the polygon of image points with the foreground colour, the document's selection
// kept aside meanwhile.
void fill_head(ToolView* view, CDibImage* image, const double* points, int count)
{
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    // Without a view, document or selection channel the head stays an outline.
    if (!selection)
        return;
    // A full copy is taken, since the polygon is about to overwrite the selection itself.
    const auto kept = std::make_unique<CChannel>(*selection);
    int offX = 0, offY = 0;
    image->GetOffset(offX, offY);
    // Room for four points, so `count` must not exceed 4.
    double canvas[8];
    for (int i = 0; i < count; ++i) {
        // The points are relative to the image, while the selection is given the polygon with the
        // image's offset added.
        canvas[2 * i] = points[2 * i] + offX;
        canvas[2 * i + 1] = points[2 * i + 1] + offY;
    }
    SelectPolygon(doc, count, canvas, CHANNEL_OP_REPLACE, TRUE, 0, std::string(), FALSE);
    // A head too small to select anything is skipped, and the old selection is still restored
    // below.
    if (!doc->IsSelectionEmpty())
        doc->FillSelection(image, FILL_FOREGROUND, FALSE, nullptr);
    // The channel is fetched again, so the restore does not depend on SelectPolygon having kept
    // the same object.
    if (CChannel* now = doc->GetSelection()) {
        now->Clear(FALSE);
        now->CopyFrom(kept.get());
    }
    view->InvalidateView();
}

} // namespace

ArrowHead arrow_head_geometry(double tx, double ty, double sx, double sy, double wingLength,
                              double wingAngle, double notchPercent)
{
    double r;
    if (ty != sy) {
        // r is chosen so that (sin r, cos r) points from the tip back to the tail. atan covers
        // only half a turn, hence the added pi when the tail has the smaller y; equal y values are
        // handled apart to avoid dividing by zero.
        r = std::atan((tx - sx) / (ty - sy));
        if (ty > sy)
            r += kPi;
    } else {
        r = tx < sx ? kHalfPi : -kHalfPi;
    }
    ArrowHead head;
    // For a tip at (100, 0), a tail at (0, 0), length 40 and 25 degrees, the wings end near (63.7,
    // 16.9) and (63.7, -16.9). A notch of 75 then lies near (72.8, 0).
    head.ax = tx + wingLength * std::sin(r + wingAngle);
    head.ay = ty + wingLength * std::cos(r + wingAngle);
    head.bx = tx + wingLength * std::sin(r - wingAngle);
    head.by = ty + wingLength * std::cos(r - wingAngle);
    head.nx = tx + notchPercent / 100 * ((head.ax + head.bx) / 2 - tx);
    head.ny = ty + notchPercent / 100 * ((head.ay + head.by) / 2 - ty);
    return head;
}

BYTE arrow_draw(ToolView* view, CDibImage* image, int, const double* points)
{
    const char section[] = "arrow";
    arrow_draw_line(view, image, points, GetProfileInt(section, "wing length", 40),
                    GetProfileInt(section, "wing angle", 25),
                    GetProfileInt(section, "full head", 1), GetProfileInt(section, "wing notch", 75),
                    GetProfileInt(section, "double heads", 0), 0);
    return 1;
}

void arrow_draw_line(ToolView* view, CDibImage* image, const double* points, double wingLength,
                     double wingAngle, int fullHead, int notch, int doubleHeads, int pushUndo)
{
    const double x1 = points[0], y1 = points[1], x2 = points[2], y2 = points[3];
    const double dx = x2 - x1, dy = y2 - y1;
    // The exponential of half the logarithm is the square root, so this is a share of the shaft's
    // length: 40 percent of 100 pixels is 40. Equal end points give log 0, minus infinity, and so
    // a length of 0.
    const double length = wingLength / 100 * std::exp(0.5 * std::log(dx * dx + dy * dy));
    const double angle = wingAngle / 180 * kPi;
    // The ends are swapped to put a head on the tail. Each call also strokes the shaft, so a
    // double arrow draws it twice.
    if (doubleHeads)
        arrow_draw_head(x1, y1, x2, y2, length, angle, view, image, fullHead, notch, pushUndo);
    arrow_draw_head(x2, y2, x1, y1, length, angle, view, image, fullHead, notch, pushUndo);
}

void arrow_draw_head(double tx, double ty, double sx, double sy, double wingLength,
                     double wingAngle, ToolView* view, CDibImage* image, int fullHead,
                     double notchPercent, int)
{
    if (!image)
        return;
    const ArrowHead head = arrow_head_geometry(tx, ty, sx, sy, wingLength, wingAngle, notchPercent);
    line(view, image, tx, ty, sx, sy);
    line(view, image, tx, ty, head.ax, head.ay);
    line(view, image, tx, ty, head.bx, head.by);
    if (!fullHead)
        return;
    // The back edge bends through the notch point, and a smaller notch percentage pulls it nearer
    // the tip.
    const double back[] = {head.ax, head.ay, head.nx, head.ny, head.bx, head.by};
    pencil_stroke_polyline(view, image, 3, back);
    // The corners must go round the outline in this order, with the notch between the wings, or
    // the polygon would cross itself.
    const double polygon[] = {tx, ty, head.ax, head.ay, head.nx, head.ny, head.bx, head.by};
    fill_head(view, image, polygon, 4);
}
