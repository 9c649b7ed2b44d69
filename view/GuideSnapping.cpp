/*
 * Converts guides to client coordinates and compares them with a pointer, for hit-testing and for
 * snapping a point or rectangle. Picking and snapping share GuideClientPosition and the Near test,
 * so both have the same reach. SnapRectToGuides is built on two SnapToGuides calls, one for each
 * corner.
 */
#include "view/GuideSnapping.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr double kReach = 5.0;

bool Near(double line, double pointer)
{
    return pointer - kReach < line && line < pointer + kReach;
}

} // namespace

double GuideClientPosition(const GuideRecord& guide, const ViewMapping& mapping)
{
    // Left unrounded: position 101 at zoom 0.5 with scroll 10 and margin 0 lies at 40.5.
    const double z = mapping.zoom;
    if (guide.orientation == 1)
        return guide.position * z - (mapping.scrollX - mapping.offX);
    return guide.position * z - (mapping.scrollY - mapping.offY);
}

GuideRecord* FindGuideAt(const GuideContext& ctx, double x, double y)
{
    if (!ctx.shown || !ctx.guides)
        return nullptr;
    for (GuideRecord* guide : *ctx.guides) {
        if (guide->position < 0)
            continue;
        const double line = GuideClientPosition(*guide, ctx.mapping);
        if ((guide->orientation == 1 && Near(line, x)) ||
            (guide->orientation == 0 && Near(line, y)))
            return guide;
    }
    return nullptr;
}

bool SnapToGuides(const GuideContext& ctx, double x, double y, double* outX, double* outY)
{
    *outX = x;
    *outY = y;
    if (!ctx.shown || !ctx.snap || !ctx.guides)
        return false;
    bool snapped = false;
    int bestX = INT_MAX;
    int bestY = INT_MAX;
    auto consider = [&](double line, double pointer, int* best, double* out) {
        if (!Near(line, pointer))
            return;
        // Distances are cut to whole pixels: for a pointer at 100, lines at 103.9 and 103.2 both
        // count 3, and the strict comparison keeps the earlier one.
        const int d = std::abs(static_cast<int>(static_cast<int>(line) - pointer));
        if (d < *best) {
            *best = d;
            *out = line;
            snapped = true;
        }
    };
    for (const GuideRecord* guide : *ctx.guides) {
        const double line = GuideClientPosition(*guide, ctx.mapping);
        if (guide->orientation == 1)
            consider(line, x, &bestX, outX);
        else if (guide->orientation == 0)
            consider(line, y, &bestY, outY);
    }
    return snapped;
}

void SnapRectToGuides(const GuideContext& ctx, double x1, double y1, double x2, double y2,
                      double* outX, double* outY)
{
    *outX = x1;
    *outY = y1;
    double ax = 0, ay = 0, bx = 0, by = 0;
    const bool a = SnapToGuides(ctx, x1, y1, &ax, &ay);
    const bool b = SnapToGuides(ctx, x2, y2, &bx, &by);
    if (!a && !b)
        return;
    // The result flags cover both axes together, so each axis is judged by whether its value
    // moved. With x1 10, x2 50 and a guide at 53, bx is 53 and outX becomes 13, which keeps the
    // width.
    if (ax != x1)
        *outX = ax;
    else if (bx != x2)
        *outX = x1 + (bx - x2);
    if (ay != y1)
        *outY = ay;
    else if (by != y2)
        *outY = y1 + (by - y2);
}
