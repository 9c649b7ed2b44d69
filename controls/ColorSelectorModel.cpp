/*
 * Converts between a colour and three numbers, z for the slider and x and y for the field, and
 * between field pixels and x and y. SetMode picks the maxima that scale them and SetSize lays the
 * field; both are needed before points are taken or the field is drawn. Press, Move and Release
 * form a drag, during which keys are ignored. ColourOf turns the numbers into a colour for picking
 * and for most of the drawing, so both share one scale.
 */
#include "controls/ColorSelectorModel.h"

#include <algorithm>
#include <cmath>

#include "controls/GTDrawHelper.h"

namespace {

struct ModeRanges {
    int zMax;
    int xMax;
    int yMax;
};
// Indexed by ColorSelectorMode, so the order must match it. Hue counts in tenths of a degree, 0 to
// 3599; saturation and value count in thousandths.
constexpr ModeRanges kModeRanges[6] = {
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
    {3599, 1000, 1000}, {1000, 3599, 1000}, {1000, 3599, 1000},
};

bool IsMode(int mode)
{
    return mode >= SELECTOR_RED && mode <= SELECTOR_VALUE;
}

// The colour of x, y and z in `mode`; the maxima scale the HSV modes' field.
COLORREF ColourOf(int mode, int x, int y, int z, int xMax, int yMax)
{
    switch (mode) {
    case SELECTOR_RED:
        return RGB(static_cast<BYTE>(z), static_cast<BYTE>(y), static_cast<BYTE>(x));
    case SELECTOR_GREEN:
        return RGB(static_cast<BYTE>(y), static_cast<BYTE>(z), static_cast<BYTE>(x));
    case SELECTOR_BLUE:
        return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(z));
    case SELECTOR_HUE:
        return GTDrawHelper::HsvToRgb(z / 10.0, static_cast<double>(x) / xMax,
                                      static_cast<double>(y) / yMax);
    case SELECTOR_SATURATION:
        return GTDrawHelper::HsvToRgb(x / 10.0, z / 1000.0, static_cast<double>(y) / yMax);
    case SELECTOR_VALUE:
        return GTDrawHelper::HsvToRgb(x / 10.0, static_cast<double>(y) / yMax, z / 1000.0);
    default:
        return 0;
    }
}

// A field coordinate of a pixel offset: ceil(offset x maximum / span), as a 16-bit number.
int FieldCoordinate(int offset, int maximum, int span)
{
    if (span <= 0)
        return 0;
    // Offset 47 of a span of 94 with maximum 255 gives 127.5 and so 128; the full span gives
    // exactly 255.
    return static_cast<short>(std::ceil(static_cast<double>(offset) * maximum / span));
}

} // namespace

int ColorSelectorModel::ZMax() const
{
    return IsMode(m_mode) ? kModeRanges[m_mode].zMax : -1;
}

BOOL ColorSelectorModel::SetMode(int mode)
{
    mode &= 0x7F;
    if (mode == m_mode || !IsMode(mode))
        return FALSE;
    m_x = m_y = m_z = 0;
    m_mode = mode;
    m_xMax = kModeRanges[mode].xMax;
    m_yMax = kModeRanges[mode].yMax;
    return TRUE;
}

