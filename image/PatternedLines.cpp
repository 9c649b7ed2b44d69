/*
 * Draws dashed and two-coloured lines by walking them pixel by pixel, counting down the current
 * pattern entry and turning the runs between switches into moves and lines of a PenDevice. MoveTo
 * restarts the pattern, while successive LineTo and BezierTo calls carry the remaining count on,
 * so a dash can bend round a corner. The classes keep their own current point; the device's pen
 * position marks where the undrawn run starts and lags behind during a straight gap. The device is
 * borrowed: nothing here deletes it.
 */
#include "image/PatternedLines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "image/bezier_curve.h"

namespace {

// Steps from `from` to `to` pixel by pixel (the major axis every step, x on a tie), calling
// step(position, last) after each; a true result ends the walk there.
template <class Step> void walk_pixels(POINT& current, int x, int y, Step&& step)
{
    const int dx = x - current.x;
    const int dy = y - current.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    const int minor = xMajor ? std::abs(dy) : std::abs(dx);
    LONG* majorCoord = xMajor ? &current.x : &current.y;
    LONG* minorCoord = xMajor ? &current.y : &current.x;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // E gives up the minor length per step, and reaching 0 or less moves the minor axis. From
    // (0,0) to (5,2) it runs 5, 3, 1, -1: y moves at x = 3 and again at x = 5, ending exactly on
    // the target.
    int E = major;
    for (int i = 0; i < major; ++i) {
        E -= minor;
        if (E <= 0) {
            *minorCoord += minorStep;
            E += major;
        }
        *majorCoord += majorStep;
        if (step(i == major - 1))
            return;
    }
}

} // namespace

StyledLine::StyledLine(PenDevice* dc, const DeviceCaps& caps, COLORREF colour1, COLORREF colour2,
                       int width, int p0, int p1, int p2, int p3)
    : m_dc(dc)
{
    // With 1080 pixels over 300 mm an entry of 50 tenths becomes 50 x 1080 / 3000 = 18 pixels.
    const int entries[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i)
        m_pattern[i] = mul_div(entries[i], caps.verticalResolution, caps.verticalSize * 10);
    m_pens[0] = {colour1, width};
    m_hasSecondPen = colour2 != colour1;
    if (m_hasSecondPen)
        m_pens[1] = {colour2, width};
    // Selects the first pen on the device, so dc must be usable already.
    Reset();
}

void StyledLine::Reset()
{
    m_pen = 0;
    m_segment = 0;
    std::copy(m_pattern, m_pattern + 4, m_remaining);
    m_dc->SelectPen(m_pens[0]);
}

void StyledLine::MoveTo(int x, int y)
{
    Reset();
    m_current = {x, y};
    m_dc->MoveTo(x, y);
}

void StyledLine::NextSegment()
{
    // Segment and pen start at 0 and both flip parity at every switch, so even segments go with
    // pen 0 and odd ones with pen 1.
    m_segment = (m_segment + 1) % 4;
    if (m_segment == 0)
        std::copy(m_pattern, m_pattern + 4, m_remaining);
    // Without a second pen the odd segments are gaps.
    if (m_pen == 0 || m_hasSecondPen)
        m_dc->LineTo(m_current.x, m_current.y);
    else
        m_dc->MoveTo(m_current.x, m_current.y);
    // The flip comes after the drawing because the run just ended belongs to the old pen.
    m_pen ^= 1;
    if (m_hasSecondPen)
        m_dc->SelectPen(m_pens[m_pen]);
}

void StyledLine::LineTo(int x, int y)
{
    // A first entry of 0 with a single pen means a solid line, drawn without counting pixels.
    if (m_pattern[0] == 0 && !m_hasSecondPen) {
        m_dc->LineTo(x, y);
        m_current = {x, y};
        return;
    }
    if (m_current.x == x && m_current.y == y)
        return;
    // Set when the walk's last pixel also ends a segment: NextSegment has then brought the device
    // to the end point already.
    bool endedOnSwitch = false;
    walk_pixels(m_current, x, y, [&](bool last) {
        // An entry of 0 never counts down to 0: its segment lasts for the rest of the walk.
        if (--m_remaining[m_segment] != 0)
            return false;
        NextSegment();
        endedOnSwitch = last;
        return last;
    });
    // A dash still running is drawn up to the end so that the next line joins it. In a gap the
    // device stays behind until NextSegment moves it.
    if (!endedOnSwitch && (m_pen == 0 || m_hasSecondPen))
        m_dc->LineTo(m_current.x, m_current.y);
}

DashLine::DashLine(PenDevice* dc, const int* pattern, int length) : m_dc(dc)
{
    SetPattern(pattern, length);
}

void DashLine::SetPattern(const int* pattern, int length)
{
    m_pattern.clear();
    if (pattern && length > 0)
        m_pattern.assign(pattern, pattern + length);
    Reset();
}

