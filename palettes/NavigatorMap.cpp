/*
 * Holds the navigator's arithmetic: steps to zoom factors and back, the canvas fitted into the
 * frame, and the view's rectangle on the thumbnail. ComputeRatio needs the size given to
 * SetFrameClient, and PlaceRectangle and the drag need the ratio it leaves; a ratio of 0 means no
 * thumbnail, and dragging is refused. In m_rect, left and top are a position, but right and bottom
 * are a width and a height. The presets are read from the profile once and written back when
 * stored.
 */
#include "palettes/NavigatorMap.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/settings/profile.h"

namespace {

constexpr int kLastReducedStep = 15;
constexpr int kMinRectangleSide = 2;

int Round(double value)
{
    // Rounds halves up for values from zero on. The cast cuts toward zero, so negative values are
    // not rounded properly: -1.2 gives 0.
    return static_cast<int>(value + 0.5);
}

// Two decimals with '.' whatever the user's locale ("%0.2f").
std::string TwoDecimals(double value)
{
    char text[400]; // room for the largest double in fixed notation
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    return std::string(text, end);
}

std::string PresetKey(int number)
{
    // Reading and storing share this key; another spelling would lose the presets users have
    // saved.
    return "navigator " + std::to_string(number);
}

} // namespace

float NavigatorZoomOfStep(int step)
{
    step = std::clamp(step, 0, kNavigatorMaxStep);
    // Steps 0 to 15 are sixteenths and later ones whole factors: step 7 gives 0.5, step 15 gives 1
    // and step 18 gives 4.
    if (step <= kLastReducedStep)
        return static_cast<float>(step + 1) / 16.0f;
    return static_cast<float>(step - 14);
}

int NavigatorStepOfZoom(float zoom)
{
    // The inverse, to the nearest step. Zoom 0.5 gives 7.5, cut to step 7; zoom 0.3 gives 4.3, so
    // step 4, which stands for 0.3125; zoom 4 gives 18.5, so step 18.
    const int step = zoom >= 1.0f ? static_cast<int>(zoom + 14.0f + 0.5f)
                                  : static_cast<int>(16.0f * zoom - 0.5f);
    return std::clamp(step, 0, kNavigatorMaxStep);
}

std::string NavigatorZoomText(float zoom)
{
    return TwoDecimals(zoom);
}

CNavigatorMap::CNavigatorMap()
{
    const std::string section = DefaultSection();
    // A key missing from the profile reads as 0, which marks the preset as not set.
    for (int n = 1; n <= kNavigatorPresets; ++n)
        m_presets[static_cast<size_t>(n - 1)] =
            static_cast<float>(GetProfileReal(section.c_str(), PresetKey(n).c_str(), 0.0));
}

void CNavigatorMap::SetFrameClient(int width, int height)
{
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
}

void CNavigatorMap::ComputeRatio(int canvasWidth, int canvasHeight)
{
    // Reset first, so that each early return leaves the state for no thumbnail.
    m_ratio = 0.0;
    m_thumbWidth = 0;
    m_thumbHeight = 0;
    if (canvasWidth <= 0 || canvasHeight <= 0 || m_clientWidth <= 0 || m_clientHeight <= 0)
        return;
    const double w = canvasWidth;
    const double h = canvasHeight;
    double ratio = 0.0;
    // The short side first, so that it is a whole number of thumbnail pixels.
    if (canvasHeight < canvasWidth) {
        // The ratio is thumbnail pixels per canvas pixel, taken again from the rounded short side.
        // A canvas of 1000 x 300 in a client width of 98 starts at 0.098, which gives a height of
        // 29.4, so 29; the ratio becomes 29 / 300 = 0.0967 and the width 97.
        ratio = m_clientWidth / w;
        m_thumbHeight = Round(h * ratio);
        ratio = m_thumbHeight / h;
        m_thumbWidth = Round(w * ratio);
    } else {
        ratio = m_clientHeight / h;
        m_thumbWidth = Round(w * ratio);
        ratio = m_thumbWidth / w;
        m_thumbHeight = Round(h * ratio);
    }
    // A side that rounds to nothing leaves no thumbnail to draw or drag on.
    if (m_thumbWidth <= 0 || m_thumbHeight <= 0) {
        m_thumbWidth = 0;
        m_thumbHeight = 0;
        return;
    }
    m_ratio = ratio;
}

SIZE CNavigatorMap::ThumbnailRequestSize() const
{
    // Asks for at least 2 pixels a side, even where the thumbnail's own side is 1.
    return SIZE{m_thumbWidth < 3 ? 2 : m_thumbWidth, m_thumbHeight < 3 ? 2 : m_thumbHeight};
}

