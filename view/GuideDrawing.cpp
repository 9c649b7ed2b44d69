/*
 * Clips a guide to the part of the canvas visible in the client area and strokes it as a
 * two-colour dashed line. DrawGuide asks GuideLineInClient for the end points and draws nothing
 * when that refuses; otherwise the pen starts at the first point and runs to the second.
 */
#include "view/GuideDrawing.h"

#include <algorithm>

#include "image/PatternedLines.h"

namespace {

// 3 mm of the guide colour, 2 mm of black, in tenths of a millimetre.
constexpr int kDashTenthsMm = 30;
constexpr int kGapTenthsMm = 20;

} // namespace

bool GuideLineInClient(const GuideRecord& guide, const ViewMapping& mapping, SIZE canvas,
                       SIZE client, POINT* from, POINT* to)
{
    if (guide.position < 0)
        return false;
    int ax, ay, bx, by;
    mapping.ImageToClient(0, 0, &ax, &ay);
    mapping.ImageToClient(canvas.cx, canvas.cy, &bx, &by);
    // The canvas corners can lie outside the client area: with canvas x from -40 to 900 and a
    // client width of 600, the line runs from 0 to 600.
    ax = std::max(ax, 0);
    ay = std::max(ay, 0);
    bx = std::min(bx, static_cast<int>(client.cx));
    by = std::min(by, static_cast<int>(client.cy));
    int gx, gy;
    if (guide.orientation == 0) {
        mapping.ImageToClient(0, guide.position, &gx, &gy);
        *from = POINT{ax, gy};
        *to = POINT{bx, gy};
        // The points are already written here, so they count only when the result is true.
        return ax < bx && gy >= 0 && gy < client.cy;
    }
    if (guide.orientation == 1) {
        mapping.ImageToClient(guide.position, 0, &gx, &gy);
        *from = POINT{gx, ay};
        *to = POINT{gx, by};
        return ay < by && gx >= 0 && gx < client.cx;
    }
    return false;
}

void DrawGuide(cairo_t* cr, const GuideRecord& guide, bool highlight, const ViewMapping& mapping,
               SIZE canvas, SIZE client, double pixelsPerMm)
{
    POINT from, to;
    if (!GuideLineInClient(guide, mapping, canvas, client, &from, &to))
        return;
    // The device's size as thousandths of a millimetre, so the pattern converts exactly.
    const DeviceCaps caps{static_cast<int>(pixelsPerMm * 1000 + 0.5), 1000};
    PenDevice dc(cr);
    StyledLine line(&dc, caps, highlight ? kGuideHighlightColor : kGuideColor, RGB(0, 0, 0), 1,
                    kDashTenthsMm, kGapTenthsMm, kDashTenthsMm, kGapTenthsMm);
    line.MoveTo(from.x, from.y);
    line.LineTo(to.x, to.y);
}