BOOL ColorSelectorModel::SetColor(COLORREF colour)
{
    // Each mode splits the colour in the opposite way to ColourOf: in red mode RGB(10, 20, 30)
    // becomes z 10, y 20, x 30.
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int z = m_z, x = m_x, y = m_y;
    switch (m_mode) {
    case SELECTOR_RED:
        z = r, x = b, y = g;
        break;
    case SELECTOR_GREEN:
        z = g, x = b, y = r;
        break;
    case SELECTOR_BLUE:
        z = b, x = r, y = g;
        break;
    case SELECTOR_HUE:
    case SELECTOR_SATURATION:
    case SELECTOR_VALUE: {
        double hue, saturation, value;
        GTDrawHelper::RgbToHsv(r / 255.0, g / 255.0, b / 255.0, &hue, &saturation, &value);
        const int h = static_cast<int>(std::ceil(hue * 10.0));
        const int s = static_cast<int>(std::ceil(saturation * 1000.0));
        const int v = static_cast<int>(std::ceil(value * 1000.0));
        if (m_mode == SELECTOR_HUE)
            z = h, x = s, y = v;
        else if (m_mode == SELECTOR_SATURATION)
            z = s, x = h, y = v;
        else
            z = v, x = h, y = s;
        break;
    }
    default:
        return FALSE;
    }
    if (z == m_z && x == m_x && y == m_y)
        return FALSE;
    m_z = z;
    m_x = x;
    m_y = y;
    // Taken from the rounded numbers, so in the HSV modes it can differ slightly from `colour`.
    m_color = GetColor();
    return TRUE;
}

BOOL ColorSelectorModel::SetSliderValue(int z)
{
    if (z < 0 || z > ZMax())
        return FALSE;
    m_z = z;
    m_color = GetColor();
    return TRUE;
}

// Leaves m_color alone, so CurrentColor keeps its value while GetColor already uses the new x.
BOOL ColorSelectorModel::SetFieldX(int x)
{
    if (x == m_x)
        return FALSE;
    // Until a mode is set the maxima are -1, and std::clamp needs an upper bound not below the
    // lower one.
    m_x = std::clamp(x, 0, std::max(m_xMax, 0));
    return TRUE;
}

BOOL ColorSelectorModel::SetFieldY(int y)
{
    if (y == m_y)
        return FALSE;
    m_y = std::clamp(y, 0, std::max(m_yMax, 0));
    return TRUE;
}

COLORREF ColorSelectorModel::GetColor() const
{
    return ColourOf(m_mode, m_x, m_y, m_z, m_xMax, m_yMax);
}

void ColorSelectorModel::GetCornerColors(COLORREF* topLeft, COLORREF* topRight,
                                         COLORREF* bottomLeft, COLORREF* bottomRight) const
{
    const bool rgb = m_mode >= SELECTOR_RED && m_mode <= SELECTOR_BLUE;
    auto corner = [&](int x, int y) { return rgb ? ColourOf(m_mode, x, y, m_z, 255, 255) : 0; };
    *topLeft = corner(0, 255);
    *topRight = corner(255, 255);
    *bottomLeft = corner(0, 0);
    *bottomRight = corner(255, 0);
}

void ColorSelectorModel::SetSize(int cx, int cy)
{
    m_cx = cx;
    m_cy = cy;
    m_field = RECT{3, 3, cx - 3, cy - 3};
}

// The right and bottom edges do not start a drag, although Move lets a running drag reach them.
BOOL ColorSelectorModel::InField(POINT p) const
{
    return p.x >= m_field.left && p.x < m_field.right && p.y >= m_field.top &&
           p.y < m_field.bottom;
}

BOOL ColorSelectorModel::Press(POINT p)
{
    if (!InField(p))
        return FALSE;
    // Set first because Move ignores points without a drag. Its result is dropped, so a press on
    // the current spot still starts one.
    m_dragging = true;
    Move(p);
    return TRUE;
}

BOOL ColorSelectorModel::Move(POINT p)
{
    if (!m_dragging)
        return FALSE;
    // The right and bottom edges are included, so x can reach its maximum and y can reach 0. In a
    // window 100 wide the field runs from 3 to 97, and a drag to 200 counts as 97.
    const int px = std::clamp(static_cast<int>(p.x), static_cast<int>(m_field.left),
                              static_cast<int>(std::max(m_field.left, m_field.right)));
    const int py = std::clamp(static_cast<int>(p.y), static_cast<int>(m_field.top),
                              static_cast<int>(std::max(m_field.top, m_field.bottom)));
    const int x = FieldCoordinate(px - m_field.left, m_xMax, m_field.right - m_field.left);
    const int y = FieldCoordinate(m_field.bottom - py, m_yMax, m_field.bottom - m_field.top);
    if (x == m_x && y == m_y)
        return FALSE;
    m_x = x;
    m_y = y;
    m_color = GetColor();
    return TRUE;
}

