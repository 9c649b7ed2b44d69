// The Warp state, the outlines' smooth curves and their editing in the graph.

#include "effects/curve_bend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/ImageDoc.h"

// Keeps two outlines as rows of point slots and turns their used points into smooth curves: byte
// heights for the graph, or one sample per layer column for a bend. Mouse events move points and
// recalculate the heights at once. A bend needs the samples first, then their extents and
// references, and then the displacements, which rest on both. The curve routine works on the
// outline named by currentOutline, and redraws go through the state's update callback. The globals
// hold the open state and the settings the next one starts from.
CurveBendState* g_curveBend = nullptr;
CurveBendValues g_curveBendLast{};
BOOL g_curveBendLastValid = FALSE;

namespace {
constexpr int kInitialHeight = 127;
constexpr int kGraphMargin = 3;
constexpr int kGraphMax = 255;
// In graph columns: a press up to 8 columns from a used point grabs that point instead of going by
// the slot grid.
constexpr int kNearSlotDistance = 8;

int RoundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

void ResetOutline(CurveBendState& s, int outline)
{
    for (auto& slot : s.points[outline]) {
        slot[0] = kCurveBendFreeSlot;
        slot[1] = kCurveBendFreeSlot;
    }
    s.points[outline][0][0] = 0.0;
    s.points[outline][0][1] = 0.5;
    s.points[outline][kCurveBendSlots - 1][0] = 1.0;
    s.points[outline][kCurveBendSlots - 1][1] = 0.5;
    std::memset(s.heights[outline], kInitialHeight, kCurveBendColumns);
}

// Writes without a bounds check: the samples must hold at least xmax + 1 entries before a curve
// goes there.
void Store(CurveBendState& s, int column, int value, BOOL toHeights)
{
    if (toHeights)
        s.heights[s.currentOutline][column] = static_cast<BYTE>(value & 0xFF);
    else
        s.samples[s.currentOutline][column] = value;
}

// One Catmull-Rom segment from p2 to p3 by forward differences.
void PlotSegment(CurveBendState& s, const double* p1, const double* p2, const double* p3,
                 const double* p4, int xmax, int ymax, BOOL toHeights)
{
    // The rows give the cubic, square, linear and constant coefficients. The curve runs through p2
    // and p3; p1 and p4 only shape its direction there.
    static constexpr double kBasis[4][4] = {{-0.5, 1.5, -1.5, 0.5},
                                            {1.0, -2.5, 2.0, -0.5},
                                            {-0.5, 0.0, 0.5, 0.0},
                                            {0.0, 1.0, 0.0, 0.0}};
    const double* p[4] = {p1, p2, p3, p4};
    double g[4][2];
    for (int i = 0; i < 4; ++i) {
        g[i][0] = xmax * p[i][0];
        g[i][1] = ymax * p[i][1];
    }
    double c[4][2] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 4; ++k)
                c[i][j] += kBasis[i][k] * g[k][j];
    // Four steps per column of the whole width, however short the segment: x moves less than one
    // column a step, so no column between the end points is left out. With xmax 0 just the start
    // point is stored.
    const int steps = 4 * xmax;
    const double d = steps > 0 ? 1.0 / steps : 0.0;
    const double d2 = d * d, d3 = d2 * d;
    double f[4][2];
    // Start value and first, second and third differences; each further point then costs three
    // additions per axis.
    for (int j = 0; j < 2; ++j) {
        f[0][j] = c[3][j];
        f[1][j] = d3 * c[0][j] + d2 * c[1][j] + d * c[2][j];
        f[2][j] = 6 * d3 * c[0][j] + 2 * d2 * c[1][j];
        f[3][j] = 6 * d3 * c[0][j];
    }
    int lastColumn = static_cast<int>(std::clamp(f[0][0], 0.0, double(xmax)));
    int lastValue = static_cast<int>(std::clamp(f[0][1], 0.0, double(ymax)));
    Store(s, lastColumn, lastValue, toHeights);
    for (int n = 0; n < steps; ++n) {
        for (int j = 0; j < 2; ++j) {
            f[0][j] += f[1][j];
            f[1][j] += f[2][j];
            f[2][j] += f[3][j];
        }
        // The curve can swing past its points, so both values are clamped before they serve as
        // index and height.
        const int column = std::clamp(RoundHalfAway(f[0][0]), 0, xmax);
        const int value = std::clamp(RoundHalfAway(f[0][1]), 0, ymax);
        if (column != lastColumn || value != lastValue) {
            Store(s, column, value, toHeights);
            lastColumn = column;
            lastValue = value;
        }
    }
}

