#pragma once
// The paint core: the stroke state under every brush-based painting tool. It places brush dabs
// along a stroke at the brush's spacing, interpolating position, pressure and tilt, and gives
// the tool's paint callback a canvas around each dab and the functions that put that canvas
// onto the image through the brush mask.
//
// One stroke runs at a time: the stroke's starting image, the stroke mask, the canvas and the
// stroke-start area buffer are shared program-wide and live until the next stroke begins or
// paint_core_release_buffers.

#include "platform/win_types.h"

class CDibImage;
class CGBrush;
class ToolView;
struct DrawCore;
struct PaintCore;
struct PressureOptions;
struct TempBuffer;

// Phases of the paint callback.
inline constexpr int PAINT_PHASE_START = 0;
inline constexpr int PAINT_PHASE_DAB = 1;
inline constexpr int PAINT_PHASE_FINISH = 4;

// Apply modes: constant composites the stroke mask over the stroke's starting image, so
// overlapping dabs of one stroke never exceed its opacity; incremental builds up.
inline constexpr int PAINT_APPLY_CONSTANT = 0;
inline constexpr int PAINT_APPLY_INCREMENTAL = 1;

// Brush hardness: 0 hard, 1 soft and shifted to the sub-pixel position, 2 soft with pressure.
inline constexpr int BRUSH_HARD = 0;
inline constexpr int BRUSH_SOFT = 1;
inline constexpr int BRUSH_PRESSURE = 2;

// Flags bit 0: fetch the current brush again before every dab.
inline constexpr int PAINT_CORE_REFRESH_BRUSH = 1;

using PaintCallback = void (*)(PaintCore* core, CDibImage* image, int phase);

// Position and pen values of one point of a stroke (image coordinates of the active image).
struct PaintPoint {
    double x, y, pressure, xtilt, ytilt;
};

struct PaintCore {
    DrawCore* draw_core = nullptr;      // straight-line preview on the view
    PaintPoint start{};                 // start of the current straight line or of the stroke
    PaintPoint current{};               // the dab being painted
    PaintPoint last{};                  // end of the previous motion
    int state = 0;                      // button and modifier flags of the last press or motion
    double distance = 0;                // stroke length so far, in brush diameters
    double pixel_distance = 0;          // stroke length so far, in pixels
    double spacing = 0;                 // the brush's spacing percentage / 100
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // bounds of what the stroke painted
    CGBrush* brush = nullptr;
    PaintCallback paint = nullptr;
    int pick_colors = 0;
    int picking = 0;
    int flags = PAINT_CORE_REFRESH_BRUSH;
    ToolView* view = nullptr; // view of the stroke
};

// The program-wide core of the tools' polyline strokers, which paint without view events.
PaintCore* paint_core_headless();

// Starts a stroke at (x, y): copies the image as the stroke's start, clears the stroke mask
// and takes the current brush. False (nothing starts) without a current brush or memory.
bool paint_core_begin_stroke(PaintCore* core, ToolView* view, CDibImage* image, double x, double y);
// Places dabs from last to current at every whole multiple of the spacing along the stroke's
// running length, calling the paint callback with PAINT_PHASE_DAB for each. 0 when nothing
// moved, else 1; current holds the target values again afterwards.
int paint_core_interpolate_stroke(PaintCore* core, CDibImage* image);
// Tells the image it changed when the stroke painted an area; the buffers stay.
void paint_core_end_stroke(PaintCore* core, CDibImage* image);
// Frees the canvas, the stroke-start area buffer, the stroke mask and the starting image.
void paint_core_release_buffers();

// The canvas for the dab at the current position: the brush at `scale` plus one pixel on
// every side, clipped to the image, colour bytes plus a split alpha plane. Contents undefined;
// null when the area lies outside the image or memory is short.
TempBuffer* paint_core_prepare_brush_area(PaintCore* core, CDibImage* image, double scale);
// The same at the brush scale the pressure options give (the pen's pressure when the size
// follows it, else 1), which goes to `scale`; null also when that scale is 0.
TempBuffer* paint_core_prepare_pressure_area(PaintCore* core, CDibImage* image,
                                             const PressureOptions* pressure, double* scale);
// Fills the canvas with one colour of the image's format, opaque; `colour` has a byte free
// after the colour bytes.
void paint_core_fill_canvas(TempBuffer* canvas, BYTE* colour);
// The stroke's starting pixels of the rectangle (the image's own without a stroke), in the
// shared stroke-start area buffer; parts outside the image are left as they were. Null when
// memory is short.
TempBuffer* paint_core_copy_original_area(PaintCore* core, CDibImage* image, int x1, int y1, int x2,
                                          int y2);
// The core brush's mask scaled by `scale` (> 0) and made hard, soft or pressure-soft.
TempBuffer* paint_core_get_brush_mask(PaintCore* core, int hardness, double scale);

// Composites the canvas onto the image through the brush mask, at brush and image opacity
// 0-255, in a LayerMode, constant or incremental; grows the bounds and invalidates the area.
void paint_core_paste(PaintCore* core, TempBuffer* brushMask, CDibImage* image, int brushOpacity,
                      int imageOpacity, int mode, int applyMode);
// Replaces the image's pixels under the brush mask by the canvas; an image without alpha plane
// is painted by paint_core_paste in normal mode instead.
void paint_core_replace(PaintCore* core, TempBuffer* brushMask, CDibImage* image, int brushOpacity,
                        int imageOpacity, int applyMode);
// paint_core_paste / paint_core_replace with the brush mask for hardness and scale.
void paint_core_apply_canvas(PaintCore* core, CDibImage* image, int brushOpacity, int imageOpacity,
                             int mode, int hardness, double scale, int applyMode);
void paint_core_replace_canvas(PaintCore* core, CDibImage* image, int brushOpacity,
                               int imageOpacity, int hardness, double scale, int applyMode);
// The heal tool's replace: as paint_core_replace_canvas, with the image opacity truncated.
void paint_core_replace_canvas_region(PaintCore* core, CDibImage* image, int brushOpacity,
                                      double imageOpacity, int hardness, double scale,
                                      int applyMode);
