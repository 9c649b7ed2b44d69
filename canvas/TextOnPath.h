#pragma once
// Text along a path: the path is flattened and traced pixel by pixel, each character is laid
// on the traced points by the distance counted in those steps, turned to the chord it spans
// and drawn as a glyph outline (stroked one pixel wide, then filled unless outline only). The
// same pass run in measuring mode collects the bounds of the placed glyphs.

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/win_types.h"

struct TextPathPoint {
    double x = 0;
    double y = 0;
    bool operator==(const TextPathPoint&) const = default;
};

// Curve types of a text path.
inline constexpr int TEXT_CURVE_SPLINE = 0;
inline constexpr int TEXT_CURVE_BEZIER = 1;
inline constexpr int TEXT_CURVE_LINES = 2;

// Text positions against the path.
inline constexpr int TEXT_PATH_OVER = 0;
inline constexpr int TEXT_PATH_CENTER = 1;
inline constexpr int TEXT_PATH_UNDER = 2;

struct TextOnPathRequest {
    std::vector<TextPathPoint> points; // Bezier: anchor, then control, control, anchor ...
    std::string text;
    LOGFONT font{};
    int alignment = 0; // 0 from the start, 1 centred, else to the end
    int position = TEXT_PATH_OVER;
    COLORREF color = 0;
    bool antialias = true;
    double rotationOffset = 0; // degrees taken off every glyph's angle
    bool closed = false;
    int curveType = TEXT_CURVE_BEZIER;
    bool outline = false;
};

// The integer points from (x1, y1) to (x2, y2), ends included, one step at a time along
// the longer axis; the coordinates are first taken toward zero.
void StepSegment(double x1, double y1, double x2, double y2, std::vector<TextPathPoint>& out);
// The angle in degrees of the chord from a to b (0 for a = b); about +-180 right to left.
double ChordAngle(const TextPathPoint& a, const TextPathPoint& b);

// One character laid on the traced points.
struct PlacedCharacter {
    int index = 0;       // in characters of the text
    TextPathPoint middle; // where its centre goes
    double angle = 0;    // of its chord, degrees
};
// Characters of the given widths laid along q[0..n]: those that would start before the first
// point or end at or past the n-th are skipped.
std::vector<PlacedCharacter> LayOutCharacters(const std::vector<TextPathPoint>& q, int n,
                                              const std::vector<double>& widths, int alignment);

// The flattened, traced path without repeated points; empty when it flattens to nothing or
// a point is not finite.
std::vector<TextPathPoint> TraceTextPath(const TextOnPathRequest& request);

// Draws into the context (already placed on the target); false when the path traces to
// nothing. Every target is a cairo context here, so this one entry serves both for drawing
// on a window's surface and into a text layer's image.
bool RenderTextOnPath(cairo_t* context, const TextOnPathRequest& request);

// The bounds of one placed glyph, canvas or image pixels as the points are.
struct GlyphBox {
    double x1, y1, x2, y2;
};
// The measuring pass: the box of every glyph placed, in drawing order; empty when the path
// traces to nothing or no glyph fits on it.
std::vector<GlyphBox> MeasureTextOnPath(const TextOnPathRequest& request);
// The box of the placed glyphs, widened on every side by twice the font height; empty
// (all zero) when nothing was placed.
RECT TextOnPathBounds(const TextOnPathRequest& request);
