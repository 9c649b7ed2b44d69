#pragma once
// Rotation by any angle as three shears: rows, then columns, then rows again. A line moves by
// an offset: by its integer part (truncated towards zero) and, when smooth, by its fraction
// too, each pixel then mixed with the one before it (a transparent one counts as black) and
// the ends fading against black. Positions no pixel reaches are black and transparent.

#include <vector>

class CDibImage;

struct ShearOffsets {
    // Row i of the image moves right by rows[i], into rows `width1` pixels wide.
    int width1 = 0;
    std::vector<double> rows;
    // Column j of that moves down by columns[j], into columns `height2` pixels high.
    int height2 = 0;
    std::vector<double> columns;
    // Row i of that moves right by lastRows[i], into the result, `width3` pixels wide.
    int width3 = 0;
    std::vector<double> lastRows;
};

// Replaces the image by its pixels sheared three times, first turned by half when `halfTurn`,
// with an alpha plane. Only 24-bit colours mix when `smooth`; indices and other depths move
// whole. False, with the image untouched, when memory is short.
bool shear_three_times(CDibImage& image, const ShearOffsets& offsets, bool halfTurn, bool smooth);
