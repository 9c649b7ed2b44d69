// The small pictures of gradients that the gradient picker shows: the ramp over a grey
// chequerboard, so that transparent parts show as such.

#include <algorithm>
#include <vector>

#include "base/state/frame_globals.h"
#include "pixel/color.h"
#include "tools/gradients.h"
#include "tools/picker_strips.h"

namespace {

// Side of a chequerboard square in pixels.
constexpr int kSquare = 4;

// The generated gradients take their ends from the current colours.
void follow_current_colors(GradientRecord* gradient, int index)
{
    // Black to White and the built-in gradients keep the colours they have.
    if (index > GRADIENT_FG_TRANSPARENT || !gradient->segments)
        return;
    double fg[3] = {GetRValue(g_foregroundColor) / 255.0, GetGValue(g_foregroundColor) / 255.0,
                    GetBValue(g_foregroundColor) / 255.0};
    double end[3] = {GetRValue(g_backgroundColor) / 255.0, GetGValue(g_backgroundColor) / 255.0,
                     GetBValue(g_backgroundColor) / 255.0};
    double endAlpha = 1.0;
    // The ends are stored as HSV in the colour fields, so the segment's plain mix runs over hue,
    // saturation and value. Whoever reads the colours must convert them back, as
    // gradient_render_strip does.
    if (index == GRADIENT_FG_BG_HSV) {
        color_rgb_to_hsv_double(fg[0], fg[1], fg[2]);
        color_rgb_to_hsv_double(end[0], end[1], end[2]);
    } else if (index == GRADIENT_FG_TRANSPARENT) {
        // Both ends share one colour, so only the alpha fades.
        std::copy(fg, fg + 3, end);
        endAlpha = 0.0;
    }
    GradientSegment* seg = gradient->segments;
    std::copy(fg, fg + 3, seg->left_color);
    seg->left_color[3] = 1.0;
    std::copy(end, end + 3, seg->right_color);
    seg->right_color[3] = endAlpha;
}

// Lays the colour over the grey by its alpha and cuts off the fraction: white at alpha 0.5 over
// 0.4 gives 0.7, stored as 178.
BYTE over_grey(double grey, double c, double a)
{
    return static_cast<BYTE>((grey + (c - grey) * a) * 255);
}

} // namespace

// Writes length * rows * 3 bytes to out, without padding between rows. For the first three indexes
// it also rewrites the end colours in the gradient itself.
void gradient_render_strip(GradientRecord* gradient, int index, BYTE* out, int length, int rows,
                           double from, double to)
{
    follow_current_colors(gradient, index);
    // The ramp is computed once for two rows with swapped greys; the output rows then take one or
    // the other in bands of kSquare.
    std::vector<BYTE> rowA(std::size_t(length) * 3), rowB(std::size_t(length) * 3);
    for (int i = 0; i < length; ++i) {
        // The last pixel lands exactly on `to`: five pixels over 0..1 sample 0, 0.25, 0.5, 0.75
        // and 1. A single pixel samples `from`, which avoids dividing by zero.
        const double p = length > 1 ? from + i * (to - from) / (length - 1) : from;
        double c[3] = {0, 0, 0}, a = 0;
        gradient_get_color_at(gradient, p, &c[0], &c[1], &c[2], &a);
        if (index == GRADIENT_FG_BG_HSV)
            color_hsv_to_rgb_double(c[0], c[1], c[2]);
        const bool odd = (i / kSquare) % 2;
        const double g1 = odd ? 0.6 : 0.4, g2 = odd ? 0.4 : 0.6;
        for (int k = 0; k < 3; ++k) {
            rowA[std::size_t(i) * 3 + k] = over_grey(g1, c[k], a);
            rowB[std::size_t(i) * 3 + k] = over_grey(g2, c[k], a);
        }
    }
    for (int j = 0; j < rows; ++j) {
        const std::vector<BYTE>& row = (j / kSquare) % 2 ? rowB : rowA;
        std::copy(row.begin(), row.end(), out + std::size_t(j) * length * 3);
    }
}
