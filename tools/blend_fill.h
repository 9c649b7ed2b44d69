#pragma once
// The gradient fill: the selection (or the whole image) filled with a gradient between two
// points in one of eleven shapes, composited with an opacity and paint mode. The blend tool
// and the document's gradient effects call it.

#include "pixel/color.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;
struct GradientRecord;
struct PixelRegion;

// Which colours the ramp runs between.
inline constexpr int BLEND_FG_BG_RGB = 0;
inline constexpr int BLEND_FG_BG_HSV = 1;
inline constexpr int BLEND_FG_TRANSPARENT = 2;
inline constexpr int BLEND_BLACK_WHITE = 3;
inline constexpr int BLEND_CUSTOM = 4; // the gradient at current_gradient_index

inline constexpr int BLEND_SHAPE_LINEAR = 0;
inline constexpr int BLEND_SHAPE_BILINEAR = 1;
inline constexpr int BLEND_SHAPE_RADIAL = 2;
inline constexpr int BLEND_SHAPE_SQUARE = 3;
inline constexpr int BLEND_SHAPE_CONICAL_SYMMETRIC = 4;
inline constexpr int BLEND_SHAPE_CONICAL_ASYMMETRIC = 5;
inline constexpr int BLEND_SHAPE_SHAPEBURST_ANGULAR = 6;
inline constexpr int BLEND_SHAPE_SHAPEBURST_SPHERICAL = 7;
inline constexpr int BLEND_SHAPE_SHAPEBURST_DIMPLED = 8;
inline constexpr int BLEND_SHAPE_SPIRAL_CLOCKWISE = 9;
inline constexpr int BLEND_SHAPE_SPIRAL_ANTICLOCKWISE = 10;

inline constexpr int BLEND_REPEAT_NONE = 0;
inline constexpr int BLEND_REPEAT_SAWTOOTH = 1;
inline constexpr int BLEND_REPEAT_TRIANGULAR = 2;

using BlendRepeatFunc = double (*)(double);

// The read-only parameters of one fill.
struct BlendRenderData {
    double offset = 0; // percent for most shapes; see the factors
    double sx = 0, sy = 0; // start point relative to the fill area
    int blend_mode = BLEND_FG_BG_RGB;
    int shape = BLEND_SHAPE_LINEAR;
    ColorRGBA start{0, 0, 0, 1}; // in HSV for BLEND_FG_BG_HSV
    ColorRGBA end{1, 1, 1, 1};
    double dist = 0;
    double axis[2] = {0, 0}; // unit vector from start to end while dist > 0
    BlendRepeatFunc repeat = nullptr;
    GradientRecord* gradient = nullptr; // BLEND_CUSTOM only
};

// Fills the image's selection bounds (the whole image without a document or selection) and
// composites the result, recorded as one "Gradient" step with `pushUndo`. A failed
// allocation paints nothing and records nothing.
void blend_gradient_fill(CDibImage* image, CImageDoc* doc, int blendMode, int paintMode,
                         int shape, double opacityPercent, double offset, int repeat,
                         int reverse, int supersample, int maxDepth, double threshold, double sx,
                         double sy, double ex, double ey, int pushUndo, CProgressCtrl* progress);

// Renders the gradient into `region` (width x height, colour bytes and alpha), points
// relative to it. False when memory is short; the region is then incomplete.
bool blend_fill_region(CDibImage* image, CImageDoc* doc, const PixelRegion* region, int width,
                       int height, int blendMode, int shape, double offset, int repeat,
                       int reverse, int supersample, int maxDepth, double threshold, double sx,
                       double sy, double ex, double ey, CProgressCtrl* progress);

// The colour at (x, y) relative to the fill area; the supersampler's render callback.
void blend_render_pixel(double x, double y, ColorRGBA* color, void* renderData);

// Shape factors: positions relative to the start point.
double blend_calc_linear_factor(double dist, const double* axis, double offset, double rx,
                                double ry);
double blend_calc_bilinear_factor(double dist, const double* axis, double offset, double rx,
                                  double ry);
double blend_calc_radial_factor(double dist, double offset, double rx, double ry);
double blend_calc_square_factor(double dist, double offset, double rx, double ry);
double blend_calc_conical_sym_factor(double dist, const double* axis, double offset, double rx,
                                     double ry);
double blend_calc_conical_asym_factor(double dist, const double* axis, double offset, double rx,
                                      double ry);
double blend_calc_spiral_factor(double dist, const double* axis, double offset, double rx,
                                double ry, bool clockwise);
// From a value of the shapeburst map (0 at the mask's edge, 1 deepest inside).
double blend_calc_shapeburst_angular_factor(double value);
double blend_calc_shapeburst_spherical_factor(double value);
double blend_calc_shapeburst_dimpled_factor(double value);

double blend_repeat_none(double value);
double blend_repeat_sawtooth(double value);
double blend_repeat_triangular(double value);

// The shapeburst distance map of the fill area, kept until the next shapeburst fill or
// blend_shapeburst_free.
struct ShapeburstMap {
    float* values = nullptr; // width x height, rows from the top
    int width = 0;
    int height = 0;
};
extern ShapeburstMap blend_shapeburst_map;

// Rebuilds the map over the fill area of the image (the selection bounds) from the selection,
// else the image's alpha, else a full mask. False when memory is short (no map).
bool blend_precalc_shapeburst(CDibImage* image, CImageDoc* doc);
void blend_shapeburst_free();
