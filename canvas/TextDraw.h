#pragma once
// Drawing multi-line text into a cairo context and rendering text into an 8-bit coverage
// mask: black text on a 1-bit surface at f times the size, without antialiasing, reduced by
// counting the set bits of every f x f block.

#include <cairo.h>

#include <string>

#include "platform/win_types.h"

// Where the x of a line lies: its start, its middle or its end.
enum class TextAnchorMode { Left, Center, Right };

// Lines one line step apart, each placed by `mode` at x; y is the top of the first line's
// cell, or its baseline when `fromBaseline`.
void DrawMultiLineText(cairo_t* context, const LOGFONT& font, int scale, const std::string& text,
                       double x, double y, TextAnchorMode mode, bool fromBaseline);
// Lines turned by the font's escapement about their start; (x, y) is the first baseline
// start and every line starts one line step further along the turned downward direction.
void DrawRotatedMultiLineText(cairo_t* context, const LOGFONT& font, int scale,
                              const std::string& text, int x, int y);

// Each output value is the set bits of the f x f block times 255 / (f x f). `mono` is a
// CAIRO_FORMAT_A1 surface of at least width x f by height x f. False for another format.
bool ReduceMonoBitmap(cairo_surface_t* mono, int factor, BYTE* out, int width, int height,
                      int outStride);

// What a text layer's coverage is drawn from.
struct TextCoverageSource {
    LOGFONT font{};
    std::string text;
    int alignment = 0;
    bool antialias = true;
    POINT anchor{}; // baseline start of rotated text, in canvas coordinates
};
// Renders the text into the width x height mask of the canvas rectangle at (left, top).
// False when the supersampled surface cannot be made.
bool RenderTextCoverage(const TextCoverageSource& source, const RECT& rect, BYTE* out,
                        int outStride);

// The largest side of a supersampled text surface.
inline constexpr int kMaxTextSurfaceSide = 32767;
