/*
 * Draws a gradient and triangular handles straight into the caller's pixels. Gradient and handle
 * pixels pass through one clipped write, while clearing fills the whole buffer and so has to come
 * first. Handles that overlap show the one drawn last on top.
 */
#include "adjust/slider_strip.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Right and bottom are exclusive: columns 2 to 257 and rows 2 to 26 can be drawn.
constexpr int kClipLeft = 2, kClipTop = 2, kClipRight = 258, kClipBottom = 27;
constexpr int kRampTop = 2, kRampRows = 15;
constexpr int kHandleTop = 17, kHandleRows = 10;

void put(const SliderStripPixels& strip, int x, int y, uint32_t colour)
{
    if (x < kClipLeft || x >= kClipRight || y < kClipTop || y >= kClipBottom)
        return;
    // A buffer smaller than the clip area is never written past its edges.
    if (x >= strip.width || y >= strip.height)
        return;
    strip.pixels[y * strip.stride + x] = colour;
}

// A line with both end points, stepping along the longer axis.
void line(const SliderStripPixels& strip, int x1, int y1, int x2, int y2, uint32_t colour)
{
    // Equal end points give 0 steps: one pixel is drawn and the division is skipped. From (12, 17)
    // to (8, 27) there are 10 steps, and step 5 lands on (10, 22).
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        const int x = x1 + (steps ? (x2 - x1) * i / steps : 0);
        const int y = y1 + (steps ? (y2 - y1) * i / steps : 0);
        put(strip, x, y, colour);
    }
}

} // namespace

void slider_strip_clear(const SliderStripPixels& strip, uint32_t face)
{
    for (int y = 0; y < strip.height; ++y)
        std::fill_n(strip.pixels + y * strip.stride, strip.width, face);
}

void slider_strip_fill_rows(const SliderStripPixels& strip, const uint32_t* colours, int first,
                            int count)
{
    // Rows past the gradient are cut off: first 10 with count 10 fills strip rows 12 to 16.
    for (int y = kRampTop + first; y < kRampTop + std::min(first + count, kRampRows); ++y)
        for (int x = 0; x < 256; ++x)
            put(strip, x + 2, y, colours[x]);
}

void slider_strip_draw_ramp(const SliderStripPixels& strip, int channel)
{
    uint32_t colours[256];
    for (int x = 0; x < 256; ++x) {
        const uint32_t v = static_cast<uint32_t>(x);
        uint32_t colour = 0xFF000000 | v << 16 | v << 8 | v;
        if (channel == 1)
            colour = 0xFF000000 | v << 16;
        else if (channel == 2)
            colour = 0xFF000000 | v << 8;
        else if (channel == 3)
            colour = 0xFF000000 | v;
        colours[x] = colour;
    }
    slider_strip_fill_rows(strip, colours, 0, kRampRows);
}

void levels_draw_slider(const SliderStripPixels& strip, int x, uint32_t fill)
{
    // Each side widens by a pixel every second row, from 1 pixel at the top to 9 in the last row.
    // The fill goes first so that the outline stays visible over it.
    for (int r = 0; r < kHandleRows; ++r)
        for (int px = x + 2 - r / 2; px <= x + 2 + r / 2; ++px)
            put(strip, px, kHandleTop + r, fill);
    line(strip, x + 2, kHandleTop, x - 2, kHandleTop + kHandleRows, kSliderBlack);
    line(strip, x - 2, kHandleTop + kHandleRows, x + 6, kHandleTop + kHandleRows, kSliderBlack);
    line(strip, x + 6, kHandleTop + kHandleRows, x + 2, kHandleTop, kSliderBlack);
}