void Redraw(CurveBendState& s, int flags)
{
    // Calling an empty std::function would throw; a state without a dialog redraws nothing.
    if (s.update)
        s.update(flags);
}

// The graph and, with Preview on, a new bend of the thumbnail.
void RedrawAfterEdit(CurveBendState& s)
{
    Redraw(s, kCurveBendGraph);
    if (s.preview)
        Redraw(s, kCurveBendRebend | 16);
}
} // namespace

CurveBendState::CurveBendState()
{
    // The member initializers leave each slot at x 0.0, which counts as used; this call frees the
    // slots and sets the two end points.
    curve_bend_init_values(*this);
}

CurveBendState::~CurveBendState()
{
    if (previewDoc)
        previewDoc->DeleteContents();
}

void curve_bend_init_values(CurveBendState& state)
{
    state.currentOutline = kCurveBendUpper;
    state.preview = FALSE;
    state.grabbedPoint = -1;
    state.smoothing = TRUE;
    state.antialias = TRUE;
    state.curveAngle = 0.0;
    ResetOutline(state, kCurveBendUpper);
    ResetOutline(state, kCurveBendLower);
}

CurveBendState* curve_bend_new(CDibImage* image)
{
    auto* state = new CurveBendState;
    state->sourceImage = image;
    curve_bend_restore_last(*state);
    g_curveBend = state;
    return state;
}

void curve_bend_free(CurveBendState* state)
{
    // Cleared before the delete, so the global never points at this freed state.
    if (g_curveBend == state)
        g_curveBend = nullptr;
    delete state;
}

void curve_bend_take_back_float(CurveBendState& state)
{
    CImageDoc* doc = state.floatedDoc;
    const CUndoDoc* group = state.floatedGroup;
    // Forgotten before anything is undone, so a second call does nothing.
    state.floatedDoc = nullptr;
    state.floatedGroup = nullptr;
    if (!doc || !group)
        return;
    // Once another step lies on top of the group, UndoLast would take back that step instead, so
    // the group then stays.
    const auto& steps = doc->GetUndoArray();
    if (!steps.empty() && steps.back().get() == group)
        doc->UndoLast(TRUE, FALSE, nullptr);
}

int curve_bend_used_slots(const CurveBendState& state, int outline)
{
    int used = 0;
    for (const auto& slot : state.points[outline])
        used += slot[0] != kCurveBendFreeSlot;
    return used;
}

void curve_bend_calculate_curve(CurveBendState& state, int xmax, int ymax, BOOL toHeights)
{
    const auto& slots = state.points[state.currentOutline];
    const double* p[kCurveBendSlots];
    int n = 0;
    // Points are joined in slot order, so x must rise from one used slot to the next.
    for (const auto& slot : slots)
        if (slot[0] != kCurveBendFreeSlot)
            p[n++] = slot;
    // Without points the earlier heights or samples stay as they are.
    if (n == 0)
        return;
    if (toHeights) {
        // Flat up to the first point and from the last one on: a first point at x 0.5 fills
        // columns 0 to 127 with its height.
        for (int i = 0; i < kCurveBendColumns && i < p[0][0] * 255; ++i)
            state.heights[state.currentOutline][i] = static_cast<BYTE>(int(p[0][1] * 255) & 0xFF);
        for (int i = std::max(0, int(p[n - 1][0] * 255)); i < kCurveBendColumns; ++i)
            state.heights[state.currentOutline][i] =
                static_cast<BYTE>(int(p[n - 1][1] * 255) & 0xFF);
    } else {
        auto& samples = state.samples[state.currentOutline];
        // Each half starts flat at its end point's height, and the segments overwrite the columns
        // they cross. For xmax 9, columns 0 to 3 take the first point and 4 to 9 the last.
        const int half = xmax / 2;
        for (int i = 0; i < half && i < int(samples.size()); ++i)
            samples[i] = static_cast<int>(ymax * p[0][1]);
        for (int i = std::max(0, half); i <= xmax && i < int(samples.size()); ++i)
            samples[i] = static_cast<int>(ymax * p[n - 1][1]);
    }
    // At either end the missing neighbour is replaced by the end point itself. A single point
    // makes no segment and leaves the flat fill.
    for (int k = 0; k + 1 < n; ++k)
        PlotSegment(state, p[k == 0 ? 0 : k - 1], p[k], p[k + 1], p[k + 2 < n ? k + 2 : n - 1],
                    xmax, ymax, toHeights);
}

