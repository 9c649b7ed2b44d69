#pragma once
// The strips under the histograms of the histogram, threshold and levels dialogs: a 256 x 15
// gradient at (2, 2) and triangular handles below it at strip positions 0..256, all drawn
// into 32-bit pixels (0xAARRGGBB) and clipped to (2, 2)-(258, 27).

#include <cstdint>

inline constexpr uint32_t kSliderBlack = 0xFF000000;
inline constexpr uint32_t kSliderGrey = 0xFF808080;
inline constexpr uint32_t kSliderWhite = 0xFFFFFFFF;

struct SliderStripPixels {
    uint32_t* pixels;
    int stride; // pixels a row
    int width;
    int height;
};

// Fills the whole strip with `face`.
void slider_strip_clear(const SliderStripPixels& strip, uint32_t face);
// Rows first..first + count - 1 of the gradient (0..14), column x in colours[x].
void slider_strip_fill_rows(const SliderStripPixels& strip, const uint32_t* colours, int first,
                            int count);
// The gradient: every row a ramp over x = 0..255 in red (channel 1), green (2), blue (3) or
// grey (any other channel).
void slider_strip_draw_ramp(const SliderStripPixels& strip, int channel);
// A handle at position x: a triangle with its apex at (x + 2, 17) and its base on row 27,
// filled with `fill` and outlined in black.
void levels_draw_slider(const SliderStripPixels& strip, int x, uint32_t fill);
