/*
 * Draws antialiased wide lines into cairo image surfaces and 24-bit style pixel rows, and steps
 * plain one-pixel lines for stamps and overlay cells. For a wide line, BuildFilter first turns the
 * current width into a table of coverage by distance; Walk then visits the pixels around the line
 * and passes each one's distance to a callback, which looks up the coverage and blends. Width,
 * table and dirty rectangle are members, so calls on the shared object must not overlap, and the
 * width has to be set before the filter is built.
 */
#include "image/DrawLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "canvas/ViewOverlay.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

constexpr int kSlopeBits = 10;
constexpr int kSlopeShift = 16 - kSlopeBits;
constexpr double kInversePi = 0.3183098861837907;

// Entry i holds the cosine of the angle whose slope is i / 1024, in 16.16 fixed point: 65536 for a
// level line, 46341 for a diagonal. Walk folds lines into slopes of 0 to 1, so no other angles are
// needed.
const std::array<int, (1 << kSlopeBits) + 1>& slope_table()
{
    static const auto table = [] {
        std::array<int, (1 << kSlopeBits) + 1> t{};
        const int n = 1 << kSlopeBits;
        for (int i = 0; i < n; ++i) {
            const double slope = double(i) / n;
            t[i] = int(std::sqrt(1 / (1 + slope * slope)) * 65536 + 0.5);
        }
        t[n] = int(std::sqrt(0.5) * 65536 + 0.5);
        return t;
    }();
    return table;
}

struct Offset {
    int dx, dy;
};

// Steps of the four octant classes: shallow or steep, y growing or falling.
constexpr Offset kAxialStep[4] = {{1, 0}, {0, 1}, {1, 0}, {0, -1}};
constexpr Offset kDiagonalStep[4] = {{1, 1}, {1, 1}, {1, -1}, {1, -1}};
constexpr Offset kPerpendicularStep[4] = {{0, 1}, {1, 0}, {0, -1}, {1, 0}};

} // namespace

// Sets up an integer midpoint walk along the longer axis. For equal end points it returns 0 with
// only the end and the current position set, which is enough for LineStepperNext to stop at once.
int LineStepperInit(LineStepper* s, int x1, int y1, int x2, int y2, int* x, int* y)
{
    s->endX = x2;
    s->endY = y2;
    *x = x1;
    *y = y1;
    if (x1 == x2 && y1 == y2)
        return 0;
    s->majorStep = x2 < x1 ? -1 : 1;
    s->minorStep = y2 < y1 ? -1 : 1;
    s->majorExtent = std::abs(x2 - x1);
    s->minorExtent = std::abs(y2 - y1);
    s->yMajor = s->minorExtent > s->majorExtent;
    if (s->yMajor) {
        std::swap(s->majorExtent, s->minorExtent);
        std::swap(s->majorStep, s->minorStep);
    }
    s->error = 2 * s->minorExtent - s->majorExtent;
    s->axialIncrement = 2 * s->minorExtent;
    s->diagonalIncrement = 2 * (s->minorExtent - s->majorExtent);
    return 1;
}

int LineStepperNext(LineStepper* s, int* x, int* y)
{
    if (*x == s->endX && *y == s->endY)
        return 0;
    int* major = s->yMajor ? y : x;
    int* minor = s->yMajor ? x : y;
    *major += s->majorStep;
    // An error of zero takes the diagonal step. From (0,0) to (4,2) the error runs 0, -4, 0, -4,
    // which gives (1,1), (2,1), (3,2), (4,2).
    if (s->error < 0) {
        s->error += s->axialIncrement;
    } else {
        *minor += s->minorStep;
        s->error += s->diagonalIncrement;
    }
    return 1;
}

CDrawLine::CDrawLine()
{
    slope_table();
}

CDrawLine& CDrawLine::Shared()
{
    static CDrawLine shared;
    return shared;
}

int CDrawLine::SlopeEntry(int index)
{
    return slope_table()[std::clamp(index, 0, 1 << kSlopeBits)];
}

