/*
 * Checks what the levels tool derives from its settings for display: the transfer tables, the
 * handle positions and the two slider strips. Each test fills in a bare state, calls the
 * calculating function and reads the results from the state or from a pixel buffer, so no window
 * is needed. Handle positions come from the settings and not from the transfers, but must be
 * placed before a strip is drawn. Much of the table data is about extreme settings, which must
 * still give usable entries and positions.
 */
#include "adjust/levels_tool.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Frees the state on every way out of a test, including each turn of the loops below.
struct StateDeleter {
    void operator()(LevelsState* s) const { levels_state_free(s); }
};
using StatePtr = std::unique_ptr<LevelsState, StateDeleter>;

} // namespace

TEST(LevelsTransfers, FollowInputRangeAndGammaOnly)
{
    const struct {
        const char* name;
        int low, high;
        double gamma;
        // Worked entries: with input 50..200, level 125 is 75/150 = 0.5 of the range, and 127.5
        // rounds to 128. With gamma 2, level 64 gives 255 x sqrt(64/255) = 127.7, also 128.
        int at[4];       // levels looked up
        int expected[4]; // their transfer entries
    } rows[] = {
        {"defaults are the identity", 0, 255, 1.0, {0, 1, 128, 255}, {0, 1, 128, 255}},
        {"input 50..200 stretches", 50, 200, 1.0, {0, 50, 125, 200}, {0, 0, 128, 255}},
        {"equal inputs make a step", 100, 100, 1.0, {99, 100, 101, 255}, {0, 0, 255, 255}},
        {"gamma 2 lifts the middle", 0, 255, 2.0, {0, 64, 128, 255}, {0, 128, 181, 255}},
        {"negative gamma: white", 0, 255, -0.5, {0, 1, 128, 255}, {255, 255, 255, 255}},
        {"inputs past 0..255 clamp", -40, 300, 1.0, {0, 1, 128, 255}, {0, 1, 128, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StatePtr state(levels_state_new(0));
        // Only green is changed, so red can serve as the untouched channel in the last check.
        state->low_input[2] = row.low;
        state->high_input[2] = row.high;
        state->gamma[2] = row.gamma;
        state->low_output[2] = 200; // outputs never reach the transfer tables
        levels_calculate_transfers(state.get());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(state->transfers[2][row.at[i]], row.expected[i]) << "level " << row.at[i];
        EXPECT_EQ(state->transfers[1][77], 77); // other channels stay the identity
    }
}

TEST(LevelsTransfers, HandlePositionsAndStrips)
{
    StatePtr state(levels_state_new(0));
    // The channel is not chosen here; a new state shows the value channel, index 0, and the
    // handles follow it.
    state->low_input[0] = 51;
    state->high_input[0] = 204;
    state->gamma[0] = 0.5;
    state->high_output[0] = 128;
    levels_calculate_transfers(state.get());
    levels_place_sliders(state.get());
    const int* pos = state->slider_positions;
    EXPECT_EQ(pos[kLowInputSlider], 51);
    EXPECT_EQ(pos[kHighInputSlider], 204);
    // Width 76 from the middle 127: a gamma of 0.5 sits log10(2) of the width to the right.
    EXPECT_EQ(pos[kGammaSlider], 150);
    EXPECT_EQ(pos[kHighOutputSlider], 128);

    // A strip is 260 wide for 256 levels, with a margin of 2 on the left. Level v in row y is
    // therefore at y * 260 + 2 + v.
    std::vector<uint32_t> pixels(260 * 29);
    const SliderStripPixels strip{pixels.data(), 260, 260, 29};
    levels_render_input_strip(state.get(), strip, 0xFFC0C0C0);
    // The three rows read here, 4, 12 and 20, fall in the transfer band, the plain ramp and the
    // handles. In the ramp, level 40 is 0x28 in each component.
    EXPECT_EQ(pixels[4 * 260 + 2 + 40], 0xFF000000u);          // below the low input: black
    EXPECT_EQ(pixels[4 * 260 + 2 + 230], 0xFFFFFFFFu);         // above the high input: white
    EXPECT_EQ(pixels[12 * 260 + 2 + 40], 0xFF282828u);         // the grey ramp under it
    EXPECT_EQ(pixels[20 * 260 + 2 + pos[kGammaSlider]], kSliderGrey); // the gamma handle
    // Draws over the same buffer, so the check after it sees the output strip and its high handle
    // at 128.
    levels_render_output_strip(state.get(), strip, 0xFFC0C0C0);
    EXPECT_EQ(pixels[20 * 260 + 2 + 128], kSliderWhite);
}

TEST(LevelsTransfers, HandlesOfValuesBeyondTheirRangesStayOnTheStrip)
{
    // Gammas beyond the gamma edit's range come from the grey eyedropper and from files;
    // levels beyond 0..255 from files.
    const struct {
        const char* name;
        int low, high;
        double gamma;
        // The gamma handle starts in the middle and moves by the logarithm of gamma. For 0.017
        // that is 1.77 x 76 = 134 to the right of 127, beyond 204, so it stops there. Zero and
        // negative gammas have no logarithm and stay in the middle. Levels are limited to 0..256,
        // which puts the middle of the last row at 128.
        int lowAt, gammaAt, highAt;
    } rows[] = {
        {"gamma 0.017 stops at the high input", 51, 204, 0.017, 51, 204, 204},
        {"gamma 1000 stops at the low input", 51, 204, 1000, 51, 51, 204},
        {"the smallest gamma", 51, 204, 5e-324, 51, 204, 204},
        {"inputs in either order", 204, 51, 0.017, 204, 51, 51},
        {"gamma 0 in the middle", 51, 204, 0, 51, 127, 204},
        {"a negative gamma in the middle", 51, 204, -2, 51, 127, 204},
        {"levels beyond 0..255", -7, 2147483647, 1.0, 0, 128, 256},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StatePtr state(levels_state_new(0));
        state->low_input[0] = row.low;
        state->high_input[0] = row.high;
        state->gamma[0] = row.gamma;
        // The outputs get the same values as the inputs, so the columns lowAt and highAt serve for
        // both pairs of handles.
        state->low_output[0] = row.low;
        state->high_output[0] = row.high;
        levels_place_sliders(state.get());
        const int* pos = state->slider_positions;
        EXPECT_EQ(pos[kLowInputSlider], row.lowAt);
        EXPECT_EQ(pos[kGammaSlider], row.gammaAt);
        EXPECT_EQ(pos[kHighInputSlider], row.highAt);
        EXPECT_EQ(pos[kLowOutputSlider], row.lowAt);
        EXPECT_EQ(pos[kHighOutputSlider], row.highAt);
    }
}
