#pragma once
// The sizes the scale pages show: the target's start size and the pending new size of each
// axis in pixels, inches and centimetres, and the new size in percent of the start, kept in
// step with each other at the page's pixels per inch.

#include <string>

enum ScaleUnit : int { SCALE_UNIT_PIXELS = 0, SCALE_UNIT_PERCENT = 1, SCALE_UNIT_INCHES = 2, SCALE_UNIT_CM = 3 };

inline constexpr int SCALE_AXIS_WIDTH = 0;
inline constexpr int SCALE_AXIS_HEIGHT = 1;

class ScaleSizes {
public:
    // A resolution of 0 is taken as 1.
    explicit ScaleSizes(int pixelsPerInch);

    void SetPixelsPerInch(int pixelsPerInch);
    int PixelsPerInch() const { return m_ppi; }

    // Every number from the start box and the new box, in pixels.
    void ShowBox(double sx1, double sy1, double sx2, double sy2, double nx1, double ny1,
                 double nx2, double ny2);
    // The new size of an axis typed in a unit; the other units follow.
    void SetTyped(int axis, int unit, double value);
    // The axis takes the other axis's percentage, whole pixels rounded in the pixel unit.
    void FollowAspect(int axis, int unit);
    // Both percentages back to 100.
    void ResetPercent();
    void SetNewPixels(double width, double height);

    double NewPixels(int axis) const { return m_new[axis][SCALE_UNIT_PIXELS]; }
    double StartPixels(int axis) const { return m_start[axis][SCALE_UNIT_PIXELS]; }
    double New(int axis, int unit) const { return m_new[axis][unit]; }
    double Start(int axis, int unit) const { return m_start[axis][unit]; }
    // The field text of the new size: "%d" of whole pixels, else "%.3f".
    std::string FieldText(int axis, int unit) const;
    // "%d" of the start size in whole pixels.
    std::string StartLabel(int axis) const;

private:
    // The new size in inches and centimetres from pixels, or the reverse.
    void FromPixels(int axis);
    void FromInches(int axis);
    void FromCentimetres(int axis);

    int m_ppi;
    // [axis][unit]; the percent slot of m_start is unused.
    double m_new[2][4] = {{0, 100, 0, 0}, {0, 100, 0, 0}};
    double m_start[2][4] = {};
};
