#pragma once
// The state and rules of the colour selector (GTColorSelectorWnd): one colour component is
// fixed (z, chosen by the mode) and the other two run along the field's x axis (rightwards)
// and y axis (upwards). Mouse and keys move x and y; every change says whether the window
// must repaint and whether the colour is to be announced. Plain code; the window paints.

#include "platform/win_types.h"

enum ColorSelectorMode : int {
    SELECTOR_RED = 0,
    SELECTOR_GREEN = 1,
    SELECTOR_BLUE = 2,
    SELECTOR_HUE = 3,
    SELECTOR_SATURATION = 4,
    SELECTOR_VALUE = 5,
};

// The keys the field answers.
enum class SelectorKey { PageUp, PageDown, End, Home, Left, Right, Up, Down };

class ColorSelectorModel {
public:
    // Mode 5 with every number -1 and colour 0, as before the window is created.
    ColorSelectorModel() = default;

    int Mode() const { return m_mode; }
    int Z() const { return m_z; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int XMax() const { return m_xMax; }
    int YMax() const { return m_yMax; }
    // The largest z of the mode; -1 for no mode.
    int ZMax() const;
    COLORREF CurrentColor() const { return m_color; }
    bool IsDragging() const { return m_dragging; }

    // The mode is the low seven bits; the current mode or one above 5 is ignored (FALSE).
    // Otherwise x, y and z become 0 and the maxima the mode's; the colour stays as it was.
    BOOL SetMode(int mode);
    // Splits the colour by the mode into z, x and y; TRUE (repaint and announce) when they
    // changed, and the current colour is then theirs.
    BOOL SetColor(COLORREF colour);
    // TRUE (repaint and announce) for a z within 0..the mode's maximum.
    BOOL SetSliderValue(int z);
    // Clamped into 0..maximum; TRUE (repaint only) when different from the stored value.
    BOOL SetFieldX(int x);
    BOOL SetFieldY(int y);
    // The colour of x, y and z in the mode; 0 for no mode.
    COLORREF GetColor() const;
    // In the RGB modes the colours of the field's corners (slider component fixed, the two
    // others at 0 or 255); every colour 0 in the other modes.
    void GetCornerColors(COLORREF* topLeft, COLORREF* topRight, COLORREF* bottomLeft,
                         COLORREF* bottomRight) const;

    // The window's size: the field (and the rectangle that takes clicks) lies 3 pixels in.
    void SetSize(int cx, int cy);
    const RECT& Field() const { return m_field; }
    BOOL InField(POINT p) const;

    // A press of the left or middle button: inside the field the drag starts and the point
    // counts as a move. TRUE when the drag started.
    BOOL Press(POINT p);
    // A move while dragging, the point kept inside the field: TRUE (repaint and announce)
    // when x or y changed.
    BOOL Move(POINT p);
    // The left button's release: TRUE (announce, changed or not) when a drag ended.
    BOOL Release();
    // A key: TRUE (repaint and announce) when x or y changed. Ignored while dragging.
    BOOL Key(SelectorKey key);

    // The marker's centre in the window.
    POINT MarkerPosition() const;
    // The marker is black over light colours (a byte of 128 or more), white over dark ones.
    BOOL MarkerIsBlack() const;

    // Renders the field into 24-bit rows of blue, green, red bytes (top row first, `stride`
    // bytes apart) of the window's size: the rows and columns of the field, edges included.
    void RenderField(BYTE* bits, int stride) const;

private:
    // x and y within their ranges; TRUE when they differ from the stored ones, which they
    // then replace, with the colour recomputed.
    BOOL MoveTo(int x, int y);

    int m_mode = SELECTOR_VALUE;
    int m_z = -1;
    int m_x = -1;
    int m_y = -1;
    int m_xMax = -1;
    int m_yMax = -1;
    bool m_dragging = false;
    COLORREF m_color = 0;
    RECT m_field = {};
    int m_cx = 0;
    int m_cy = 0;
};
