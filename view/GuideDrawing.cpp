#include "view/GuideDrawing.h"

#include <algorithm>

namespace {

constexpr double kDashMm = 3.0;
constexpr double kGapMm = 2.0;

void SetSource(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

} // namespace

bool GuideLineInClient(const GuideRecord& guide, const ViewMapping& mapping, SIZE canvas,
                       SIZE client, POINT* from, POINT* to)
{
    if (guide.position < 0)
        return false;
    int ax, ay, bx, by;
    mapping.ImageToClient(0, 0, &ax, &ay);
    mapping.ImageToClient(canvas.cx, canvas.cy, &bx, &by);
    ax = std::max(ax, 0);
    ay = std::max(ay, 0);
    bx = std::min(bx, static_cast<int>(client.cx));
    by = std::min(by, static_cast<int>(client.cy));
    int gx, gy;
    if (guide.orientation == 0) {
        mapping.ImageToClient(0, guide.position, &gx, &gy);
        *from = POINT{ax, gy};
        *to = POINT{bx, gy};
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
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Along pixel centres across the line, from pixel edge to pixel edge along it.
    const bool vertical = guide.orientation == 1;
    const double x1 = vertical ? from.x + 0.5 : from.x;
    const double y1 = vertical ? from.y : from.y + 0.5;
    const double x2 = vertical ? to.x + 0.5 : to.x;
    const double y2 = vertical ? to.y : to.y + 0.5;
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    SetSource(cr, RGB(0, 0, 0));
    cairo_stroke_preserve(cr);
    const double dashes[2] = {kDashMm * pixelsPerMm, kGapMm * pixelsPerMm};
    cairo_set_dash(cr, dashes, 2, 0.0);
    SetSource(cr, highlight ? kGuideHighlightColor : kGuideColor);
    cairo_stroke(cr);
    cairo_restore(cr);
}
