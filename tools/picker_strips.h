#pragma once
// The bitmaps the brush, pattern and gradient pickers draw their cells from: one strip of
// equal cells side by side, one cell per item in list order. A strip is a packed DIB (header,
// colour table, pixels) in one global block; the caller frees it with GlobalFree.

#include "platform/global_memory.h"

class CDibImage;
struct GradientRecord;

inline constexpr int BRUSH_STRIP_CELL = 28;
inline constexpr int PATTERN_STRIP_CELL = 28;
inline constexpr int GRADIENT_STRIP_CELL_WIDTH = 48;
inline constexpr int GRADIENT_STRIP_CELL_HEIGHT = 24;

// 840 x 28, 8 bits, rows from the top, grey 255 - i at index i: mask value v shows as index v.
// A brush that failed to load leaves a white cell. Null when memory is short.
HGLOBAL CreateBrushStripBitmap();
// 1764 x 28, 24 bits, rows from the bottom: one cell per entry of the pattern list (an entry
// without image leaves its cell black). Null when memory is short.
HGLOBAL CreatePatternStripBitmap();
// Draws a pattern into its cell of a pattern strip (after the user changed that pattern).
void DrawPatternStripCell(HGLOBAL strip, const CDibImage* pattern, int cell);
// 2928 x 24, 24 bits, rows from the bottom, after making the missing previews. Null when
// memory is short or the gradient list is empty.
HGLOBAL CreateGradientStripBitmap();
// Copies a preview into its cell of a gradient strip.
void DrawGradientStripCell(HGLOBAL strip, const CDibImage* preview, int cell);
// Remakes the previews of the first `count` gradients and draws them into the strip (the
// first three follow the current colours).
void RefreshGradientPreviews(HGLOBAL strip, int count);

// A preview of `length` x `rows` pixels of red, green, blue bytes, rows from the top: the
// gradient from `from` to `to` over a grey chequerboard of 4 x 4 squares. `index` is the
// gradient's list position; the first three take the current colours into their segment.
void gradient_render_strip(GradientRecord* gradient, int index, BYTE* out, int length, int rows,
                           double from, double to);
