/*
 * Keeps one colour in both RGB and HSV form and derives the positions of all markers, the cube
 * outline and the bar's colours from it. A mouse press picks a target and sets the capture, moves
 * then change one form and recompute the other, and the release writes the result to the shared
 * colour and name. A typed number is limited and stored at once. OnInitDialog must come first,
 * since hit tests and marker positions depend on its rectangles. Within a recalculation the axis
 * markers come before the corners, which are read from them.
 */
#include "dialogs/ColorPickerDlg.h"

#include <algorithm>
#include <cstdio>

#include "image/ColorTriple.h"

namespace {

constexpr double kPi = 3.14159265358;
constexpr int kMarkerHalf = 5;

RECT Deflate(const RECT& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

RECT MarkerAround(POINT p)
{
    return {p.x - kMarkerHalf, p.y - kMarkerHalf, p.x + kMarkerHalf, p.y + kMarkerHalf};
}

POINT Offset(const RECT& r, POINT by)
{
    return {r.left + by.x, r.top + by.y};
}

PointSlopeLine LineThrough(POINT point, double slope)
{
    // The intercept is derived from the point and slope already in the structure, so it is filled
    // in last.
    PointSlopeLine line{static_cast<double>(point.x), static_cast<double>(point.y), slope, 0.0};
    line.intercept = GetLineIntercept(line);
    return line;
}

} // namespace

CColorPickerDlg::CColorPickerDlg(COLORREF* colour, std::string* name, HWND /*parent*/)
    : m_pColor(colour), m_pName(name)
{
    // The start values are set only here and stay as they are through later edits and page
    // changes, so GetStartColor keeps returning the colour the page was created with.
    m_red = m_startRed = GetRValue(*colour);
    m_green = m_startGreen = GetGValue(*colour);
    m_blue = m_startBlue = GetBValue(*colour);
    RgbToHsv();
}

void CColorPickerDlg::OnInitDialog(const RECT& cubeGroup, const RECT& wheelGroup,
                                   const RECT& oldSwatch, const RECT& newSwatch)
{
    m_wheelArea = Deflate(wheelGroup, 5);
    m_wheelArea.top += 20;
    m_wheelArea.left += 10;
    m_wheelCentre = Offset(m_wheelArea, {kWheelRadius, kWheelRadius});
    // The bar has to lie inside m_wheelArea, because OnLButtonDown tests it only for points in
    // that area. A wheel group of {221, 8, 489, 248} gives the area {236, 33, 484, 243} and the
    // bar {458, 33, 478, 234}.
    m_bar = {m_wheelArea.left + kWheelSize.cx + 20, m_wheelArea.top,
             m_wheelArea.left + kWheelSize.cx + 40, m_wheelArea.top + kWheelSize.cy};

    m_cubeArea = Deflate(cubeGroup, 5);
    m_cubeArea.top += 10;
    m_cubeArea.left -= 3;
    m_origin = Offset(m_cubeArea, kCubeOrigin);
    m_axisEnds = {Offset(m_cubeArea, kCubeRedEnd), Offset(m_cubeArea, kCubeGreenEnd),
                  Offset(m_cubeArea, kCubeBlueEnd)};
    for (int axis = 0; axis < 3; ++axis) {
        const POINT end = m_axisEnds[axis];
        m_axisLengths[axis] = PointDistance(m_origin.x, m_origin.y, end.x, end.y);
        // Slopes are fixed by the layout, so they are computed once and reused by ComputeCorners.
        // The red axis has the same x at both ends and is passed on as a vertical line.
        m_axisLines[axis] = LineThrough(m_origin, GetLineSlope(end.x, end.y, m_origin.x, m_origin.y));
    }
    m_oldSwatch = oldSwatch;
    m_newSwatch = newSwatch;

    // The four steps are called directly because RedrawAll does nothing until m_initialised is set
    // below.
    ComputeWheelMarkers();
    ComputeBarColors();
    ComputeAxisMarkers();
    ComputeCorners();
    m_initialised = true;
}

void CColorPickerDlg::OnSetActive()
{
    m_red = GetRValue(*m_pColor);
    m_green = GetGValue(*m_pColor);
    m_blue = GetBValue(*m_pColor);
    RgbToHsv();
    RedrawAll();
}

void CColorPickerDlg::OnLButtonDown(POINT point)
{
    if (PtInRect(m_wheelArea, point)) {
        // The bounding rectangle also holds the corners around the circle and the gap before the
        // bar. A press there sets no capture, so later moves are ignored.
        if (PointDistance(point.x, point.y, m_wheelCentre.x, m_wheelCentre.y) <= kWheelRadius)
            m_pressMode = PressWheel;
        else if (PtInRect(m_bar, point))
            m_pressMode = PressBar;
        else
            m_pressMode = PressNone;
        if (m_pressMode != PressNone) {
            m_capture = true;
            ApplyPoint(point);
        }
        return;
    }
    if (!PtInRect(m_cubeArea, point))
        return;
    // Where markers overlap, the first axis in the order red, green, blue takes the drag. The
    // press itself changes no value; the first move does.
    for (int axis = 0; axis < 3; ++axis) {
        if (PtInRect(m_axisMarkers[axis], point)) {
            m_capture = true;
            m_dragging = true;
            m_dragAxis = axis;
            return;
        }
    }
}

void CColorPickerDlg::OnMouseMove(POINT point)
{
    if (!m_capture)
        return;
    if (m_dragging)
        ApplyAxis(point);
    else if (m_pressMode != PressNone)
        ApplyPoint(point);
}

void CColorPickerDlg::OnLButtonUp(POINT /*point*/)
{
    // Without this test a stray release would run StoreColor and replace a colour name set by
    // another page with hex digits.
    if (!m_capture)
        return;
    m_capture = false;
    m_dragging = false;
    m_pressMode = PressNone;
    StoreColor();
}

void CColorPickerDlg::OnEditChange(Edit edit, int value)
{
    if (!m_initialised)
        return;
    // The order must match the Edit enumeration, which is used as the index; EditCount itself is
    // not a valid argument.
    int* const fields[EditCount] = {&m_red, &m_green, &m_blue, &m_hue, &m_saturation, &m_value};
    int& field = *fields[edit];
    // The raw number is compared before it is limited. With red at 255, typing 300 passes this
    // test, is limited to 255 and is stored again.
    if (value == field)
        return;
    field = std::clamp(value, 0, edit == EditHue ? 359 : 255);
    // Only the other colour form is recomputed, so rounding in the conversion cannot alter the
    // number just entered.
    if (edit <= EditBlue)
        RgbToHsv();
    else
        HsvToRgb();
    RedrawAll();
    StoreColor();
}

std::array<int, CColorPickerDlg::EditCount> CColorPickerDlg::EditValues() const
{
    return {m_red, m_green, m_blue, m_hue, m_saturation, m_value};
}

COLORREF CColorPickerDlg::GetStartColor() const
{
    return RGB(m_startRed, m_startGreen, m_startBlue);
}

COLORREF CColorPickerDlg::GetCurrentColor() const
{
    return RGB(m_red, m_green, m_blue);
}

const std::vector<std::vector<CColorPickerDlg::Corner>>& CColorPickerDlg::OutlinePaths()
{
    // The nine edges that do not touch the origin, each listed once. The view draws them by
    // inversion, so an edge drawn twice would vanish.
    static const std::vector<std::vector<Corner>> paths = {
        {CornerR, CornerRG, CornerG, CornerGB, CornerRGB, CornerRG},
        {CornerRGB, CornerRB, CornerB, CornerGB},
        {CornerR, CornerRB}};
    return paths;
}

void CColorPickerDlg::ComputeAxisMarkers()
{
    const int values[3] = {m_red, m_green, m_blue};
    for (int axis = 0; axis < 3; ++axis) {
        const POINT end = m_axisEnds[axis];
        const int length = m_axisLengths[axis];
        // Multiplying before dividing keeps the precision in integers: red 128 on an axis 99
        // pixels long gives 128 * 99 / 255 = 49 pixels from the origin.
        const POINT p = PointOnLineAtDistance(m_origin.x, m_origin.y, end.x, end.y,
                                              values[axis] * length / 255, length);
        m_axisMarkers[axis] = MarkerAround(p);
    }
}

void CColorPickerDlg::ComputeCorners()
{
    auto centre = [this](int axis) {
        const RECT& r = m_axisMarkers[axis];
        return POINT{r.left + kMarkerHalf, r.top + kMarkerHalf};
    };
    const double redSlope = m_axisLines[0].slope;
    const double greenSlope = m_axisLines[1].slope;
    const double blueSlope = m_axisLines[2].slope;
    const POINT r = centre(0);
    const POINT g = centre(1);
    const POINT b = centre(2);
    m_corners[Origin] = m_origin;
    m_corners[CornerR] = r;
    m_corners[CornerG] = g;
    m_corners[CornerB] = b;
    // Each face corner is where a line through one marker, parallel to the second axis, meets a
    // line through the second marker, parallel to the first. Together with the origin they form a
    // parallelogram.
    m_corners[CornerRG] = IntersectLines(LineThrough(r, greenSlope), LineThrough(g, redSlope));
    m_corners[CornerGB] = IntersectLines(LineThrough(g, blueSlope), LineThrough(b, greenSlope));
    m_corners[CornerRB] = IntersectLines(LineThrough(r, blueSlope), LineThrough(b, redSlope));
    // This corner builds on CornerGB and CornerRG, so both must already be up to date.
    m_corners[CornerRGB] = IntersectLines(LineThrough(m_corners[CornerGB], redSlope),
                                          LineThrough(m_corners[CornerRG], blueSlope));
}

void CColorPickerDlg::ComputeWheelMarkers()
{
    m_wheelMarker = MarkerAround(PointAtAngle(m_hue, m_saturation, m_wheelCentre.x, m_wheelCentre.y));
    const int height = RectHeight(m_bar);
    // Brightness grows upwards. With a height of 201 and the bottom at 234, value 255 gives y =
    // 33, the top of the bar, 128 gives 134 and 0 gives 234.
    const int y = m_bar.bottom - height * m_value / 255;
    m_barMarker = {m_bar.left - 2, y - 4, m_bar.right + 2, y + 4};
}

void CColorPickerDlg::ComputeBarColors()
{
    const int height = RectHeight(m_bar);
    m_barColors.resize(height);
    for (int row = 0; row < height; ++row) {
        ColorTriple rgb;
        // The last row has brightness 0. The top row of a bar 201 high gets 200 * 255 / 201 = 253,
        // just short of full.
        ColorTriple{m_hue, m_saturation, (height - 1 - row) * 255 / height}.HsvToRgb(rgb);
        m_barColors[row] = RGB(rgb.first, rgb.second, rgb.third);
    }
}

void CColorPickerDlg::RedrawAll()
{
    if (!m_initialised || m_redrawing)
        return;
    m_redrawing = true;
    ComputeAxisMarkers();
    ComputeCorners();
    ComputeWheelMarkers();
    ComputeBarColors();
    m_redrawing = false;
}

void CColorPickerDlg::ApplyPoint(POINT point)
{
    if (m_pressMode == PressWheel) {
        const double angle =
            GetLineAngle(point.x, point.y, m_wheelCentre.x, m_wheelCentre.y) * 180.0 / kPi;
        // The cast drops the fraction before negative angles are shifted: -90.7 degrees becomes
        // -90 and then 270.
        m_hue = static_cast<int>(angle);
        if (m_hue < 0)
            m_hue += 360;
        const int distance = PointDistance(point.x, point.y, m_wheelCentre.x, m_wheelCentre.y);
        // A drag may leave the circle, so the saturation is capped. A distance of 50 gives 50 *
        // 255 / 100 = 127, and anything from 100 up gives 255.
        m_saturation = std::min(255, distance * 255 / kWheelRadius);
        ComputeBarColors();
    } else {
        // The bar's colours depend on hue and saturation but not on the current value, so they
        // need no update here.
        m_value = std::clamp((m_bar.bottom - point.y) * 255 / RectHeight(m_bar), 0, 255);
    }
    ComputeWheelMarkers();
    // The conversion runs one way only. Going back through RGB would lose hue and saturation once
    // the bar is dragged down to black.
    HsvToRgb();
    ComputeAxisMarkers();
    ComputeCorners();
}

void CColorPickerDlg::ApplyAxis(POINT point)
{
    const RECT& marker = m_axisMarkers[m_dragAxis];
    const LONG markerY = marker.top + kMarkerHalf;
    POINT p;
    switch (m_dragAxis) {
    case 0:
        // Each axis follows a single pointer coordinate: red uses y, green and blue use x with the
        // marker's current y. Limiting it at the origin keeps a pointer on the far side from
        // growing the value again.
        p = {m_origin.x, std::min(point.y, m_origin.y)};
        break;
    case 1:
        p = {std::min(point.x, m_origin.x), markerY};
        break;
    default:
        p = {std::max(point.x, m_origin.x), markerY};
        break;
    }
    const int length = m_axisLengths[m_dragAxis];
    const int distance = std::min(PointDistance(p.x, p.y, m_origin.x, m_origin.y), length);
    // The length is not zero here, since a drag can start only on a marker laid out by
    // OnInitDialog. A distance of 49 on a length of 99 gives 126, and the full length gives 255.
    const int value = static_cast<int>(static_cast<double>(distance) / length * 255.0);
    int* const channels[3] = {&m_red, &m_green, &m_blue};
    *channels[m_dragAxis] = value;
    RgbToHsv();
    ComputeAxisMarkers();
    ComputeCorners();
    ComputeWheelMarkers();
    ComputeBarColors();
}

void CColorPickerDlg::RgbToHsv()
{
    ColorTriple hsv;
    ColorTriple{m_red, m_green, m_blue}.RgbToHsv(hsv);
    m_hue = hsv.first;
    m_saturation = hsv.second;
    m_value = hsv.third;
}

void CColorPickerDlg::HsvToRgb()
{
    ColorTriple rgb;
    ColorTriple{m_hue, m_saturation, m_value}.HsvToRgb(rgb);
    m_red = rgb.first;
    m_green = rgb.second;
    m_blue = rgb.third;
}

void CColorPickerDlg::StoreColor()
{
    *m_pColor = RGB(m_red, m_green, m_blue);
    // The buffer fits two digits per channel and the terminating zero, which relies on each
    // channel being between 0 and 255.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", m_red, m_green, m_blue);
    *m_pName = hex;
}
