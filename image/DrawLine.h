#pragma once
// The shared line drawer: anti-aliased lines of a given width, whose edge pixels are weighted
// by the part of a disc (the filter) that the line covers, drawn onto a cairo image surface
// or into a CDibImage; and inverted-cell lines, the rubber band of a zoomed view, in which
// every cell of the pixel grid along the line is inverted on the view's overlay (drawing the
// same line again restores it).
//
// Distances are 16.16 fixed point. The slope table (cosines of the slopes 0..1) is built once
// for the program; the filter table is built for each anti-aliased line.

#include <cairo.h>

#include <vector>

#include "platform/win_types.h"

class CDibImage;
class ViewOverlay;

// Walks the pixels of a segment with Bresenham's steps.
struct LineStepper {
    int endX = 0;
    int endY = 0;
    int error = 0;
    int axialIncrement = 0;    // added to the error on a step of the major axis only
    int diagonalIncrement = 0; // added when the minor coordinate steps too
    int majorStep = 1;
    int minorStep = 1;
    BOOL yMajor = FALSE;
    int majorExtent = 0;
    int minorExtent = 0;
};

// Sets the stepper for (x1, y1)-(x2, y2) and the position to (x1, y1); 0 when the points are
// equal (only the end point is then set), else 1.
int LineStepperInit(LineStepper* stepper, int x1, int y1, int x2, int y2, int* x, int* y);
// Moves the position one pixel; 0 without moving once it is at the end point.
int LineStepperNext(LineStepper* stepper, int* x, int* y);

class CDrawLine {
public:
    CDrawLine();

    // The instance the view's rubber bands use.
    static CDrawLine& Shared();

    // The slope table's entry (cosine of slope index / 1024, 16.16).
    static int SlopeEntry(int index);

    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }

    // The anti-aliased line onto the surface `cr` draws on (an image surface), in device
    // pixels; pixels outside the surface are skipped.
    void DrawLine(cairo_t* cr, int x1, int y1, int x2, int y2, COLORREF colour);
    // DrawLine with `width`, from start / zoom to end / zoom.
    void DrawScaledLine(cairo_t* cr, POINT start, POINT end, int width, float zoom,
                        COLORREF colour);
    // The anti-aliased line into a 24-bit image at `opacity` percent; a pixel with alpha 0
    // takes the line alone and becomes opaque. Other depths are left as they are.
    void DrawLineOnImage(CDibImage* image, int x1, int y1, int x2, int y2, COLORREF colour,
                         int opacity);
    // DrawLineOnImage with `width`; `dirty` receives the pixels it may have changed.
    void DrawWideLineOnImage(RECT* dirty, CDibImage* image, POINT start, POINT end, int width,
                             COLORREF colour, int opacity);
    // Inverts the blocks of `cells` x `cells` zoom-sized cells along the line from start to
    // end (client pixels); each block's corner is appended to `points` when given.
    void DrawInvertedCellLine(ViewOverlay* overlay, POINT start, POINT end, int cells, float zoom,
                              COLORREF unused, std::vector<POINT>* points);
    // One block of cells around `point`; nothing for a negative coordinate.
    void InvertCells(ViewOverlay* overlay, POINT point, int cells, float zoom, COLORREF unused);

    // The filter of the current width: built by each anti-aliased drawing call.
    int FilterShift() const { return m_filterShift; }
    int DistanceLimit() const { return m_distanceLimit; }
    const std::vector<int>& FilterTable() const { return m_filter; }
    void BuildFilter();
    const RECT& DirtyRect() const { return m_dirty; }

private:
    // Calls plot(x, y, intensity) for every pixel of the anti-aliased line.
    template <class Plot>
    void Walk(int x1, int y1, int x2, int y2, bool centreOnlyInside, Plot&& plot) const;

    float m_width = 1.0f;
    float m_filterRadius = 1.41421354f;
    std::vector<int> m_filter;
    int m_filterResolution = 128;
    int m_filterShift = 0;
    int m_distanceLimit = 0;
    RECT m_dirty{};
};

// (c x alpha >> 8) + (old x (255 - alpha) >> 8): one channel of the line over the old value.
constexpr int blend_line_channel(int c, int old, int alpha)
{
    return ((c * alpha) >> 8) + ((old * (255 - alpha)) >> 8);
}