void curve_bend_calculate_samples(CurveBendState& state, int xmax, int ymax)
{
    // The curve routine writes to the current outline, so that is switched for each pass and then
    // put back to the one being edited.
    const int current = state.currentOutline;
    for (int outline : {kCurveBendUpper, kCurveBendLower}) {
        state.currentOutline = outline;
        curve_bend_calculate_curve(state, xmax, ymax, FALSE);
    }
    state.currentOutline = current;
}

void curve_bend_curve_extents(CurveBendState& state, int xmax)
{
    for (int outline : {kCurveBendUpper, kCurveBendLower}) {
        state.minimum[outline] = 65000;
        state.maximum[outline] = 0;
        for (int x = 0; x <= xmax; ++x) {
            const int v = state.samples[outline][x];
            state.minimum[outline] = std::min(state.minimum[outline], v);
            state.maximum[outline] = std::max(state.maximum[outline], v);
        }
    }
    const auto& upper = state.samples[kCurveBendUpper];
    const auto& lower = state.samples[kCurveBendLower];
    // The references are the heights that move nothing. Upper ends at 40 and 60 give 40: the first
    // end stays in place and the other rises by 20.
    state.upperReference = std::min(upper[0], upper[xmax]);
    state.lowerReference = std::max(lower[0], lower[xmax]);
}

// Rows to add above the layer: an upper maximum of 90 over a reference of 40 needs 50. The lower
// outline counts only when it lifts the bottom row by more than the layer's height. Never
// negative, as the maximum includes the ends the reference came from.
int curve_bend_upper_extend(const CurveBendState& state, int, int height)
{
    return std::max(state.maximum[kCurveBendUpper] - state.upperReference,
                    state.maximum[kCurveBendLower] - state.lowerReference - height);
}

int curve_bend_lower_extend(const CurveBendState& state, int, int height)
{
    return std::max(state.lowerReference - state.minimum[kCurveBendLower],
                    state.upperReference - state.minimum[kCurveBendUpper] - height);
}

int curve_bend_get_dy(const CurveBendState& state, int x, int, int height, double y)
{
    // Samples grow upwards but rows downwards, hence reference minus sample: a sample above the
    // reference gives a negative, upward move.
    const double a = state.upperReference - state.samples[kCurveBendUpper][x];
    const double b = state.lowerReference - state.samples[kCurveBendLower][x];
    // A layer one row high has no rows to spread the change over: the upper outline alone.
    if (height <= 1)
        return RoundHalfAway(a);
    // Row 0 moves by a, the last row by b. With a = -10, b = 20 and height 101, row 50 moves by
    // -10 + 30 / 100 * 50 = 5.
    return RoundHalfAway(a + (b - a) / (height - 1) * y);
}

void curve_bend_reset_outline(CurveBendState& state)
{
    ResetOutline(state, state.currentOutline);
    // The grabbed slot may be free now; -1 makes Drag do nothing until the next Press.
    state.grabbedPoint = -1;
    RedrawAfterEdit(state);
}

void curve_bend_mirror(CurveBendState& state)
{
    const int from = state.currentOutline, to = 1 - from;
    // Free slots are copied too. Their y becomes 2.0, which does not matter because x alone marks
    // a slot as free.
    for (int i = 0; i < kCurveBendSlots; ++i) {
        state.points[to][i][0] = state.points[from][i][0];
        state.points[to][i][1] = 1.0 - state.points[from][i][1];
    }
    for (int i = 0; i < kCurveBendColumns; ++i)
        state.heights[to][i] = static_cast<BYTE>(255 - state.heights[from][i]);
    RedrawAfterEdit(state);
}

void curve_bend_swap(CurveBendState& state)
{
    std::swap(state.points[0], state.points[1]);
    std::swap(state.heights[0], state.heights[1]);
    RedrawAfterEdit(state);
}

