/*
 * Converts a position into an angle on the dial and a point back into a position; both directions
 * use the same span, zero angle and inversion, and must be changed together. RecalcLayout supplies
 * the centre and radius they need, so it has to run first. A press opens a drag, moves and the
 * release count only while it lasts, and one flag remembers whether any of them changed the
 * position. Keys step the position and wrap at the ends. The circle functions depend on no state
 * and only produce pixels.
 */
#include "controls/RoundSliderModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "res/trackbar_codes.h"

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;

// Walks the midpoint circle, calling `plot` with the eight points of every step and the
// step's number.
template <class Plot> void MidpointCircle(int radius, Plot plot)
{
    int r = radius;
    int error = -r;
    // Walks one eighth of the circle, from the axis to the diagonal; mirroring supplies the rest.
    // Radius 3 plots (3,0), (3,1) and (2,2). A negative radius plots nothing.
    for (int i = 0, step = 0; i <= r; ++step) {
        plot(r, i, step);
        error += 2 * i + 1;
        ++i;
        // The error term stays in integers: once it is no longer negative the walk has left the
        // circle, and r steps inwards.
        if (error >= 0) {
            --r;
            error -= 2 * r;
        }
    }
}

void EightPoints(std::vector<RoundSliderModel::Pixel>& out, int cx, int cy, int r, int i,
                 COLORREF (*shade)(int dx, int dy, COLORREF a, COLORREF b), COLORREF a,
                 COLORREF b)
{
    // On an axis or the diagonal some of the eight coincide. The repeats do no harm, as the shade
    // depends only on the offset.
    const int offsets[8][2] = {{r, i}, {r, -i}, {-r, i}, {-r, -i},
                               {i, r}, {i, -r}, {-i, r}, {-i, -r}};
    for (const auto& o : offsets)
        out.push_back({cx + o[0], cy + o[1], shade(o[0], o[1], a, b)});
}