void DashLine::Reset()
{
    m_segment = 0;
    if (!m_pattern.empty())
        m_remaining = m_pattern[0];
}

void DashLine::MoveTo(int x, int y)
{
    Reset();
    m_current = {x, y};
    m_dc->MoveTo(x, y);
}

void DashLine::LineTo(int x, int y)
{
    if (m_pattern.empty()) {
        m_dc->LineTo(x, y);
        m_current = {x, y};
        return;
    }
    if (m_current.x == x && m_current.y == y)
        return;
    bool endedOnSwitch = false;
    // Pattern 3, 2 from (0,0) to (10,0) gives lines to x = 3 and 8 and moves to x = 5 and 10:
    // pixels 0-2 and 5-7 are painted, and the next call starts with a full dash.
    walk_pixels(m_current, x, y, [&](bool last) {
        if (--m_remaining != 0)
            return false;
        m_segment = (m_segment + 1) % int(m_pattern.size());
        m_remaining = m_pattern[m_segment];
        // An odd segment follows a dash that just ended; an even one a gap.
        if (m_segment % 2 == 1)
            m_dc->LineTo(m_current.x, m_current.y);
        else
            m_dc->MoveTo(m_current.x, m_current.y);
        endedOnSwitch = last;
        return last;
    });
    if (!endedOnSwitch && m_segment % 2 == 0)
        m_dc->LineTo(m_current.x, m_current.y);
}

void DashLine::BezierTo(const POINT points[3])
{
    if (m_pattern.empty()) {
        m_dc->BezierTo(points[0], points[1], points[2]);
        m_current = points[2];
        return;
    }
    CubicSegment curve{DoublePoint::FromPoint(m_current), DoublePoint::FromPoint(points[0]),
                       DoublePoint::FromPoint(points[1]), DoublePoint::FromPoint(points[2])};
    // Every pass uses up the rest of a pattern entry or the rest of the curve. An entry of 0
    // never counts down: its segment takes the whole rest, as in the patterned walk.
    for (int guard = 0; guard < 1 << 16; ++guard) {
        unsigned remaining = m_remaining > 0 ? unsigned(m_remaining) : ~0u;
        const double t = curve.SplitAtLength(remaining);
        CubicSegment first;
        curve.SplitAt(t, first);
        POINT piece[4];
        first.GetPoints(piece);
        m_current = piece[3];
        if (m_segment % 2 == 1)
            m_dc->MoveTo(m_current.x, m_current.y);
        else
            m_dc->BezierTo(piece[1], piece[2], piece[3]);
        // A remainder means the curve ended before the entry did; it is kept so that the next
        // segment goes on with the same dash or gap.
        if (remaining != 0) {
            if (m_remaining > 0)
                m_remaining = int(remaining);
            break;
        }
        m_segment = (m_segment + 1) % int(m_pattern.size());
        m_remaining = m_pattern[m_segment];
    }
    // The next segment must start at the requested end, whatever the last piece was rounded to.
    m_current = points[2];
}

void DashLine::DrawCrossedRect(RECT rect, int overhang)
{
    // The overhang is subtracted at left and top and added at right and bottom, which points
    // outwards only for sorted edges.
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    const int o = overhang;
    auto side = [this](int x1, int y1, int x2, int y2) {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    };
    // The MoveTo in the helper restarts the pattern for each side. With left 10, right 20 and
    // overhang 3 the top side runs from x = 7 to 23.
    side(rect.left - o, rect.top, rect.right + o, rect.top);
    side(rect.right, rect.top - o, rect.right, rect.bottom + o);
    side(rect.right + o, rect.bottom, rect.left - o, rect.bottom);
    side(rect.left, rect.bottom + o, rect.left, rect.top - o);
}

// Width 2 without `tight` gives 6, 2, 2, 2 for style 3 and, with the gaps doubled, 6, 4, 2, 4 for
// style 8.
int DashLine::MakePattern(int* out, BOOL tight, int width, int penStyle)
{
    const int dash = tight ? 2 * width : 3 * width;
    const int gap = (tight ? 2 * width : width) * (penStyle > 5 ? 2 : 1);
    const int dot = tight ? 1 : width;
    int dots = 0;
    switch (penStyle) {
    case 0:
        // Length 0 makes SetPattern choose solid lines; `out` stays untouched.
        return 0;
    case 1:
    case 6:
        out[0] = dash;
        out[1] = gap;
        return 2;
    case 2:
    case 7:
        out[0] = dot;
        out[1] = gap;
        return 2;
    case 3:
    case 8:
        dots = 1;
        break;
    case 4:
    case 9:
        dots = 2;
        break;
    default:
        // Three dots make 2 + 3 x 2 = 8 entries, the most that `out` has to hold.
        dots = 3;
        break;
    }
    int n = 0;
    out[n++] = dash;
    out[n++] = gap;
    for (int i = 0; i < dots; ++i) {
        out[n++] = dot;
        out[n++] = gap;
    }
    return n;
}
