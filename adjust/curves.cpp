/*
 * Turns control points into a 256-entry curve per channel and maps an image through those curves.
 * Points are set or pinned first, then curves_calculate_curve draws the current channel's curve
 * and, when an image is set, rebuilds the Lut through curves_lut_func. Preview and commit only
 * apply that Lut through the image map, so a changed point has no effect on the pixels until the
 * curve is recalculated. Commit and cancel both end the map and detach the current tool from its
 * view and image.
 */
#include "adjust/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "adjust/image_map.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/lut.h"
#include "platform/status.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

namespace {

using Matrix4 = double[4][4];

// Enough steps that no column is skipped: a segment from (0, 0) to (255, 255) with repeated ends
// moves at most about 0.32 columns per step.
constexpr int kPlotSteps = 1000;
// A picked value this near an existing point moves that point.
constexpr int kSnapDistance = 8;

// The result must not share storage with either input, because each output cell is zeroed before
// the inputs are read for it.
void curves_matrix_compose(const Matrix4 a, const Matrix4 b, Matrix4 out)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 4; ++k)
                out[i][j] += a[i][k] * b[k][j];
        }
}

// Fractions are cut off, not rounded, and a y of -1 becomes 0.
int clamp_to_byte(double value)
{
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

// A Catmull-Rom segment from p2 to p3 by forward differencing.
void curves_plot_curve(BYTE* curve, CurvePoint p1, CurvePoint p2, CurvePoint p3, CurvePoint p4)
{
    // The rows give the weights of the four points in the t cubed, t squared, t and constant
    // coefficients.
    static const Matrix4 basis = {{-0.5, 1.5, -1.5, 0.5},
                                  {1.0, -2.5, 2.0, -0.5},
                                  {-0.5, 0.0, 0.5, 0.0},
                                  {0.0, 1.0, 0.0, 0.0}};
    const double d = 1.0 / kPlotSteps;
    // Turns the cubic's coefficients into its value at t = 0 and its first, second and third
    // differences for a step of d. After that each plotted step costs only additions.
    const Matrix4 step = {{0, 0, 0, 1},
                          {d * d * d, d * d, d, 0},
                          {6 * d * d * d, 2 * d * d, 0, 0},
                          {6 * d * d * d, 0, 0, 0}};
    const Matrix4 geometry = {{double(p1.x), double(p1.y), 0, 0},
                              {double(p2.x), double(p2.y), 0, 0},
                              {double(p3.x), double(p3.y), 0, 0},
                              {double(p4.x), double(p4.y), 0, 0}};
    Matrix4 coefficients, deltas;
    curves_matrix_compose(basis, geometry, coefficients);
    curves_matrix_compose(step, coefficients, deltas);

    double x = deltas[0][0], dx = deltas[1][0], dx2 = deltas[2][0];
    const double dx3 = deltas[3][0];
    double y = deltas[0][1], dy = deltas[1][1], dy2 = deltas[2][1];
    const double dy3 = deltas[3][1];
    int lastx = clamp_to_byte(x);
    int lasty = clamp_to_byte(y);
    curve[lastx] = static_cast<BYTE>(lasty);
    for (int i = 0; i < kPlotSteps; ++i) {
        // Each value is advanced by the old difference before that difference is itself advanced;
        // another order would bend the curve.
        x += dx;
        dx += dx2;
        dx2 += dx3;
        y += dy;
        dy += dy2;
        dy2 += dy3;
        // The spline can overshoot its control points, and newx indexes the table, so both
        // coordinates are clamped.
        const int newx = std::clamp(static_cast<int>(std::lround(x)), 0, 255);
        const int newy = std::clamp(static_cast<int>(std::lround(y)), 0, 255);
        if (newx != lastx || newy != lasty)
            curve[newx] = static_cast<BYTE>(newy);
        lastx = newx;
        lasty = newy;
    }
}

int lut_channel_count(const CDibImage* image)
{
    return image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
}

// The tool is done with the image once the curves are kept or put back.
void release_current_tool()
{
    if (current_tool) {
        current_tool->view = nullptr;
        current_tool->image = nullptr;
    }
}

void set_identity(BYTE* curve)
{
    for (int i = 0; i < 256; ++i)
        curve[i] = static_cast<BYTE>(i);
}

} // namespace

// The Lut is not filled from the curves here; that takes a curves_calculate_curve with the image
// set.
CurvesState* curves_state_new()
{
    auto* state = new CurvesState;
    state->lut = lut_new();
    for (int c = 0; c < kCurvesChannels; ++c) {
        set_identity(state->curve[c]);
        curves_reset_points(state, c);
    }
    return state;
}

void curves_state_free(CurvesState* state)
{
    if (!state)
        return;
    image_map_free(state->image_map);
    lut_free(state->lut);
    histogram_free(state->histogram);
    delete state;
}

void curves_reset_points(CurvesState* state, int channel)
{
    std::fill(std::begin(state->points[channel]), std::end(state->points[channel]),
              CurvePoint{-1, -1});
    state->points[channel][0] = {0, 0};
    state->points[channel][kCurvesSlots - 1] = {255, 255};
    // The slots have just been rewritten, so a grabbed index would no longer refer to the point
    // the user took.
    state->grab_point = -1;
}

