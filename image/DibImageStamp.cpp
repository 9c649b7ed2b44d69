// Square stamps of a CDibImage and the lines made of them.

#include <algorithm>

#include "image/DibImage.h"
#include "image/DrawLine.h"
#include "image/dib_bits_scope.h"

// Paints squares of colour or alpha into an image and repeats them along a line to form brush
// strokes. The line methods visit each pixel of a stepped line and hand a copy of the point to the
// matching square method, which clips the square through stamp_area before writing. DrawBrushLine
// chooses between this stamping and the antialiased drawing of CDrawLine; both take their size
// from the one global pen declared here.
BrushLinePen g_brushLinePen;

namespace {

// The square's corner (the point moved up and left by half the size, written back) and its
// part inside the image; false when nothing of it is inside.
bool stamp_area(const CDibImage& image, POINT& point, int size, RECT& area)
{
    // The shift comes before the checks, so the caller's point has moved even when the result is
    // false. An x of 10 becomes 8 for size 5 (pixels 8 to 12) and for size 4 (pixels 8 to 11).
    point.x -= size / 2;
    point.y -= size / 2;
    if (size <= 0)
        return false;
    area.left = std::max<LONG>(point.x, 0);
    area.top = std::max<LONG>(point.y, 0);
    area.right = static_cast<LONG>(
        std::min<long long>(static_cast<long long>(point.x) + size, image.GetWidth()));
    area.bottom = static_cast<LONG>(
        std::min<long long>(static_cast<long long>(point.y) + size, image.GetHeight()));
    return area.left < area.right && area.top < area.bottom;
}

BYTE stamp_channel(int colour, int old, int opacity, bool overOld)
{
    // Opacity is a percentage: colour 200 at 50 over an old 100 gives 100 + 50 = 150, and without
    // the old share just 100.
    int value = colour * opacity / 100;
    if (overOld)
        value += old * (100 - opacity) / 100;
    return static_cast<BYTE>(std::clamp(value, 0, 255));
}

// Calls stamp(x, y) at every pixel of the line from `from` to `to`, both ends included.
template <class Stamp> void walk_line(POINT from, POINT to, Stamp&& stamp)
{
    LineStepper stepper;
    int x = 0, y = 0;
    const int moving = LineStepperInit(&stepper, from.x, from.y, to.x, to.y, &x, &y);
    stamp(x, y);
    if (!moving)
        return;
    while (LineStepperNext(&stepper, &x, &y))
        stamp(x, y);
}

} // namespace

void CDibImage::StampSquare(POINT& point, int size, COLORREF colour, int opacity, BOOL keepAlpha)
{
    RECT area;
    if (!stamp_area(*this, point, size, area) || m_nBitCount != 24)
        return;
    DibBitsScope bits(*this);
    if (!bits.get())
        return;
    const int c[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int y = area.top; y < area.bottom; ++y) {
        BYTE* p = GetPixelPtr(area.left, y, bits.get());
        BYTE* alpha = GetAlphaPtr(area.left, y);
        for (int x = area.left; x < area.right; ++x, p += 3) {
            // Read before the alpha is raised below, so that the hidden colour of a fully
            // transparent pixel stays out of the blend.
            const bool opaqueBefore = !alpha || *alpha != 0;
            for (int i = 0; i < 3; ++i)
                p[i] = stamp_channel(c[i], p[i], opacity, opaqueBefore);
            if (alpha) {
                if (*alpha == 0 && !keepAlpha)
                    *alpha = 255;
                ++alpha;
            }
        }
    }
}

void CDibImage::StampAlphaSquare(POINT& point, int size, int alpha)
{
    RECT area;
    // Only alpha values are written, so the bit depth does not matter here.
    if (!stamp_area(*this, point, size, area) || !HasAlpha())
        return;
    const BYTE value = static_cast<BYTE>(std::clamp(alpha, 0, 255));
    for (int y = area.top; y < area.bottom; ++y)
        std::fill_n(GetAlphaPtr(area.left, y), area.right - area.left, value);
}

void CDibImage::StampLine(POINT from, POINT to, int size, COLORREF colour, int opacity,
                          std::vector<POINT>* positions)
{
    walk_line(from, to, [&](int x, int y) {
        if (positions)
            positions->push_back({x, y});
        // StampSquare moves the point it is given, so it gets a copy; positions keeps the
        // unshifted line points, including those outside the image. Squares wider than one pixel
        // overlap from step to step, so an opacity below 100 builds up along the stroke.
        POINT corner{x, y};
        StampSquare(corner, size, colour, opacity, FALSE);
    });
}

void CDibImage::StampAlphaLine(POINT from, POINT to, int size, int alpha,
                               std::vector<POINT>* positions)
{
    walk_line(from, to, [&](int x, int y) {
        if (positions)
            positions->push_back({x, y});
        POINT corner{x, y};
        StampAlphaSquare(corner, size, alpha);
    });
}

BOOL CDibImage::DrawBrushLine(int x1, int y1, int x2, int y2, RECT* changed, COLORREF colour,
                              int opacity)
{
    if (!m_hDIB || (x1 == x2 && y1 == y2))
        return FALSE;
    // Horizontal and vertical lines are stamped even when antialias is on.
    if (g_brushLinePen.antialias && x1 != x2 && y1 != y2) {
        RECT dirty{};
        CDrawLine::Shared().DrawWideLineOnImage(&dirty, this, {x1, y1}, {x2, y2},
                                                g_brushLinePen.size, colour, opacity);
        if (changed)
            *changed = dirty;
        return TRUE;
    }
    StampLine({x1, y1}, {x2, y2}, g_brushLinePen.size, colour, opacity);
    if (changed)
        *changed = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
                    std::max(y1, y2) + 1};
    return TRUE;
}
