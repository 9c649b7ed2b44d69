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

// The widest line and the height of all lines: every line but the last steps down by the
// font's height and its gap; (0, 0) without lines.
SIZE GetMultiLineTextSize(const LOGFONT& font, const std::string& text);
// The box of horizontal text at (x, y) with the alignment; empty without lines.
RECT MeasureMultiLineText(const LOGFONT& font, const std::string& text, int x, int y,
                          int alignment);
// As MeasureMultiLineText, or for rotated text the box of its left-aligned box turned
// about (x, y).
RECT GetTextBounds(const LOGFONT& font, const std::string& text, int x, int y, int alignment);
// Where rotated text starts drawing inside its bounds; x itself for horizontal text.
int GetTextDrawOriginX(const LOGFONT& font, int x, const RECT& bounds, int alignment);

// The top of text whose first baseline is at y.
int GetTextTop(const LOGFONT& font, int y);

// Where the ink of one line with its baseline at y reaches up and down; false for a text
// with no characters or one that is not UTF-8.
struct GlyphExtents {
    int top = 0;
    int bottom = 0;
};
bool GetGlyphExtents(const LOGFONT& font, const std::string& line, int y, GlyphExtents& out);
// The height of the line's ink; the font's height when the ink cannot be measured.
int GetTextInkHeight(const LOGFONT& font, const std::string& line);
// The advance width of the line, less the ink a bold or italic face draws past its end.
int GetTextWidthNoOverhang(const LOGFONT& font, const std::string& line);
// That width in the low 16 bits and the font's height in the high 16 bits.
DWORD GetTextExtentNoOverhang(const LOGFONT& font, const std::string& line);