void curve_bend_save_last(const CurveBendState& state)
{
    std::memcpy(g_curveBendLast.heights, state.heights, sizeof state.heights);
    std::memcpy(g_curveBendLast.points, state.points, sizeof state.points);
    g_curveBendLast.smoothing = state.smoothing;
    g_curveBendLast.antialias = state.antialias;
    g_curveBendLast.curveAngle = state.curveAngle;
    g_curveBendLastValid = TRUE;
}

void curve_bend_restore_last(CurveBendState& state)
{
    if (!g_curveBendLastValid)
        return;
    std::memcpy(state.heights, g_curveBendLast.heights, sizeof state.heights);
    std::memcpy(state.points, g_curveBendLast.points, sizeof state.points);
    state.smoothing = g_curveBendLast.smoothing;
    state.antialias = g_curveBendLast.antialias;
    state.curveAngle = g_curveBendLast.curveAngle;
}

void curve_bend_graph_event(CurveBendState& state, CurveBendEvent event, int x, int y)
{
    const int cx = std::clamp(x - kGraphMargin, 0, kGraphMax);
    const int cy = std::clamp(y - kGraphMargin, 0, kGraphMax);
    // Graph rows count downwards, so y is turned over: row 0 gives 1.0 and row 255 gives 0.0.
    const double fx = cx / 255.0, fy = (255 - cy) / 255.0;
    auto& slots = state.points[state.currentOutline];

    int chosen = -1, distance = 0;
    for (int i = 0; i < kCurveBendSlots; ++i) {
        if (slots[i][0] == kCurveBendFreeSlot)
            continue;
        // Only the horizontal distance counts; at equal distance the lower slot wins.
        const int d = static_cast<int>(std::fabs(slots[i][0] * 255 - cx));
        if (chosen < 0 || d < distance) {
            chosen = i;
            distance = d;
        }
    }
    // Slots stand 16 columns apart and the 8 rounds to the nearest: column 100 gives 108 / 16 = 6,
    // column 255 the last slot, 16.
    if (chosen < 0 || distance > kNearSlotDistance)
        chosen = (cx + 8) / 16;

    auto heightsAndGraph = [&] {
        curve_bend_calculate_curve(state, 255, 255, TRUE);
        Redraw(state, kCurveBendGraph);
    };
    switch (event) {
    case CurveBendEvent::Paint:
        Redraw(state, kCurveBendGraph);
        break;
    case CurveBendEvent::Press: {
        // The used neighbours' columns fence in the drag that follows; -1 and 256 let a point
        // without a neighbour reach columns 0 and 255.
        state.leftBound = -1;
        for (int i = chosen - 1; i >= 0; --i)
            if (slots[i][0] != kCurveBendFreeSlot) {
                state.leftBound = static_cast<int>(slots[i][0] * 255);
                break;
            }
        state.rightBound = 256;
        for (int i = chosen + 1; i < kCurveBendSlots; ++i)
            if (slots[i][0] != kCurveBendFreeSlot) {
                state.rightBound = static_cast<int>(slots[i][0] * 255);
                break;
            }
        state.grabbedPoint = chosen;
        slots[chosen][0] = fx;
        slots[chosen][1] = fy;
        heightsAndGraph();
        break;
    }
    case CurveBendEvent::Drag: {
        if (state.grabbedPoint < 0)
            break;
        // Lifted out first, so its own slot counts as free below. Outside the fence the point
        // stays out and the curve runs without it until the pointer comes back.
        slots[state.grabbedPoint][0] = kCurveBendFreeSlot;
        slots[state.grabbedPoint][1] = kCurveBendFreeSlot;
        if (state.leftBound < cx && cx < state.rightBound) {
            const int slot = (cx + 8) / 16;
            // A slot in use is not overwritten; the point then keeps the one it had.
            if (slots[slot][0] == kCurveBendFreeSlot)
                state.grabbedPoint = slot;
            slots[state.grabbedPoint][0] = fx;
            slots[state.grabbedPoint][1] = fy;
        }
        heightsAndGraph();
        break;
    }
    case CurveBendEvent::Release:
        // The thumbnail is bent again here and not during the drag, which redraws just the graph.
        state.grabbedPoint = -1;
        if (state.preview)
            Redraw(state, kCurveBendRebend | 16);
        break;
    }
}
