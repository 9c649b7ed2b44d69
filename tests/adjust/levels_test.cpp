/*
 * Checks the levels state and the operations on it: automatic levels, eyedropper picks, setters,
 * preview, commit and cancel. Tests of pure arithmetic use a bare state from levels_state_new and
 * free it themselves; those that need pixels open a panel state over a fixture document. Settings
 * are held per channel, 0 for value, 1 to 3 for red, green and blue, 4 for alpha, and become
 * lookup tables that an image map puts on the image. The last tests call the entry points that
 * need no panel and compare their two ways of changing pixels.
 */
#include "adjust/levels.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adjust_fixtures.h"
#include "pixel/histogram.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"

namespace {

Rgba grey(int v)
{
    return {v, v, v, 255};
}

// The defaulted comparison lets one check cover all five settings of a channel. Members are filled
// by position, so their order must match the list in channel_of.
struct ChannelValues {
    int low_input;
    double gamma;
    int high_input;
    int low_output;
    int high_output;
    bool operator==(const ChannelValues&) const = default;
};

ChannelValues channel_of(const LevelsState* s, int c)
{
    return {s->low_input[c], s->gamma[c], s->high_input[c], s->low_output[c], s->high_output[c]};
}

constexpr ChannelValues kDefaults{0, 1.0, 255, 0, 255};

// The panel's state over the document, ended with the test.
class PanelLevels {
public:
    // Must be declared after its document so that it ends first. Tests that look at the document
    // after the panel is gone put it in an inner block. The ending call takes no state, so two of
    // these should not overlap.
    explicit PanelLevels(AdjustDocument& d) : state(levels_begin_without_dialog(nullptr, &d.doc)) {}
    ~PanelLevels() { levels_end_without_dialog(); }
    LevelsState* state;
};

} // namespace

TEST(Levels, AutoOnAUniformImageMakesAStepAtItsValue)
{
    AdjustDocument d(
        6, 4, [](int, int) { return grey(90); }, false);
    PanelLevels panel(d);
    levels_auto(panel.state);
    for (int c = 1; c <= 3; ++c) {
        // All 24 pixels have the value 90, so the low and the high end fall on the same level and
        // the input range is empty.
        EXPECT_EQ(panel.state->low_input[c], 90);
        EXPECT_EQ(panel.state->high_input[c], 90);
    }
    // Tables are numbered one below the channels: table 0 is red, channel 1. With equal inputs the
    // table is a step, 0 up to 90 and 255 from 91.
    const auto& red = panel.state->lut->tables[0];
    EXPECT_EQ(red[90], 0);
    EXPECT_EQ(red[91], 255);
}

TEST(Levels, AutoClipsAboutOnePercentAtEachEnd)
{
    // One pixel of each grey: three bins (1.2 %) come nearest to 1 % at each end.
    AdjustDocument d(
        16, 16, [](int x, int y) { return grey(y * 16 + x); }, false);
    PanelLevels panel(d);
    levels_auto(panel.state);
    // Three of 256 pixels are 1.17 %, off by 0.17, while two are 0.78 %, off by 0.22. So greys 0
    // to 2 are clipped and 3 is the first one kept; 252 mirrors it from the top.
    EXPECT_EQ(panel.state->low_input[2], 3);
    EXPECT_EQ(panel.state->high_input[2], 252);
}

TEST(Levels, AnEmptyHistogramGivesInputsZero)
{
    // No document is attached and the histogram has counted nothing, so there is no share of
    // pixels to work out. Both inputs become 0, while gamma and outputs keep their defaults.
    LevelsState* state = levels_state_new(1);
    levels_stretch_channel(state, state->histogram, 2);
    EXPECT_EQ(channel_of(state, 2), (ChannelValues{0, 1.0, 0, 0, 255}));
    levels_state_free(state);
}

