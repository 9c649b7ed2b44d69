#pragma once
// Patterned lines drawn with the pen model of PenDevice, counting pixels themselves so that a
// pattern runs on from one segment to the next. StyledLine takes four entries in tenths of a
// millimetre and one or two pens (with two, the entries alternate between them; with one, the
// odd entries are gaps): the view's guides use it. DashLine takes any number of entries in
// pixels, even ones drawn and odd ones gaps.

#include <vector>

#include "image/PenDevice.h"
#include "platform/win_types.h"

class StyledLine {
public:
    // Converts the pattern to pixels by the device's vertical resolution; the second pen is
    // made only when the colours differ.
    StyledLine(PenDevice* dc, const DeviceCaps& caps, COLORREF colour1, COLORREF colour2, int width,
               int p0, int p1, int p2, int p3);

    void Reset();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    const int* Pattern() const { return m_pattern; }
    bool HasSecondPen() const { return m_hasSecondPen; }

private:
    // Ends the current segment at the current point and starts the next.
    void NextSegment();

    PenDevice* m_dc;
    SolidPen m_pens[2];
    bool m_hasSecondPen = false;
    int m_segment = 0;
    int m_remaining[4] = {};
    int m_pattern[4] = {};
    POINT m_current{};
    int m_pen = 0;
};

class DashLine {
public:
    DashLine(PenDevice* dc, const int* pattern, int length);

    // Copies the pattern (none for length 0: solid lines) and resets.
    void SetPattern(const int* pattern, int length);
    void Reset();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // A cubic Bezier segment from the current point through `points` (control 1, control 2,
    // end). With a pattern the curve is cut by arc length: dashes are drawn as Bezier
    // pieces, gaps only move the pen. The end becomes the current point.
    void BezierTo(const POINT points[3]);
    // Draws the rectangle's sides each extended by `overhang` past both corners.
    void DrawCrossedRect(RECT rect, int overhang);

    // The standard pattern of pen style 0..9 and above for `width` into out[8]; its length.
    // `tight` shortens dashes and gaps and makes dots one pixel.
    static int MakePattern(int* out, BOOL tight, int width, int penStyle);

private:
    PenDevice* m_dc;
    int m_segment = 0;
    int m_remaining = 0;
    std::vector<int> m_pattern;
    POINT m_current{};
};
