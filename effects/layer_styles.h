#pragma once
// The geometry of the layer styles that the dialogs, the tests and the benches share. The
// routines themselves are members of CImageDoc (ImageDoc.h); their frame is
// layer_style_frame.h.

// "stroke"/"position".
inline constexpr int STROKE_INSIDE = 0;
inline constexpr int STROKE_CENTER = 1;
inline constexpr int STROKE_OUTSIDE = 2;

// "bevel emboss"/"style".
inline constexpr int BEVEL_OUTER = 0;
inline constexpr int BEVEL_INNER = 1;
inline constexpr int BEVEL_EMBOSS = 2;
inline constexpr int BEVEL_PILLOW_EMBOSS = 3;

class CChannel;
class CDibImage;
class CImageDoc;
class CProgressCtrl;

// The bevel's height map of `style` and `size` painted into `map` by ring ramps round
// `shape`, which the document's selection must equal (and equals afterwards).
void bevel_height_map(CImageDoc& doc, CDibImage* map, int style, int size, CChannel* shape,
                      CProgressCtrl* progress);
// The light's azimuth for the bevel's "angle": negative angles count from 360.
int bevel_azimuth(int angle);

// The gradient renderer's shape for the overlay's "gradient type" 0-6 (held to that range).
int gradient_overlay_shape(int type);

// The gradient overlay's line in style-image pixels: through the centre of a width x height
// image along the diagonal's length, in the direction `angle` (0 left to right, 90 bottom to
// top).
struct GradientLine {
    int x1, y1, x2, y2;
};
GradientLine gradient_overlay_line(int angle, int width, int height);

// The margin the stroke layer has on each side for a stroke of `size` at `position`.
int stroke_margin(int size, int position);