BOOL ColorSelectorModel::Release()
{
    if (!m_dragging)
        return FALSE;
    m_dragging = false;
    m_color = GetColor();
    return TRUE;
}

BOOL ColorSelectorModel::Key(SelectorKey key)
{
    if (m_dragging)
        return FALSE;
    int x = m_x, y = m_y;
    switch (key) {
    case SelectorKey::PageUp: x = m_xMax, y = m_yMax; break;
    case SelectorKey::PageDown: x = m_xMax, y = 0; break;
    case SelectorKey::End: x = 0, y = 0; break;
    case SelectorKey::Home: x = 0, y = m_yMax; break;
    // A step may leave the range by one; MoveTo brings it back, so Left at x 0 changes nothing and
    // gives FALSE. Hue does not wrap round.
    case SelectorKey::Left: --x; break;
    case SelectorKey::Right: ++x; break;
    case SelectorKey::Up: ++y; break;
    case SelectorKey::Down: --y; break;
    }
    return MoveTo(x, y);
}

BOOL ColorSelectorModel::MoveTo(int x, int y)
{
    x = std::clamp(x, 0, std::max(m_xMax, 0));
    y = std::clamp(y, 0, std::max(m_yMax, 0));
    if (x == m_x && y == m_y)
        return FALSE;
    m_x = x;
    m_y = y;
    m_color = GetColor();
    return TRUE;
}

// The reverse of Move, in whole numbers: x 128 of 255 in a field from 3 to 97 lies at 3 + 94 * 128
// / 255 = 50. A maximum of 0 or less counts as 1, which keeps the divisor above 0.
POINT ColorSelectorModel::MarkerPosition() const
{
    const RECT& f = m_field;
    const int xMax = m_xMax > 0 ? m_xMax : 1;
    const int yMax = m_yMax > 0 ? m_yMax : 1;
    return POINT{f.left + (f.right - f.left) * m_x / xMax,
                 f.bottom - (f.bottom - f.top) * m_y / yMax};
}

BOOL ColorSelectorModel::MarkerIsBlack() const
{
    return std::max({GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)}) >= 128;
}

void ColorSelectorModel::RenderField(BYTE* bits, int stride) const
{
    const RECT& f = m_field;
    const int height = f.bottom - f.top;
    // The edges are drawn too, hence the + 1. Right and bottom must therefore lie inside the
    // window, or pixels would be written past its rows.
    const int width = f.right - f.left + 1;
    if (height <= 0 || width <= 1 || f.bottom >= m_cy || f.right >= m_cx)
        return;
    for (int row = f.bottom; row >= f.top; --row) {
        BYTE* line = bits + static_cast<std::ptrdiff_t>(row) * stride + f.left * 3;
        // Runs from 0 on the bottom row to 1 on the top row and stands for the mode's y: value in
        // saturation mode, saturation in value mode.
        const double s = static_cast<double>(f.bottom - row) / height;
        if (m_mode == SELECTOR_SATURATION) {
            GTDrawHelper::RenderHueRow(line, width, m_z / 1000.0, s);
            continue;
        }
        if (m_mode == SELECTOR_VALUE) {
            GTDrawHelper::RenderHueRow(line, width, s, m_z / 1000.0);
            continue;
        }
        // The other modes show their two free components at the fixed z.
        const int y = (f.bottom - row) * m_yMax / height;
        for (int column = 0; column < width; ++column, line += 3) {
            // Divided by the last column's number, so that column gets exactly m_xMax; the width
            // check above keeps the divisor above 0.
            const int x = column * m_xMax / (width - 1);
            const COLORREF c = ColourOf(m_mode, x, y, m_z, m_xMax, m_yMax);
            line[0] = GetBValue(c);
            line[1] = GetGValue(c);
            line[2] = GetRValue(c);
        }
    }
}
