#pragma once
// A drawing context with the window system's pen model over a cairo context: one selected
// solid pen, a pen position, and lines that cover the pixels of Bresenham's walk from the
// position up to, but not including, the end point. The patterned lines (StyledLine.h)
// draw through it.

#include <cairo.h>

#include "platform/win_types.h"

// What a device reports of its size: pixels and millimetres down the screen or page.
struct DeviceCaps {
    int verticalResolution = 0; // pixels
    int verticalSize = 0;       // millimetres
};

// a x b / c rounded to nearest, halves away from zero; -1 when c is 0.
int mul_div(int a, int b, int c);

struct SolidPen {
    COLORREF colour = 0;
    int width = 1;
};

class PenDevice {
public:
    // Draws on `cr` (not owned) in its user coordinates, taken as pixels.
    explicit PenDevice(cairo_t* cr) : m_cr(cr) {}

    void SelectPen(const SolidPen& pen) { m_pen = pen; }
    const SolidPen& Pen() const { return m_pen; }
    void MoveTo(int x, int y);
    // A line of the selected pen from the pen position to (x, y), which becomes the position.
    void LineTo(int x, int y);
    // One cubic Bezier segment from the pen position through the two control points to
    // `end`, drawn as lines of the selected pen between the points of its flattening; `end`
    // becomes the position.
    void BezierTo(POINT control1, POINT control2, POINT end);
    POINT Position() const { return m_position; }

private:
    cairo_t* m_cr;
    SolidPen m_pen;
    POINT m_position{};
};