// Colour `a` towards the upper left, `b` towards the lower right, by the polar angle; the
// constants are kept as the dial has always drawn them.
COLORREF Shade(int dx, int dy, COLORREF a, COLORREF b)
{
    const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    double c = -theta - 2.356;
    if (c < -3.1415)
        c += 6.293;
    else if (c > 3.1415)
        c = 6.293 - c;
    // Turns the direction into a weight from 1 to 0. An offset of (-10,-10) has theta -2.356, so c
    // is 0 and the colour is pure `a`; (10,10) lies opposite and gives `b`.
    const double e = (std::cos(c) + 1) * 0.5;
    auto mix = [e](int x, int y) { return static_cast<int>(x * e + y * (1 - e)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

// Has the signature of Shade so that EightPoints can also draw in a single colour.
COLORREF Plain(int, int, COLORREF a, COLORREF)
{
    return a;
}
} // namespace

void RoundSliderModel::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    // A maximum below the minimum is raised to it. Span() is then at least 1, which the division
    // in KnobAngle and the loops in Wrapped rely on.
    m_max = std::max(minimum, maximum);
    m_pos = std::clamp(m_pos, m_min, m_max);
}

void RoundSliderModel::SetPos(int pos)
{
    m_pos = std::clamp(pos, m_min, m_max);
}

std::string RoundSliderModel::GetText() const
{
    char text[64];
    // A text longer than 63 characters is cut off.
    std::snprintf(text, sizeof text, m_format.c_str(), m_pos);
    return text;
}

void RoundSliderModel::RecalcLayout(int width, int height)
{
    m_side = std::max(0, std::min(width, height));
    m_centre = POINT{m_side / 2, m_side / 2};
    // Leaves room for the knob to stick out beyond the rim: side 64 with knob radius 7 gives 32 -
    // 8 = 24. A very small side makes this negative, and the rim is then not drawn.
    m_dialRadius = m_side / 2 - (m_knobRadius + 1);
}

int RoundSliderModel::KnobAngle() const
{
    // The span counts both ends, so the maximum stops one step short of the minimum: in 0..99,
    // position 25 is at 90 degrees and 99 at 356. Adding 360 keeps the remainder from going
    // negative for zero angles down to -360.
    const int angle = ((m_pos - m_min) * 360 / Span() + m_zeroAngle + 360) % 360;
    return m_inverted ? 360 - angle : angle;
}

POINT RoundSliderModel::KnobCentre() const
{
    const double angle = KnobAngle() * kDegree;
    const int reach = m_dialRadius - 1;
    // Sine goes with x and cosine with y because the angle starts at twelve o'clock; y is
    // subtracted as it grows downwards.
    return POINT{m_centre.x + static_cast<int>(std::sin(angle) * reach),
                 m_centre.y - static_cast<int>(std::cos(angle) * reach)};
}

bool RoundSliderModel::SetPosFromPoint(int x, int y)
{
    int dx = x - m_centre.x;
    const int dy = y - m_centre.y;
    // Mirroring the point left to right undoes the 360 - angle of KnobAngle.
    if (m_inverted)
        dx = -dx;
    // The arctangent covers only the right half, so the left half gets 180 more. Straight above
    // the centre is 0; straight below, and the centre itself, is 180. A point 10 right and 10 up
    // gives 45 degrees, which in 0..99 is 12.5 and so position 12.
    double angle = dx == 0 ? 0.0 : 90.0 - std::atan(-static_cast<double>(dy) / dx) / kDegree;
    if (dx < 0 || (dx == 0 && dy >= 0))
        angle += 180;
    angle -= m_zeroAngle;
    while (angle < 0)
        angle += 360;
    while (angle >= 360)
        angle -= 360;
    const int pos = m_min + static_cast<int>(Span() * angle / 360);
    if (pos == m_pos)
        return false;
    m_pos = std::clamp(pos, m_min, m_max);
    return true;
}

std::vector<int> RoundSliderModel::MouseDown(int x, int y)
{
    if (m_dragging)
        return {};
    // The drag begins even if the press does not change the position, so that later moves count.
    m_dragging = true;
    m_moved = false;
    if (!SetPosFromPoint(x, y))
        return {};
    m_moved = true;
    return {TB_THUMBTRACK};
}

std::vector<int> RoundSliderModel::MouseMove(int x, int y)
{
    if (!m_dragging || !SetPosFromPoint(x, y))
        return {};
    m_moved = true;
    return {TB_THUMBTRACK};
}

std::vector<int> RoundSliderModel::MouseUp(int x, int y)
{
    if (!m_dragging)
        return {};
    m_dragging = false;
    std::vector<int> codes;
    if (SetPosFromPoint(x, y)) {
        codes.push_back(TB_THUMBTRACK);
        m_moved = true;
    }
    // A drag that changed the position ends with exactly one thumb release.
    if (m_moved) {
        codes.push_back(TB_THUMBPOSITION);
        m_moved = false;
    }
    return codes;
}

int RoundSliderModel::Wrapped(int pos) const
{
    // In 0..359, -1 becomes 359 and 365 becomes 5.
    while (pos < m_min)
        pos += Span();
    while (pos > m_max)
        pos -= Span();
    return pos;
}

int RoundSliderModel::KeyDown(Key key)
{
    switch (key) {
    case Key::Left:
    case Key::Up:
        // Left and Up lower the value whether or not the dial is inverted.
        m_pos = Wrapped(m_pos - m_lineSize);
        return TB_LINEUP;
    case Key::Right:
    case Key::Down:
        m_pos = Wrapped(m_pos + m_lineSize);
        return TB_LINEDOWN;
    case Key::PageUp:
        m_pos = Wrapped(m_pos - m_pageSize);
        return TB_PAGEUP;
    case Key::PageDown:
        m_pos = Wrapped(m_pos + m_pageSize);
        return TB_PAGEDOWN;
    case Key::Home:
    case Key::End:
        return kKeySwallowed;
    case Key::Other:
        break;
    }
    return kKeyDefault;
}

int RoundSliderModel::KeyUp(Key key) const
{
    switch (key) {
    case Key::Home:
    case Key::End:
        return kKeySwallowed;
    case Key::Other:
        return kKeyDefault;
    default:
        return TB_ENDTRACK;
    }
}

std::vector<RoundSliderModel::Pixel> RoundSliderModel::ShadedCircle(int cx, int cy, int radius,
                                                                    COLORREF a, COLORREF b)
{
    std::vector<Pixel> pixels;
    MidpointCircle(radius, [&](int r, int i, int) { EightPoints(pixels, cx, cy, r, i, Shade, a, b); });
    return pixels;
}

std::vector<RoundSliderModel::Pixel> RoundSliderModel::DottedCircle(int cx, int cy, int radius,
                                                                    COLORREF colour)
{
    std::vector<Pixel> pixels;
    MidpointCircle(radius, [&](int r, int i, int step) {
        if (step % 2 == 0)
            EightPoints(pixels, cx, cy, r, i, Plain, colour, colour);
    });
    return pixels;
}