TEST(Levels, ResetAfterAutoKeepsAlpha)
{
    AdjustDocument d(6, 4, ramp_pixel, true);
    PanelLevels panel(d);
    // Two settings away from their defaults: alpha's low input has to survive both calls, while
    // the value gamma has to be back at 1 after the reset.
    panel.state->low_input[4] = 30;
    panel.state->gamma[0] = 3;
    levels_auto(panel.state);
    levels_reset(panel.state);
    for (int c = 0; c <= 3; ++c)
        EXPECT_EQ(channel_of(panel.state, c), kDefaults) << "channel " << c;
    EXPECT_EQ(panel.state->low_input[4], 30);
}

TEST(Levels, GreyEyedropperSetsTheGammaThatMakesTheGreyNeutral)
{
    LevelsState* state = levels_state_new(1);
    // Bytes run blue first, while channel 1 is red: channel 1 reads pick[2] and channel 3 reads
    // pick[0].
    const BYTE pick[4] = {50, 100, 200, 255}; // blue, green, red
    for (int c = 1; c <= 3; ++c)
        levels_adjust_by_colors(state, c, nullptr, pick, nullptr);
    // Lightness 0.30 x 200 + 0.59 x 100 + 0.11 x 50 = 124.5, taken as 124.
    const double out = std::log(124 / 255.0);
    EXPECT_DOUBLE_EQ(state->gamma[1], std::log(200 / 255.0) / out);
    EXPECT_DOUBLE_EQ(state->gamma[2], std::log(100 / 255.0) / out);
    EXPECT_DOUBLE_EQ(state->gamma[3], std::log(50 / 255.0) / out);
    levels_state_free(state);
}