void curves_calculate_curve(CurvesState* state)
{
    const int c = state->channel;
    BYTE* curve = state->curve[c];
    std::vector<CurvePoint> used;
    for (const CurvePoint& p : state->points[c])
        if (p.x != -1)
            used.push_back(p);
    const int n = static_cast<int>(used.size());
    // The stretches outside the outermost points are held flat. A single point (100, 50) fills
    // 0..99 in the first call and 100..255 in the second, both with 50.
    if (n > 0) {
        // Points come checked to lie in -1..255, so both ends index the table.
        std::fill(curve, curve + used.front().x, static_cast<BYTE>(clamp_to_byte(used.front().y)));
        std::fill(curve + used.back().x, curve + 256,
                  static_cast<BYTE>(clamp_to_byte(used.back().y)));
    }
    // The end segments have no outer neighbour, so the end point itself is repeated in its place.
    for (int i = 0; i + 1 < n; ++i)
        curves_plot_curve(curve, used[i == 0 ? 0 : i - 1], used[i], used[i + 1],
                          used[i + 2 < n ? i + 2 : n - 1]);
    // The image decides how many tables the Lut needs; without one only the curve bytes are
    // updated.
    if (state->image)
        lut_build(state->lut, curves_lut_func, state, lut_channel_count(state->image));
}

double curves_lut_func(void* data, int count, int index, float value)
{
    const auto* state = static_cast<const CurvesState*>(data);
    const bool alphaTable = (count == 2 || count == 4) && index == count - 1;
    double x = value;
    // A colour table first follows its own curve (k = index + 1), then the value curve.
    for (int k = count == 1 ? 0 : index + 1; k >= 0; k -= index + 1) {
        // With four tables, index 0 runs curve 1 and then 0, while index 3 runs curve 4 alone, so
        // the value curve never touches alpha.
        if (k == 0 && alphaTable)
            break;
        const BYTE* curve = state->curve[k];
        if (x < 0) {
            x = curve[0] / 255.0;
        } else if (x >= 1) {
            // The last entry has no neighbour above it to blend with, so it is taken directly.
            x = curve[255] / 255.0;
        } else {
            const float scaled = static_cast<float>(255.0 * x);
            const int i = static_cast<int>(std::floor(scaled));
            const float f = scaled - static_cast<float>(i);
            // Blends neighbouring entries: 0.5 scales to 127.5, halfway between entries 127 and
            // 128, and the identity curve returns 0.5.
            x = ((1 - f) * curve[i] + f * curve[i + 1]) / 255.0;
        }
    }
    return static_cast<float>(x);
}

void curves_reset_channel(CurvesState* state)
{
    set_identity(state->curve[state->channel]);
    curves_reset_points(state, state->channel);
    curves_calculate_curve(state);
}

void curves_color_update(CurvesState* state, int x, int y)
{
    const std::unique_ptr<BYTE[]> color = image_map_get_color(state->image_map, x, y);
    // Without a colour the earlier picked values stay as they were.
    if (!color)
        return;
    state->picked_value[1] = color[2];
    state->picked_value[2] = color[1];
    state->picked_value[3] = color[0];
    if (state->image->HasAlpha())
        state->picked_value[4] = color[3];
    state->picked_value[0] = std::max({color[0], color[1], color[2]});
}

void curves_add_point(CurvesState* state, int channel)
{
    const int x = state->picked_value[channel];
    CurvePoint* slots = state->points[channel];
    int slot = -1;
    // One more than the snap distance, so a point exactly 8 away still qualifies; on a tie the
    // lower slot wins.
    int nearest = kSnapDistance + 1;
    for (int i = 0; i < kCurvesSlots; ++i)
        if (slots[i].x != -1 && std::abs(slots[i].x - x) < nearest) {
            nearest = std::abs(slots[i].x - x);
            slot = i;
        }
    // Spreads 0..255 over the 17 slots: 0 gives slot 0, 100 gives 6 and 255 gives 16.
    if (slot < 0)
        slot = (x + 8) / 16;
    slots[slot] = {x, state->curve[channel][x]};
}

void curves_pick_release(CurvesState* state, int x, int y, int keyState)
{
    curves_color_update(state, x, y);
    // Shift is tested first, so with both keys held only the current channel gets a point.
    if (keyState & TOOL_STATE_SHIFT) {
        curves_add_point(state, state->channel);
    } else if (keyState & TOOL_STATE_CONTROL) {
        for (int c = 0; c < kCurvesChannels; ++c)
            curves_add_point(state, c);
    }
    curves_calculate_curve(state);
}

void curves_preview(CurvesState* state)
{
    if (!state->image_map)
        return;
    BeginWaitCursor();
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
    EndWaitCursor();
}

void curves_commit(CurvesState* state)
{
    if (!state)
        return;
    // Applied whatever the preview flag says, since the pixels may not show the latest Lut yet.
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
    image_map_commit(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}

void curves_cancel(CurvesState* state)
{
    if (!state)
        return;
    image_map_abort(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}
