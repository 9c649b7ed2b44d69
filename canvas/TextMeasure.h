#pragma once
// Measures of horizontal and rotated multi-line text in a LOGFONT. A text position (x, y)
// is the baseline start of the first line; the rotation is the font's escapement, in tenths
// of a degree counter-clockwise on the screen. Alignments: 0 left, 1 centre, 2 right.

#include <string>

#include "platform/win_types.h"

inline constexpr int TEXT_ALIGN_LEFT = 0;
inline constexpr int TEXT_ALIGN_CENTER = 1;
inline constexpr int TEXT_ALIGN_RIGHT = 2;

struct TextLineMeasure {
    int width = 0;        // advances plus the ink reaching out past either end
    int height = 0;       // the font's height
    int leftOverhang = 0; // ink left of the start
};
TextLineMeasure MeasureTextLine(const LOGFONT& font, const std::string& line, int scale = 1);

// How much wider `character` is in the italic font than upright; 0 for an upright font.
int GetItalicOverhang(const LOGFONT& font, const std::string& character);

// The box of horizontal text at (x, y) with the alignment; empty without lines.
RECT MeasureMultiLineText(const LOGFONT& font, const std::string& text, int x, int y,
                          int alignment);
// As MeasureMultiLineText, or for rotated text the box of its left-aligned box turned
// about (x, y).
RECT GetTextBounds(const LOGFONT& font, const std::string& text, int x, int y, int alignment);
// Where rotated text starts drawing inside its bounds; x itself for horizontal text.
int GetTextDrawOriginX(const LOGFONT& font, int x, const RECT& bounds, int alignment);
