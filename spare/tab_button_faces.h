#pragma once
// The pictures of the tab strip's scroll buttons: the four arrow glyphs, faces drawn from a
// visual style's button image (a nine-grid of one of its four state images), and the arrow
// colours read from a visual style's glyph image.

#include <array>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "platform/win_types.h"
#include "spare/ThemeUtil.h"

class QPainter;

// Glyphs of the 32 x 7 glyph bitmap, 8 pixels apart.
constexpr int TABGLYPH_FIRST = 0;
constexpr int TABGLYPH_PREVIOUS = 1;
constexpr int TABGLYPH_NEXT = 2;
constexpr int TABGLYPH_LAST = 3;

// The glyph bitmap, one bit per pixel; a 0 bit is ink.
const QImage& TabGlyphBitmap();
// Glyph `glyph`'s ink in `color` with its top-left at `at`; the other pixels stay.
void DrawTabGlyph(QPainter& painter, int glyph, QPoint at, COLORREF color);

// State image `state` (0 to 3) of a button image: a quarter of its width when the images
// lie side by side, else of its height.
QImage ButtonStateImage(const QImage& image, int state, bool horizontal);
// Draws `source` over `face`: corners unscaled, edges stretched along their length, the
// middle stretched to the face's middle.
void DrawNineGrid(QPainter& painter, const QImage& source, const MARGINS& margins,
                  const QRect& face);

// The four state colours of a glyph image: in each quarter, the first pixel that is not
// `transparent`, columns from the left read from the top (side by side) or rows from the top
// read from the left (stacked). False when a quarter has no such pixel.
bool ScanGlyphColors(const QImage& glyphs, bool horizontal, COLORREF transparent,
                     std::array<COLORREF, 4>* colors);