bool CNavigatorMap::CanvasChanged(int canvasWidth, int canvasHeight) const
{
    // Both sizes are 0 until PlaceRectangle has run once, and until then nothing counts as
    // changed.
    return (m_canvasWidth != 0 || m_canvasHeight != 0) &&
           (canvasWidth != m_canvasWidth || canvasHeight != m_canvasHeight);
}

void CNavigatorMap::PlaceRectangle(POINT scroll, SIZE visible, float zoom, int canvasWidth,
                                   int canvasHeight)
{
    // Before the view's first layout its zoom is 0: the image counts as shown at 100 %.
    const double z = zoom > 0.0f ? zoom : 1.0;
    // Scroll positions are in zoomed pixels: dividing by the zoom gives canvas pixels, and the
    // ratio turns these into thumbnail pixels. With ratio 0.1 and zoom 2, a scroll of 400 puts the
    // left side at 20, and a visible width of 600 becomes 30.
    m_rect.left = Round(scroll.x * m_ratio / z);
    m_rect.top = Round(scroll.y * m_ratio / z);
    int width = Round(visible.cx * m_ratio / z);
    int height = Round(visible.cy * m_ratio / z);
    m_canvasWidth = canvasWidth;
    m_canvasHeight = canvasHeight;
    width = std::max(width, kMinRectangleSide);
    height = std::max(height, kMinRectangleSide);
    // The thumbnail's size is applied after the minimum and so wins over it.
    m_rect.right = std::min(width, m_thumbWidth);
    m_rect.bottom = std::min(height, m_thumbHeight);
}

bool CNavigatorMap::BeginDrag(POINT point)
{
    if (m_ratio <= 0.0)
        return false;
    // The comparisons are strict, so a press exactly on the left or top edge does not start a
    // drag.
    if (!(m_rect.left < point.x && point.x < m_rect.left + m_rect.right && m_rect.top < point.y &&
          point.y < m_rect.top + m_rect.bottom))
        return false;
    // Remembers where inside the rectangle it was gripped, so that it does not jump to the pointer
    // on the first move.
    m_dragOffset = POINT{point.x - m_rect.left, point.y - m_rect.top};
    m_dragging = true;
    return true;
}

std::optional<POINT> CNavigatorMap::DragTo(POINT point, float zoom)
{
    if (!m_dragging || m_ratio <= 0.0)
        return std::nullopt;
    // Keeps the whole rectangle on the thumbnail. With a thumbnail 97 wide and a rectangle 30
    // wide, a pointer far to the right is clamped to 97 and then set back to 67.
    int x = std::clamp<int>(point.x - m_dragOffset.x, 0, m_thumbWidth);
    if (x + m_rect.right >= m_thumbWidth)
        x = m_thumbWidth - m_rect.right;
    int y = std::clamp<int>(point.y - m_dragOffset.y, 0, m_thumbHeight);
    if (y + m_rect.bottom >= m_thumbHeight)
        y = m_thumbHeight - m_rect.bottom;
    if (x == m_rect.left && y == m_rect.top)
        return std::nullopt;
    m_rect.left = x;
    m_rect.top = y;
    return ScrollPositionFor(x, y, zoom);
}

POINT CNavigatorMap::ScrollPositionFor(int x, int y, float zoom) const
{
    if (m_ratio <= 0.0)
        return POINT{0, 0};
    const double z = zoom > 0.0f ? zoom : 1.0;
    // At an edge the view goes to its end, past what the rounding of the ratio would reach.
    if (x + m_rect.right >= m_thumbWidth)
        x = m_thumbWidth;
    if (y + m_rect.bottom >= m_thumbHeight)
        y = m_thumbHeight;
    return POINT{Round(x * z / m_ratio), Round(y * z / m_ratio)};
}

std::string CNavigatorMap::StorePreset(int number, float zoom)
{
    // Zoom 0 is refused because a stored 0 would read as a preset not set.
    if (number < 1 || number > kNavigatorPresets || zoom == 0.0f)
        return {};
    const std::string text = FormatProfileReal(zoom);
    WriteProfileString(DefaultSection().c_str(), PresetKey(number).c_str(), text.c_str());
    m_presets[static_cast<size_t>(number - 1)] = zoom;
    return text;
}

std::string CNavigatorMap::PresetButtonText(int number) const
{
    const float preset = Preset(number);
    if (preset == 0.0f)
        return std::to_string(number);
    // "%-#2.2f": never shorter than its two decimals, so no padding.
    return TwoDecimals(preset);
}
