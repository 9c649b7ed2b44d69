#pragma once
// The two markers of the strip under the histogram of the histogram and threshold dialogs:
// a black one for the low end and a white one for the high end of a range of levels, with
// the histogram's band following them. Any state with the fields low, high, active_marker
// (1 low, 2 high), low_marker_x, high_marker_x and widget works with them.

#include <algorithm>
#include <cstdlib>

#include "adjust/histogram_widget.h"
#include "adjust/slider_strip.h"

// Strip position of a level, and the level under strip x (the levels start at 2).
inline int range_marker_x(int value)
{
    return static_cast<int>(value / 255.0 * 256);
}

inline int range_marker_value_at(int x)
{
    return static_cast<int>((x - 2) / 256.0 * 255);
}

// Markers and band to the current range.
template <class State> void range_markers_place(State* state)
{
    state->low_marker_x = range_marker_x(state->low);
    state->high_marker_x = range_marker_x(state->high);
    histogram_widget_set_range(state->widget, state->low, state->high);
}

// A press takes the nearer marker (the low one on a tie) to x; neither marker passes the
// other, not even on the press that picks it.
template <class State> void range_markers_press(State* state, int x)
{
    const bool high = std::abs(x - state->high_marker_x) < std::abs(x - state->low_marker_x);
    state->active_marker = high ? 2 : 1;
    const int v = range_marker_value_at(x);
    if (high)
        state->high = std::clamp(v, state->low, 255);
    else
        state->low = std::clamp(v, 0, state->high);
    range_markers_place(state);
}

// Motion drags the marker the press picked, never past the other one.
template <class State> void range_markers_motion(State* state, int x)
{
    const int v = range_marker_value_at(x);
    if (state->active_marker == 2)
        state->high = std::clamp(v, state->low, 255);
    else if (state->active_marker == 1)
        state->low = std::clamp(v, 0, state->high);
    range_markers_place(state);
}

// The strip: the ramp of `channel` and both markers.
template <class State>
void range_markers_render(const State* state, const SliderStripPixels& strip, int channel,
                          uint32_t face)
{
    slider_strip_clear(strip, face);
    slider_strip_draw_ramp(strip, channel);
    levels_draw_slider(strip, state->low_marker_x, kSliderBlack);
    levels_draw_slider(strip, state->high_marker_x, kSliderWhite);
}