TEST(Levels, EyedropperPicksThatGiveNoGammaAreSkipped)
{
    struct Case {
        std::string name;
        // Set on red alone, the one channel each case adjusts.
        int low_input, high_input;
        std::vector<BYTE> pick; // blue, green, red, alpha
    };
    // The gamma is a quotient of logarithms, and each row breaks it in another way. For the last
    // one, red 40 in the range 40..255 is (40 - 40) / 215 = 0, whose logarithm is minus infinity.
    // For the one before, log(255 / 255) = 0 would give a gamma of 0.
    const std::vector<Case> cases = {
        {"empty input range", 80, 80, {90, 90, 90, 255}},
        {"component below the low input", 100, 255, {60, 60, 60, 255}},
        {"black: lightness 0", 0, 255, {0, 0, 0, 255}},
        {"white: both logarithms 0", 0, 255, {255, 255, 255, 255}},
        {"red at the top of the range: logarithm 0", 0, 255, {0, 0, 255, 255}},
        {"red at the low input: infinite gamma", 40, 255, {200, 200, 40, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsState* state = levels_state_new(1);
        state->low_input[1] = c.low_input;
        state->high_input[1] = c.high_input;
        levels_adjust_by_colors(state, 1, nullptr, c.pick.data(), nullptr);
        // 1.0 is what a new state holds, so the pick wrote nothing.
        EXPECT_EQ(state->gamma[1], 1.0);
        levels_state_free(state);
    }
}

TEST(Levels, BlackWhiteAndNeutralGreyPicks)
{
    LevelsState* state = levels_state_new(1);
    // Blue, green, red again: the largest component is red in the black pick, 40, and blue in the
    // white pick, 220.
    const BYTE black[4] = {20, 30, 40, 255}, white[4] = {220, 210, 200, 255};
    const BYTE neutral[4] = {128, 128, 128, 255};
    levels_adjust_by_colors(state, 0, black, nullptr, white);
    EXPECT_EQ(state->low_input[0], 40); // the value channel reads the largest component
    EXPECT_EQ(state->high_input[0], 220);
    // For a grey pick the component equals the lightness, so the two logarithms are the same and
    // their quotient is 1.
    levels_adjust_by_colors(state, 2, nullptr, neutral, nullptr);
    EXPECT_DOUBLE_EQ(state->gamma[2], 1.0);
    levels_state_free(state);
}

TEST(Levels, SettersClampInputsAndTellAChange)
{
    LevelsState* state = levels_state_new(0);
    // The setters take no channel argument; they work on the one selected here. The last
    // comparison checks that the value channel stayed as it was.
    state->channel = 1;
    EXPECT_TRUE(levels_set_high_input(state, 100));
    // True although the request was cut from 180 to 100: the result tells whether the stored value
    // changed, here from 0 to 100, not whether the request was met.
    EXPECT_TRUE(levels_set_low_input(state, 180));
    EXPECT_EQ(state->low_input[1], 100); // stopped at the high input
    EXPECT_FALSE(levels_set_low_input(state, 100));
    EXPECT_FALSE(levels_set_high_input(state, 20)); // stopped at the low input, unchanged
    EXPECT_TRUE(levels_set_low_output(state, 200));
    EXPECT_TRUE(levels_set_high_output(state, 10)); // outputs may cross: the range inverts
    EXPECT_EQ(channel_of(state, 1), (ChannelValues{100, 1.0, 100, 200, 10}));
    EXPECT_TRUE(levels_set_gamma(state, 2.5));
    EXPECT_FALSE(levels_set_gamma(state, 2.5));
    EXPECT_EQ(channel_of(state, 0), kDefaults);
    levels_state_free(state);
}

TEST(Levels, GammaOfTheFirstThreePreviewsAndCommitsOneStep)
{
    AdjustDocument d(
        4, 2,
        [](int x, int) {
            return Rgba{64 * x, 16 * x, 255 - 64 * x, 255};
        },
        false);
    const int steps = d.doc.GetUndoStepCount();
    {
        PanelLevels panel(d);
        // Sets gamma on channels 1 to 3 and previews at once, which is why the pixels can be read
        // before the commit. The value channel has to stay at its defaults, or the curve would be
        // applied twice.
        levels_set_gamma_first_three(2.0, panel.state);
        EXPECT_EQ(channel_of(panel.state, 0), kDefaults);
        for (int x = 0; x < 4; ++x) {
            const Rgba before{64 * x, 16 * x, 255 - 64 * x, 255};
            // A gamma of 2 is the exponent 1/2, so the expected byte is the square root of the
            // scaled component, rounded to the nearest.
            const auto root = [](int v) { return int(255 * std::sqrt(v / 255.0) + 0.5); };
            EXPECT_EQ(d.At(x, 1), (Rgba{root(before.r), root(before.g), root(before.b), 255}));
        }
        levels_commit(panel.state, FALSE);
    }
    // Column 1 held 64, 16 and 191. Its roots are 127.7, 63.9 and 220.7, rounded to these bytes,
    // and they remain after the panel has ended.
    EXPECT_EQ(d.At(1, 0), (Rgba{128, 64, 221, 255}));
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
    EXPECT_EQ(d.doc.GetUndoName(), "Level");
}

TEST(Levels, CancelAndNullStates)
{
    AdjustDocument d(4, 2, ramp_pixel, false);
    const Rgba before = d.At(2, 1);
    {
        PanelLevels panel(d);
        levels_set_gamma_first_three(3.0, panel.state);
        EXPECT_NE(d.At(2, 1), before);
        levels_cancel(panel.state);
        // Cancel also clears the state's pointer, so the panel's ending that follows finds no map
        // left to deal with.
        EXPECT_EQ(panel.state->image_map, nullptr);
    }
    EXPECT_EQ(d.At(2, 1), before);
    EXPECT_TRUE(d.doc.IsUndoEnabled());
    levels_commit(nullptr, TRUE);
    levels_cancel(nullptr);
    levels_set_gamma_first_three(2.0, nullptr);
}

TEST(Levels, HeadlessEntryPoints)
{
    AdjustDocument d(
        4, 2,
        [](int x, int) {
            return Rgba{60 * x, 100, 0, 255};
        },
        false);
    const int steps = d.doc.GetUndoStepCount();
    // Red alone, inverted, with an undo step.
    levels_apply_channel(nullptr, &d.doc, d.image, 1, 0, 255, 1.0, 255, 0, TRUE);
    // The arguments are channel 1, input 0..255, gamma 1 and output 255..0. Red 60 becomes 195,
    // and green and blue stay because their channels are untouched.
    EXPECT_EQ(d.At(1, 0), (Rgba{195, 100, 0, 255}));
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
    // Automatic levels without undo: red, now 75..195, spans 0..255 again.
    levels_auto_apply(nullptr, &d.doc, nullptr, nullptr, nullptr, FALSE);
    // Column 3 had red 180, inverted to 75, the lowest red in the image, so the stretch takes it
    // to 0.
    EXPECT_EQ(d.At(3, 0).r, 0);
    EXPECT_EQ(d.At(0, 1).r, 255);
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST(Levels, AutomaticLevelsWithoutUndoLeaveTheBytesTheMapLeaves)
{
    // Without a step the table may go straight onto the pixels; with one the map applies it.
    // Both must leave the same bytes, whatever the selection, alpha, place and lock.
    // Where the table goes straight on, levels_auto_table gives it, the image untouched.
    struct Case {
        const char* name;
        bool alpha;
        int selectValue; // -1: no selection
        bool partial;
        int offset;
        bool locked;
        // What levels_auto_table should return: whether the table alone is enough to give the
        // final bytes.
        bool inPlace;
    };
    // The table can go straight on only when every pixel takes its full result. A selection of 200
    // mixes old and new, a partial one leaves pixels out, an offset of 3 pushes part of the layer
    // over the edge, and locked transparency adds a condition of its own.
    const Case cases[] = {
        {"no selection", false, -1, false, 0, false, true},
        {"all selected", true, 255, false, 0, false, true},
        {"all selected softly", true, 200, false, 0, false, false},
        {"part selected", false, 255, true, 0, false, false},
        {"layer off the canvas", true, 255, false, 3, false, false},
        {"transparency locked", true, 255, false, 0, true, false},
    };
    // Colours stay inside 20..219, 40..219 and 10..239, which leaves the stretch something to do
    // in each channel. Alpha takes values over the whole byte range.
    const auto uneven = [](int x, int y) {
        return Rgba{(x * 37 + y * 11) % 200 + 20, (x * 5 + y * 29) % 180 + 40,
                    (x * y) % 230 + 10, (x * 13 + y * 7) % 256};
    };
    const auto pixels = [](AdjustDocument& d) {
        std::vector<Rgba> all;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                all.push_back(d.At(x, y));
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds an equal, untouched document for each run, since every run changes its pixels.
        const auto make = [&] {
            auto d = std::make_unique<AdjustDocument>(23, 17, uneven, c.alpha);
            if (c.selectValue >= 0)
                d->Select(c.partial ? 4 : 0, c.partial ? 3 : 0, c.partial ? 15 : 23,
                          c.partial ? 12 : 17, static_cast<BYTE>(c.selectValue));
            d->layer->SetImageOffset(c.offset, c.offset);
            d->layer->StoreLockTransparency(c.locked);
            return d;
        };
        std::vector<Rgba> results[2];
        // FALSE and TRUE are 0 and 1 and serve as indexes: results[0] is the run without undo,
        // results[1] the one with it.
        for (const BOOL withUndo : {FALSE, TRUE}) {
            const auto d = make();
            levels_auto_apply(nullptr, &d->doc, nullptr, nullptr, d->image, withUndo);
            results[withUndo] = pixels(*d);
            EXPECT_TRUE(d->doc.IsUndoEnabled());
        }
        EXPECT_EQ(results[0], results[1]);

        const auto t = make();
        const std::vector<Rgba> before = pixels(*t);
        Lut lut;
        // Asked on a third, fresh document. Whatever the answer, the call may only compute; the
        // next check holds the pixels to that.
        ASSERT_EQ(levels_auto_table(&t->doc, t->image, &lut), c.inPlace);
        EXPECT_EQ(pixels(*t), before);
        if (!c.inPlace)
            continue;
        // Puts the returned table on the whole image by hand. The bytes must equal those of the
        // run without undo, which ties the table to what levels_auto_apply does.
        PixelRegion whole;
        pixel_region_attach_image(&whole, t->image, 0, 0, 23, 17, true);
        lut_apply_region_in_place(&lut, &whole);
        EXPECT_EQ(pixels(*t), results[0]);
    }
}
