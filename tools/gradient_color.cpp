// The colour of a gradient at a position: finding the segment, the blend curves and the
// mixing of the two end colours in RGB or HSV.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pixel/color.h"
#include "tools/gradients.h"

namespace {

// Widths below this count as zero, and the curved blend keeps its middle at least this far from 0
// and 1.
constexpr double kEpsilon = 1e-10;

// An unknown blend type gives 0, so the segment shows its left colour throughout.
double blend_factor(int blendType, double middle, double pos)
{
    switch (blendType) {
    case GRADIENT_BLEND_LINEAR:
        return gradient_calc_linear_factor(middle, pos);
    case GRADIENT_BLEND_CURVED:
        return gradient_calc_curved_factor(middle, pos);
    case GRADIENT_BLEND_SINE:
        return gradient_calc_sine_factor(middle, pos);
    case GRADIENT_BLEND_SPHERE_INCREASING:
        return gradient_calc_sphere_increasing_factor(middle, pos);
    case GRADIENT_BLEND_SPHERE_DECREASING:
        return gradient_calc_sphere_decreasing_factor(middle, pos);
    default:
        return 0.0;
    }
}

// Hues are fractions of a turn, so a path that crosses 1 or 0 is brought back into range.
// Counter-clockwise from 0.8 to 0.2, the way is 1 - 0.6 = 0.4 long; at f = 0.75 that gives 0.8 +
// 0.3 = 1.1, wrapped to 0.1. Equal hues fail the strict comparison in both directions and so run
// through a full turn.
double mix_hue(int colorType, double lh, double rh, double f)
{
    if (colorType == GRADIENT_COLOR_HSV_CCW) {
        if (rh > lh)
            return lh + f * (rh - lh);
        const double h = lh + f * (1.0 - (lh - rh));
        return h > 1.0 ? h - 1.0 : h;
    }
    if (colorType == GRADIENT_COLOR_HSV_CW) {
        if (rh < lh)
            return lh - f * (lh - rh);
        const double h = lh - f * (1.0 - (rh - lh));
        return h < 0.0 ? h + 1.0 : h;
    }
    return lh;
}

} // namespace

// The walk keeps one direction, so it ends on any chain, whatever the segments' bounds.
GradientSegment* gradient_get_segment_at(GradientRecord* gradient, double pos)
{
    pos = std::clamp(pos, 0.0, 1.0);
    // Starting at the last hit keeps the walk short when positions are asked for in order. The
    // pointer must therefore still belong to the chain when segments are replaced or freed.
    GradientSegment* seg = gradient->last_hit ? gradient->last_hit : gradient->segments;
    if (!seg)
        return nullptr;
    GradientSegment* across = nullptr; // the neighbour on the far side of a gap
    if (pos < seg->left) {
        while (pos < seg->left && seg->prev)
            seg = seg->prev;
        if (pos > seg->right)
            across = seg->next;
    } else {
        while (pos > seg->right && seg->next)
            seg = seg->next;
        if (pos < seg->left)
            across = seg->prev;
    }
    // With segments 0..0.4 and 0.6..1, a walk from the first for 0.45 overshoots to the second.
    // Its nearest edge is 0.15 away and the first one's 0.05, so the first wins. On a tie the
    // segment the walk reached stays.
    if (across) {
        const double here = std::min(std::fabs(pos - seg->left), std::fabs(pos - seg->right));
        const double there =
            std::min(std::fabs(pos - across->left), std::fabs(pos - across->right));
        if (there < here)
            seg = across;
    }
    gradient->last_hit = seg;
    return seg;
}

void gradient_get_color_at(GradientRecord* gradient, double pos, double* r, double* g, double* b,
                           double* a)
{
    if (!gradient)
        return;
    pos = std::clamp(pos, 0.0, 1.0);
    const GradientSegment* seg = gradient_get_segment_at(gradient, pos);
    if (!seg) {
        *r = *g = *b = *a = 0.0;
        return;
    }
    const double len = seg->right - seg->left;
    // A segment of no width would divide by zero, so it is read at its halfway point.
    double middle = 0.5, local = 0.5;
    if (len >= kEpsilon) {
        middle = (seg->middle - seg->left) / len;
        local = (pos - seg->left) / len;
    }
    const double f = blend_factor(seg->blend_type, middle, local);
    const double* lc = seg->left_color;
    const double* rc = seg->right_color;
    *a = lc[3] + (rc[3] - lc[3]) * f;
    if (seg->color_type == GRADIENT_COLOR_RGB) {
        *r = lc[0] + f * (rc[0] - lc[0]);
        *g = lc[1] + f * (rc[1] - lc[1]);
        *b = lc[2] + f * (rc[2] - lc[2]);
        return;
    }
    // These variables hold RGB at first and are converted to HSV in place; the mixed h, s and v
    // below turn back into RGB the same way.
    double lh = lc[0], ls = lc[1], lv = lc[2];
    double rh = rc[0], rs = rc[1], rv = rc[2];
    color_rgb_to_hsv_double(lh, ls, lv);
    color_rgb_to_hsv_double(rh, rs, rv);
    double h = mix_hue(seg->color_type, lh, rh, f);
    double s = ls + f * (rs - ls);
    double v = lv + f * (rv - lv);
    color_hsv_to_rgb_double(h, s, v);
    *r = h;
    *g = s;
    *b = v;
}

// Two straight lines that meet at 0.5 on the middle. With the middle at 0.25, position 0.125 gives
// 0.25 and position 0.625 gives 0.5 + 0.5 * 0.375 / 0.75 = 0.75. A half of no width returns its
// end value instead of dividing.
double gradient_calc_linear_factor(double middle, double pos)
{
    if (pos <= middle)
        return middle < kEpsilon ? 0.0 : 0.5 * pos / middle;
    const double m = 1.0 - middle;
    return m < kEpsilon ? 1.0 : 0.5 + 0.5 * (pos - middle) / m;
}

// The middle is kept off both ends: its logarithm is the divisor.
double gradient_calc_curved_factor(double middle, double pos)
{
    middle = std::clamp(middle, kEpsilon, 1.0 - kEpsilon);
    // The exponent is chosen so that the middle maps to 0.5: for 0.25 it is 0.5, and the square
    // root of 0.25 is 0.5.
    return std::pow(pos, std::log(0.5) / std::log(middle));
}

// Eases the linear factor in and out: 0, 0.5 and 1 stay put, while 0.25 falls to about 0.146.
double gradient_calc_sine_factor(double middle, double pos)
{
    const double l = gradient_calc_linear_factor(middle, pos);
    return (std::sin(std::numbers::pi * l - std::numbers::pi / 2) + 1.0) / 2.0;
}

// A quarter circle that rises fast and flattens at the right end: a linear factor of 0.5 becomes
// about 0.866.
double gradient_calc_sphere_increasing_factor(double middle, double pos)
{
    const double l = gradient_calc_linear_factor(middle, pos) - 1.0;
    return std::sqrt(1.0 - l * l);
}

// The opposite quarter circle, slow at first and steep at the right end: 0.5 becomes about 0.134.
double gradient_calc_sphere_decreasing_factor(double middle, double pos)
{
    const double l = gradient_calc_linear_factor(middle, pos);
    return 1.0 - std::sqrt(1.0 - l * l);
}
