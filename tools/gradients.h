#pragma once
// The program's gradients: named colour ramps over 0..1 made of segments, each blending a
// left colour into a right colour along its own curve and colour model. One ordered list
// lives for the whole run: four entries that stand for ramps of the current colours, then
// the built-in gradients in name order.

#include <cstddef>
#include <string>

#include "platform/pointer_list.h"

class CDibImage;

inline constexpr int GRADIENT_BLEND_LINEAR = 0;
inline constexpr int GRADIENT_BLEND_CURVED = 1;
inline constexpr int GRADIENT_BLEND_SINE = 2;
inline constexpr int GRADIENT_BLEND_SPHERE_INCREASING = 3;
inline constexpr int GRADIENT_BLEND_SPHERE_DECREASING = 4;

inline constexpr int GRADIENT_COLOR_RGB = 0;
inline constexpr int GRADIENT_COLOR_HSV_CCW = 1; // hue increasing
inline constexpr int GRADIENT_COLOR_HSV_CW = 2;  // hue decreasing

// The entries before the built-in gradients, and their count.
inline constexpr int GRADIENT_FG_BG_RGB = 0;
inline constexpr int GRADIENT_FG_BG_HSV = 1;
inline constexpr int GRADIENT_FG_TRANSPARENT = 2;
inline constexpr int GRADIENT_BLACK_WHITE = 3;
inline constexpr int GRADIENT_GENERATED_COUNT = 4;

struct GradientSegment {
    double left = 0.0;
    double middle = 0.5;
    double right = 1.0;
    double left_color[4] = {0, 0, 0, 1}; // red, green, blue, alpha
    double right_color[4] = {1, 1, 1, 1};
    int blend_type = GRADIENT_BLEND_LINEAR;
    int color_type = GRADIENT_COLOR_RGB;
    GradientSegment* prev = nullptr;
    GradientSegment* next = nullptr;
};

struct GradientRecord {
    std::string name;
    GradientSegment* segments = nullptr; // owned chain
    GradientSegment* last_hit = nullptr; // where the next lookup starts
    CDibImage* preview = nullptr;        // owned, made by the picker strips
};

using GradientList = PointerList<GradientRecord>;

extern GradientList* gradients_list; // null before loading
extern int num_gradients;            // built-in gradients inserted
extern int current_gradient_index;   // "gradient"/"index"

// (Re)builds the list: the four generated entries, then every built-in resource.
void gradients_load_all();
void gradients_free_all();
// Reads one built-in gradient and inserts it; nothing when the resource is missing or
// unusable.
void gradient_load_resource(const char* name);
// A gradient from resource text (name line, count line, segment lines); null when the name or
// count line is empty or the count is not positive. Reading never passes `size`.
GradientRecord* gradient_read_text(const char* text, std::size_t size);

GradientRecord* gradient_new();
void gradient_free(GradientRecord* gradient);
GradientSegment* gradient_segment_new();
void gradient_segments_free(GradientSegment* first);

// Inserts in byte order of the names after the generated entries; returns the index.
int gradient_insert(GradientRecord* gradient);
GradientRecord* gradient_get(const GradientList* list, int index);
GradientRecord* gradient_find_by_name(const GradientList* list, const char* name);
int gradient_index_of(const GradientList* list, const GradientRecord* gradient);
// Each name followed by ";".
std::string gradients_get_name_list();
void gradient_make_name_unique(GradientRecord* gradient);

// The segment covering the position (clamped into 0..1). A position in a gap between
// segments takes the nearer one; null only for a gradient without segments.
GradientSegment* gradient_get_segment_at(GradientRecord* gradient, double pos);
// The colour at the position, each component 0..1. A null gradient writes nothing; one
// without segments writes transparent black.
void gradient_get_color_at(GradientRecord* gradient, double pos, double* r, double* g, double* b,
                           double* a);

double gradient_calc_linear_factor(double middle, double pos);
double gradient_calc_curved_factor(double middle, double pos);
double gradient_calc_sine_factor(double middle, double pos);
double gradient_calc_sphere_increasing_factor(double middle, double pos);
double gradient_calc_sphere_decreasing_factor(double middle, double pos);
