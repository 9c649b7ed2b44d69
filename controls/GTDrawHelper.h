#pragma once
// The colour-model conversions of the colour selector, with their exact ranges and rounding,
// and the row renderer of its hue field. Plain code: the selector window draws with it.

#include "platform/win_types.h"

class GTDrawHelper {
public:
    // Hue in degrees 0..360 (360 counts as 0), saturation and value 0..1; each component
    // c becomes ceil(c x 255 - 0.5), so a half rounds down. 0 for input out of range.
    static COLORREF HsvToRgb(double hue, double saturation, double value);
    // The same components as reals 0..1; 0, or -1 for input out of range.
    static int HsvToRgbComponents(double hue, double saturation, double value, double* red,
                                  double* green, double* blue);
    // Components 0..1 to hue 0..360, saturation and value 0..1 (ties of the maximum favour
    // red, then green); 0, or -1 for input out of range.
    static int RgbToHsv(double red, double green, double blue, double* hue, double* saturation,
                        double* value);

    // Writes `width` pixels of blue, green, red bytes whose hue runs from 0 to 360 degrees
    // across the row at saturation `s` and value `v` (both 0..1, others taken at the nearer
    // end), in 12.20 fixed point.
    static void RenderHueRow(BYTE* row, int width, double s, double v);
};