void CDrawLine::BuildFilter()
{
    // w runs from the centre line to either edge, not across the line. With w = 2 and r = 1 the
    // coverage is full up to distance 1, half at 2 and zero at 3.
    const double w = std::max(0.0f, m_width);
    const double r = m_filterRadius;
    const double reach = float(w + r);
    // The shift makes the table step a power of two, so a 16.16 distance becomes an index by
    // shifting. With a reach of 3 and a resolution of 16 it is 1 - 4 + 17 = 14: quarter-pixel
    // steps, 12 of them.
    m_filterShift = int(std::log(reach) / std::log(2.0)) -
                    int(std::log(double(m_filterResolution)) / std::log(2.0) + 0.99) + 17;
    const int steps = int(std::int64_t(reach * 65536 + 0.5) >> m_filterShift);
    // Rounded down to whole steps, so a distance below the limit always indexes an entry inside
    // the table.
    m_distanceLimit = steps << m_filterShift;
    m_filter.assign(std::size_t(steps) + 2, 0);

    // The part of a disc of radius r beyond a chord at distance d from its centre.
    auto beyond = [r](double d) {
        // The clamp keeps sqrt and asin within their domains; d = r gives 0, d = 0 gives 0.5 and d
        // = -r gives 1.
        d = std::clamp(d, -r, r);
        return 0.5 - d * std::sqrt(r * r - d * d) * kInversePi / (r * r) -
               std::asin(d / r) * kInversePi;
    };
    const double increment = reach / steps;
    double B = 0;
    std::size_t k = 0;
    auto put = [&](double coverage) {
        m_filter[k++] = int(coverage * 255 + 0.5);
        B += increment;
    };
    const std::size_t last = m_filter.size() - 1;
    if (w >= r) {
        while (B <= w - r && k < last)
            put(1);
    } else {
        // Here the line is narrower than the disc, which can stick out over both edges at once, so
        // both outer parts are subtracted. The loops share B and k, each going on where the last
        // one stopped.
        while (B < std::min(r - w, w) && k < last)
            put(1 - beyond(w - B) - beyond(w + B));
        while (B < r - w && k < last)
            put(beyond(B - w) - beyond(B + w));
    }
    while (B < w && k < last)
        put(1 - beyond(w - B));
    while (B < w + r && k < last)
        put(beyond(B - w));
    // The entry after the last computed one, and the table's last entry, stay 0.
}

// Each step advances the longer axis by one pixel and the side loops run only along the other
// axis, so no pixel is plotted twice and a partly opaque line does not build up on itself.
template <class Plot>
void CDrawLine::Walk(int x1, int y1, int x2, int y2, bool centreOnlyInside, Plot&& plot) const
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int dx = x2 - x1;
    int dy = y2 - y1;
    int octant = 0;
    if (dy < 0) {
        octant = 2;
        dy = -dy;
    }
    if (dy > dx) {
        octant += 1;
        std::swap(dx, dy);
    }
    // Equal end points have no direction: one dot.
    if (dx == 0) {
        plot(x1, y1, 0);
        return;
    }
    // s is the slope, l the distance between neighbouring pixels of a side run and a the distance
    // an axial step adds, all in 16.16. From (0,0) to (4,2): s = 32768, l = 58617, a = 29308. D is
    // the signed distance of the current pixel from the true line; the first, diagonal, step makes
    // it a - l = -29309 and the axial step after it brings it back to -1.
    const int s = int(std::int64_t(dy) * 65536 / dx);
    const int l = SlopeEntry(s >> kSlopeShift);
    const int a = int((std::int64_t(s) * l) >> 16);
    const Offset axial = kAxialStep[octant];
    const Offset diagonal = kDiagonalStep[octant];
    const Offset perpendicular = kPerpendicularStep[octant];
    int d = 2 * dy - dx;
    int D = 0;
    int x = x1, y = y1;
    for (int i = 0; i <= dx; ++i) {
        if (!centreOnlyInside || std::abs(D) < m_distanceLimit)
            plot(x, y, std::abs(D));
        for (int k = 1; k * std::int64_t(l) - D < m_distanceLimit; ++k)
            plot(x + k * perpendicular.dx, y + k * perpendicular.dy, std::abs(k * l - D));
        for (int k = 1; k * std::int64_t(l) + D < m_distanceLimit; ++k)
            plot(x - k * perpendicular.dx, y - k * perpendicular.dy, std::abs(k * l + D));
        if (d >= 0) {
            x += diagonal.dx;
            y += diagonal.dy;
            d += 2 * (dy - dx);
            D += a - l;
        } else {
            x += axial.dx;
            y += axial.dy;
            d += 2 * dy;
            D += a;
        }
    }
}

void CDrawLine::DrawLine(cairo_t* cr, int x1, int y1, int x2, int y2, COLORREF colour)
{
    cairo_surface_t* surface = cr ? cairo_get_target(cr) : nullptr;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    // Pending cairo drawing must reach the memory before it is edited directly, and the mark_dirty
    // call at the end tells cairo of the edits. The context's transform and clip do not apply to
    // these writes.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (!data || (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32))
        return;
    BuildFilter();
    const int channel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    Walk(x1, y1, x2, y2, false, [&](int x, int y, int e) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        const int alpha = m_filter[std::size_t(e >> m_filterShift)];
        auto* p = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride) + x;
        // The top byte is kept as it was; only the three colour bytes are blended.
        std::uint32_t value = *p & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int old = int(*p >> (8 * c)) & 0xFF;
            value |= std::uint32_t(blend_line_channel(channel[c], old, alpha)) << (8 * c);
        }
        *p = value;
    });
    cairo_surface_mark_dirty(surface);
    m_filter.clear();
}

