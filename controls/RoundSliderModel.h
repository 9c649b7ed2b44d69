#pragma once
// The arithmetic of the round slider (CRoundSliderCtrl): a dial whose knob runs on a circle
// to pick an angle. It keeps the range and position of a trackbar, turns mouse points and
// keys into positions (wrapping round at the ends), places the knob and rasterises the
// dial's shaded circles. The widget draws and forwards events; this class decides.

#include <string>
#include <vector>

#include "platform/win_types.h"

class RoundSliderModel {
public:
    // A pixel of a shaded circle.
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // What a key did: the code to post (TB_*), or -1 to hand the key on, or -2 for a key
    // that is swallowed.
    static constexpr int kKeyDefault = -1;
    static constexpr int kKeySwallowed = -2;
    enum class Key { Left, Up, Right, Down, PageUp, PageDown, Home, End, Other };

    // --- Trackbar state -----------------------------------------------------------------
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // Held within the range.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    void SetLineSize(int size) { m_lineSize = size; }
    void SetPageSize(int size) { m_pageSize = size; }

    // --- The dial's settings --------------------------------------------------------------
    void SetTextFormat(const std::string& format) { m_format = format; }
    std::string GetTextFormat() const { return m_format; }
    // The position through the text format ("%d" at first).
    std::string GetText() const;
    // The layout is not recomputed.
    void SetKnobRadius(int radius) { m_knobRadius = radius; }
    int GetKnobRadius() const { return m_knobRadius; }
    // Degrees clockwise from twelve o'clock at which the range's minimum lies.
    void SetZeroAngle(int degrees) { m_zeroAngle = degrees; }
    int GetZeroAngle() const { return m_zeroAngle; }
    // Values run counter-clockwise when set.
    void SetInverted(bool inverted) { m_inverted = inverted; }
    bool IsInverted() const { return m_inverted; }

    // --- Layout ---------------------------------------------------------------------------
    // From the client size: the square of the smaller side at the top-left corner, its
    // centre and the radius the knob runs on.
    void RecalcLayout(int width, int height);
    int Side() const { return m_side; }
    POINT Centre() const { return m_centre; }
    int DialRadius() const { return m_dialRadius; }
    // The knob's angle on the screen (degrees clockwise from twelve o'clock) and centre.
    int KnobAngle() const;
    POINT KnobCentre() const;

    // --- Input ----------------------------------------------------------------------------
    // Sets the position that the mouse point names; true when it changed.
    bool SetPosFromPoint(int x, int y);
    // The codes to post, in order, for a press, a move and a release of the left button.
    std::vector<int> MouseDown(int x, int y);
    std::vector<int> MouseMove(int x, int y);
    std::vector<int> MouseUp(int x, int y);
    bool IsDragging() const { return m_dragging; }
    // A key press moves the position (wrapping) and gives the code to post; a release of an
    // arrow or page key gives TB_ENDTRACK.
    int KeyDown(Key key);
    int KeyUp(Key key) const;

    // --- Drawing ----------------------------------------------------------------------------
    // The midpoint circle of `radius` round (cx, cy), each pixel shaded from colour `a`
    // towards the upper left to `b` towards the lower right.
    static std::vector<Pixel> ShadedCircle(int cx, int cy, int radius, COLORREF a, COLORREF b);
    // The same circle in one colour, every other step drawn.
    static std::vector<Pixel> DottedCircle(int cx, int cy, int radius, COLORREF colour);

private:
    int Span() const { return m_max + 1 - m_min; }
    // The position moved by `delta`, wrapped into the range.
    int Wrapped(int pos) const;

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_lineSize = 1;
    int m_pageSize = 10;
    std::string m_format = "%d";
    int m_knobRadius = 7;
    int m_zeroAngle = 0;
    bool m_inverted = false;
    bool m_dragging = false;
    bool m_moved = false;
    int m_side = 0;
    POINT m_centre{0, 0};
    int m_dialRadius = 0;
};
