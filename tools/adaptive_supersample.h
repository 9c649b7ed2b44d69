#pragma once
// Adaptive supersampling of an area: each pixel is rendered at its four corners, and split
// into quarters, down to a maximum depth, wherever the corner colours differ by the
// threshold or more. Corners shared with the neighbouring pixels are rendered once.

#include "pixel/color.h"

class CProgressCtrl;

struct SupersampleSample {
    BYTE ready = 0;
    ColorRGBA color{0, 0, 0, 0};
};

// Renders the colour at a point (pixel coordinates, fractions between pixels).
using SupersampleRenderFunc = void (*)(double x, double y, ColorRGBA* color, void* data);
// Receives the finished pixels, row by row from the left.
using SupersamplePutPixelFunc = void (*)(int x, int y, const ColorRGBA* color, void* data);

// Pixels x1..x2, y1..y2 inclusive, split down to 2 ^ maxDepth cells a side. Returns the
// number of samples rendered; 0 when the sample rows cannot be allocated (nothing rendered).
unsigned long adaptive_supersample_area(int x1, int y1, int x2, int y2, int maxDepth,
                                        double threshold, SupersampleRenderFunc render,
                                        void* renderData, SupersamplePutPixelFunc putPixel,
                                        void* putPixelData, CProgressCtrl* progress);

// One pixel over the block corners (x1, y1) and (x3, y3) of a (sub + 1)-square block of
// samples; the colour into `color`. Returns the samples rendered.
unsigned long render_sub_pixel(int maxDepth, int depth, SupersampleSample** block, int x, int y,
                               int x1, int y1, int x3, int y3, double threshold, int sub,
                               SupersampleRenderFunc render, ColorRGBA* color, void* renderData);