void CDrawLine::DrawScaledLine(cairo_t* cr, POINT start, POINT end, int width, float zoom,
                               COLORREF colour)
{
    if (!(zoom > 0))
        return;
    m_width = float(width);
    DrawLine(cr, int(start.x / zoom), int(start.y / zoom), int(end.x / zoom), int(end.y / zoom),
             colour);
}

void CDrawLine::DrawLineOnImage(CDibImage* image, int x1, int y1, int x2, int y2, COLORREF colour,
                                int opacity)
{
    // Set before the checks, so the box of the end points is reported even if nothing is drawn.
    // Plotted pixels then widen it, with right and bottom exclusive.
    m_dirty = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    if (!image || op_channels(*image) != 3)
        return;
    LockedBits bits(*image);
    if (!bits)
        return;
    BuildFilter();
    const int channel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const int p = opacity;
    Walk(x1, y1, x2, y2, true, [&](int x, int y, int e) {
        if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
            return;
        m_dirty.left = std::min<LONG>(m_dirty.left, x);
        m_dirty.top = std::min<LONG>(m_dirty.top, y);
        m_dirty.right = std::max<LONG>(m_dirty.right, x + 1);
        m_dirty.bottom = std::max<LONG>(m_dirty.bottom, y + 1);
        const int alpha = m_filter[std::size_t(e >> m_filterShift)];
        BYTE* pixel = bits.Row(y) + 3 * x;
        BYTE* a = image->GetAlphaPtr(x, y);
        const bool transparent = a && *a == 0;
        for (int c = 0; c < 3; ++c) {
            const int b = blend_line_channel(channel[c], pixel[c], alpha);
            // Coverage is already in b; opacity is applied on top as a percentage. A fully
            // transparent pixel contributes no old colour and becomes opaque afterwards.
            const int mixed = transparent ? p * b / 100 : p * b / 100 + pixel[c] * (100 - p) / 100;
            pixel[c] = BYTE(std::clamp(mixed, 0, 255));
        }
        if (transparent)
            *a = 255;
    });
    m_filter.clear();
}

void CDrawLine::DrawWideLineOnImage(RECT* dirty, CDibImage* image, POINT start, POINT end,
                                    int width, COLORREF colour, int opacity)
{
    m_width = float(width);
    DrawLineOnImage(image, start.x, start.y, end.x, end.y, colour, opacity);
    if (dirty)
        *dirty = m_dirty;
}

void CDrawLine::DrawInvertedCellLine(ViewOverlay* overlay, POINT start, POINT end, int cells,
                                     float zoom, COLORREF unused, std::vector<POINT>* points)
{
    if (!(zoom > 0))
        return;
    LineStepper stepper;
    int x = 0, y = 0;
    LineStepperInit(&stepper, int(start.x / zoom), int(start.y / zoom), int(end.x / zoom),
                    int(end.y / zoom), &x, &y);
    // The body runs before the first step, so a line of equal end points still inverts one block
    // of cells.
    do {
        const POINT cell{LONG(zoom * x), LONG(zoom * y)};
        InvertCells(overlay, cell, cells, zoom, unused);
        if (points)
            points->push_back(cell);
    } while (LineStepperNext(&stepper, &x, &y));
}

void CDrawLine::InvertCells(ViewOverlay* overlay, POINT point, int cells, float zoom, COLORREF)
{
    if (!overlay || point.x < 0 || point.y < 0 || cells <= 0 || !(zoom > 0))
        return;
    // Below a zoom of 1 a cell is one pixel wide and the cells lie side by side.
    const int size = std::max(1, int(zoom));
    const float pitch = std::max(1.0f, zoom);
    // Snaps to the cell grid, then moves back by half the cells. At zoom 4 with 3 cells, x = 10
    // gives 10 - 2 - 4 = 4, so the cells start at 4, 8 and 12.
    const int left = point.x - point.x % size - int(zoom * (cells / 2));
    const int top = point.y - point.y % size - int(zoom * (cells / 2));
    // The tiny surface only provides a context to build the path in; nothing is painted on it.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            cairo_rectangle(cr, left + int(i * pitch), top + int(j * pitch), size, size);
    cairo_path_t* path = cairo_copy_path(cr);
    overlay->DrawPath(path, true, 1.0);
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
}
