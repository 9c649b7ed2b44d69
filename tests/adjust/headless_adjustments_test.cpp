// Brightness-contrast, colour balance and hue-saturation driven without a dialog, as the
// adjustment panel and the presets drive them.

#include <gtest/gtest.h>

#include <memory>

#include "adjust/brightness_contrast.h"
#include "adjust/color_balance.h"
#include "adjust/hue_saturation.h"
#include "adjust_fixtures.h"
#include "pixel/color.h"

namespace {

std::vector<std::string> StepNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const auto& step : doc.GetUndoArray())
        names.push_back(step->m_strName);
    return names;
}

// Alpha is part of each Rgba, so comparing two snapshots also catches a change to transparency.
std::vector<Rgba> All(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

// One row of pixels with the given colours, alpha 40 + 20 x.
std::unique_ptr<AdjustDocument> Row(std::vector<Rgba> colours)
{
    return std::make_unique<AdjustDocument>(
        int(colours.size()), 1,
        [colours](int x, int) {
            Rgba c = colours[x];
            // Replaces the alpha given in the colour with one that differs in each column, so an
            // overwritten alpha is noticed. The last column that fits a byte is x = 10, with 40 +
            // 200 = 240, so a row can hold at most eleven colours.
            c.a = 40 + 20 * x;
            return c;
        },
        true);
}

class HeadlessAdjustments : public ::testing::Test {
protected:
    // The headless states are globals that outlive a commit, so they are ended here to give the
    // next test a fresh start. The test's document is a local and already gone by now, and ending
    // an open adjustment would still write to it: each test must commit or cancel before it
    // returns.
    void TearDown() override
    {
        brightness_contrast_end_headless();
        color_balance_end_headless();
        hue_saturation_end_headless();
    }
};

// --- Brightness and contrast ----------------------------------------------------------------

TEST_F(HeadlessAdjustments, BrightnessContrastExtremes)
{
    struct Case {
        const char* name;
        int brightness, contrast, expected; // -1: unchanged
    };
    // The brightness extremes push every channel to 0 or 255. Contrast -127 flattens every level
    // to 128, whatever the brightness, which is why that case also sets 90.
    const Case cases[] = {
        {"nothing", 0, 0, -1},
        {"brightness -255", -255, 0, 0},
        {"brightness 255", 255, 0, 255},
        {"contrast -127", 90, -127, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustDocument d(6, 3, ramp_pixel, true);
        const auto before = All(d);
        brightness_contrast_begin(nullptr, &d.doc, nullptr, TRUE);
        // Preview goes off before the values are set, so the commit has to do the whole
        // computation and cannot lean on pixels that a preview has already changed.
        brightness_contrast_set_preview(g_brightnessContrastHeadless, 0);
        brightness_contrast_set_brightness(c.brightness, g_brightnessContrastHeadless);
        brightness_contrast_set_contrast(c.contrast, g_brightnessContrastHeadless);
        EXPECT_EQ(All(d), before); // preview off: nothing until the commit
        brightness_contrast_commit(g_brightnessContrastHeadless, FALSE);
        const auto after = All(d);
        for (std::size_t i = 0; i < after.size(); ++i) {
            Rgba want = before[i];
            if (c.expected >= 0)
                want = {c.expected, c.expected, c.expected, before[i].a};
            ASSERT_EQ(after[i], want) << i;
        }
        // The case with both values at 0 records a step too: a commit is not skipped because it
        // changes nothing.
        EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Brightness/Contrast"});
        // The state can still be read after the commit and keeps its preview setting.
        EXPECT_EQ(g_brightnessContrastHeadless->preview, 0);
    }
}

TEST_F(HeadlessAdjustments, BrightnessContrastWithoutUndoRecordsNothing)
{
    AdjustDocument d(4, 2, ramp_pixel, false);
    // The final FALSE begins the adjustment without undo, so the commit leaves no step. Recording
    // must still be on afterwards, or later edits to the document would be lost to undo.
    brightness_contrast_begin(nullptr, &d.doc, nullptr, FALSE);
    brightness_contrast_set_brightness(40, g_brightnessContrastHeadless);
    brightness_contrast_commit(g_brightnessContrastHeadless, FALSE);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST_F(HeadlessAdjustments, BrightnessContrastCancelRestores)
{
    AdjustDocument d(6, 3, ramp_pixel, true);
    const auto before = All(d);
    brightness_contrast_begin(nullptr, &d.doc, nullptr, TRUE);
    brightness_contrast_set_brightness(60, g_brightnessContrastHeadless);
    brightness_contrast_set_contrast(30, g_brightnessContrastHeadless);
    // Shows that the preview did change the pixels; without this the restore below would prove
    // nothing.
    EXPECT_NE(All(d), before);
    brightness_contrast_cancel(g_brightnessContrastHeadless);
    EXPECT_EQ(All(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST_F(HeadlessAdjustments, BeginningAgainEndsTheOpenAdjustmentFirst)
{
    // The first adjustment's preview is kept as its own step, and undo records again after.
    AdjustDocument d(4, 2, ramp_pixel, false);
    brightness_contrast_begin(nullptr, &d.doc, nullptr, TRUE);
    brightness_contrast_set_brightness(50, g_brightnessContrastHeadless);
    const auto previewed = All(d);
    // There is one headless state, so beginning again first commits the open adjustment, and the
    // cancel that follows can only take back the second one. If the first were dropped instead,
    // the pixels would no longer match the preview.
    brightness_contrast_begin(nullptr, &d.doc, nullptr, TRUE);
    EXPECT_EQ(All(d), previewed);
    brightness_contrast_cancel(g_brightnessContrastHeadless);
    EXPECT_EQ(All(d), previewed);
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Brightness/Contrast"});
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

// --- Colour balance ---------------------------------------------------------------------------

enum Axis { CyanRed, MagentaGreen, YellowBlue };

// Each pixel's value on the axis's channel after the change, without preserving lightness.
void ExpectBalance(int range, Axis axis, int value, std::vector<std::pair<int, int>> levels)
{
    std::vector<Rgba> colours;
    // Only the axis's own channel is filled, so each input level goes through that channel's table
    // by itself.
    for (const auto& [in, out] : levels)
        colours.push_back(axis == CyanRed        ? Rgba{in, 0, 0, 0}
                          : axis == MagentaGreen ? Rgba{0, in, 0, 0}
                                                 : Rgba{0, 0, in, 0});
    auto holder = Row(colours);
    AdjustDocument& d = *holder;
    ColorBalanceState* state = color_balance_begin_without_dialog(nullptr, &d.doc);
    ASSERT_TRUE(state);
    color_balance_set_preview(state, 0);
    // Keeping the lightness would shift the channels again after the lookup and hide the plain
    // table values expected here.
    color_balance_set_preserve_luminosity(0, state);
    // The axis setters take no range and act on the current one, so the range has to be chosen
    // before the value is set.
    color_balance_set_range(range, state);
    (axis == CyanRed        ? color_balance_set_cyan_red
     : axis == MagentaGreen ? color_balance_set_magenta_green
                            : color_balance_set_yellow_blue)(value, state);
    color_balance_commit(state, FALSE);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Rgba p = d.At(int(i), 0);
        const int got = axis == CyanRed ? p.r : axis == MagentaGreen ? p.g : p.b;
        EXPECT_EQ(got, levels[i].second) << "level " << levels[i].first;
        EXPECT_EQ(p.a, 40 + 20 * int(i));
    }
}

TEST_F(HeadlessAdjustments, ColorBalanceTables)
{
    {
        SCOPED_TRACE("shadows cyan-red +30");
        // The shift is full in the dark levels and fades out towards the light ones: 0 and 50 both
        // gain 53, 100 gains 14 and 200 gains nothing.
        ExpectBalance(COLOR_BALANCE_SHADOWS, CyanRed, 30,
                      {{0, 53}, {50, 103}, {100, 114}, {200, 200}});
    }
    {
        SCOPED_TRACE("shadows yellow-blue -30");
        // The same shift downwards, held at 0: 53 - 53 = 0 and 54 - 53 = 1. It then fades, with 85
        // losing 27 and 100 losing 15, until 117 is left as it was.
        ExpectBalance(COLOR_BALANCE_SHADOWS, YellowBlue, -30,
                      {{0, 0}, {53, 0}, {54, 1}, {85, 58}, {100, 85}, {117, 117}, {200, 200}});
    }
    {
        SCOPED_TRACE("midtones cyan-red +100");
        // Midtones act most in the middle: 128 gains 127 and reaches 255, while 64 gains 30 and
        // 200 only 5.
        ExpectBalance(COLOR_BALANCE_MIDTONES, CyanRed, 100,
                      {{64, 94}, {128, 255}, {200, 205}, {255, 255}});
    }
}

TEST_F(HeadlessAdjustments, ColorBalancePreservesLightness)
{
    auto holder = Row({{128, 128, 128, 0}, {200, 60, 90, 0}});
    AdjustDocument& d = *holder;
    ColorBalanceState* state = color_balance_begin_without_dialog(nullptr, &d.doc);
    color_balance_set_cyan_red(60, state);
    // Read before the commit, so this is the preview; the lightness is kept there too.
    const Rgba grey = d.At(0, 0);
    EXPECT_GT(grey.r, grey.g); // reddish now
    EXPECT_EQ(color_rgb_to_lightness_int(grey.r, grey.g, grey.b), 128);
    const Rgba other = d.At(1, 0);
    // The lightness is the mean of the largest and smallest channel, here (200 + 60) / 2 = 130.
    // Going to whole channel values and back can cost one level, hence the tolerance.
    EXPECT_NEAR(color_rgb_to_lightness_int(other.r, other.g, other.b), 130, 1);
    color_balance_commit(state, FALSE);
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Color Balance"});
}

TEST_F(HeadlessAdjustments, ColorBalanceAllZeroStillRecordsAStep)
{
    AdjustDocument d(6, 3, ramp_pixel, true);
    const auto before = All(d);
    ColorBalanceState* state = color_balance_begin_without_dialog(nullptr, &d.doc);
    // Keeping the lightness is turned off so that zero shifts leave every pixel exactly alone,
    // with no rounding from a colour conversion.
    color_balance_set_preserve_luminosity(0, state);
    color_balance_commit(state, TRUE);
    EXPECT_EQ(All(d), before);
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Color Balance"});
}

TEST_F(HeadlessAdjustments, ColorBalanceCancelRestores)
{
    AdjustDocument d(6, 3, ramp_pixel, true);
    const auto before = All(d);
    ColorBalanceState* state = color_balance_begin_without_dialog(nullptr, &d.doc);
    color_balance_set_magenta_green(-70, state);
    // Changing the range in mid-adjustment leaves the midrange edit above in force, so the cancel
    // has to take back the shifts of more than one range.
    color_balance_set_range(COLOR_BALANCE_HIGHLIGHTS, state);
    color_balance_set_yellow_blue(45, state);
    EXPECT_NE(All(d), before);
    color_balance_cancel(state);
    EXPECT_EQ(All(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

// --- Hue and saturation ------------------------------------------------------------------------

Rgba FromHls(int h, int l, int s)
{
    // The conversion works in place: after the call h, l and s hold red, green and blue, which is
    // why they are returned in that order.
    color_hls_to_rgb_int(h, l, s);
    return {h, l, s, 0};
}

int HueOf(Rgba p)
{
    int r = p.r, g = p.g, b = p.b;
    // Also converts in place, leaving the hue in the first variable, on a scale of 0 to 255 rather
    // than in degrees.
    color_rgb_to_hls_int(r, g, b);
    return r;
}

int LightnessOf(Rgba p)
{
    return color_rgb_to_lightness_int(p.r, p.g, p.b);
}

// Runs one setter on the row with preview on and commits.
template <class Setter>
std::unique_ptr<AdjustDocument> HueRun(std::vector<Rgba> colours, int channel, Setter setter,
                                       int value)
{
    auto holder = Row(std::move(colours));
    AdjustDocument& d = *holder;
    HueSaturationState* state = hue_saturation_begin_without_dialog(nullptr, &d.doc, nullptr, TRUE);
    // The setters act on the current channel, so it is chosen before the value. Channel 0 takes in
    // all hues, 1 the reds and 2 the yellows.
    hue_saturation_set_channel(channel, state);
    setter(value, state);
    hue_saturation_commit(state, FALSE);
    // The document is handed back to the caller, who can read its pixels for as long as the
    // pointer is held, even within a single expression.
    return holder;
}

TEST_F(HeadlessAdjustments, HueTurnsByHalfATurn)
{
    const Rgba red{255, 0, 0, 0};
    // 180 degrees on the 255 scale is 127.5, cut to 127. Turning the other way from red's 0 gives
    // -127, which wraps to 255 - 127 = 128, so the two half turns end one apart.
    EXPECT_EQ(HueOf(HueRun({red}, 0, hue_saturation_set_hue, 180)->At(0, 0)), 127);
    EXPECT_EQ(HueOf(HueRun({red}, 0, hue_saturation_set_hue, -180)->At(0, 0)), 128);
}

TEST_F(HeadlessAdjustments, SaturationMinusHundredLeavesGreyOfTheSameLightness)
{
    const std::vector<Rgba> colours{{255, 0, 0, 0}, {30, 200, 90, 0}, {12, 40, 250, 0}};
    auto holder = HueRun(colours, 0, hue_saturation_set_saturation, -100);
    AdjustDocument& d = *holder;
    for (int x = 0; x < 3; ++x) {
        const Rgba p = d.At(x, 0);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        // The grey takes the colour's lightness: {30, 200, 90} becomes (200 + 30) / 2 = 115 in all
        // three channels.
        EXPECT_EQ(p.r, LightnessOf(colours[x]));
        EXPECT_EQ(p.a, 40 + 20 * x);
    }
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Hue/Saturation"});
}

TEST_F(HeadlessAdjustments, RedLightnessReachesRedAndGreyButNotGreen)
{
    const std::vector<Rgba> colours{{255, 0, 0, 0}, {100, 100, 100, 0}, {0, 255, 0, 0}};
    auto holder = HueRun(colours, 1, hue_saturation_set_lightness, 100);
    AdjustDocument& d = *holder;
    // A value of 100 does not go to white but about halfway there: from red's lightness of about
    // 127 to 191.
    EXPECT_EQ(LightnessOf(d.At(0, 0)), 191);
    // A grey has no hue of its own and is counted with the reds, so editing the reds lightens it
    // as well.
    EXPECT_GT(LightnessOf(d.At(1, 0)), 100);
    // Green only goes through the conversions, which may move a channel by one.
    EXPECT_EQ(LightnessOf(d.At(2, 0)), LightnessOf(colours[2]));
    EXPECT_EQ(HueOf(d.At(2, 0)), HueOf(colours[2]));
}

TEST_F(HeadlessAdjustments, SectorsSplitBetweenHues42And43)
{
    const Rgba hue42 = FromHls(42, 128, 255), hue43 = FromHls(43, 128, 255);
    // Checks that both hues survive the trip to RGB and back; otherwise the pixels might not lie
    // on the two sides of the boundary.
    ASSERT_EQ(HueOf(hue42), 42);
    ASSERT_EQ(HueOf(hue43), 43);
    auto byRed = HueRun({hue42, hue43}, 1, hue_saturation_set_lightness, 60);
    auto byYellow = HueRun({hue42, hue43}, 2, hue_saturation_set_lightness, 60);
    EXPECT_GT(LightnessOf(byRed->At(0, 0)), 128);
    // A sixth of the 255 scale is 42.5, so hue 42 is the last of the reds and 43 the first of the
    // yellows. Each edit must change one pixel and leave its neighbour's lightness alone.
    EXPECT_EQ(LightnessOf(byRed->At(1, 0)), LightnessOf(hue43));
    EXPECT_EQ(LightnessOf(byYellow->At(0, 0)), LightnessOf(hue42));
    EXPECT_GT(LightnessOf(byYellow->At(1, 0)), 128);
}

TEST_F(HeadlessAdjustments, HueSaturationCancelRestores)
{
    AdjustDocument d(6, 3, ramp_pixel, true);
    const auto before = All(d);
    HueSaturationState* state = hue_saturation_begin_without_dialog(nullptr, &d.doc, nullptr, TRUE);
    hue_saturation_set_hue(75, state);
    hue_saturation_set_saturation(40, state);
    EXPECT_NE(All(d), before);
    hue_saturation_cancel(state);
    EXPECT_EQ(All(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_F(HeadlessAdjustments, ColourAdjustmentsRefuseImagesWithoutColour)
{
    // A mask image has one byte per pixel: reading three would run past its rows.
    AdjustDocument d(4, 4, ramp_pixel, false);
    d.layer->AttachMask(d.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    // Makes sure that the new mask, and not the colour layer, is now the active image; otherwise
    // the refusals below would not be put to the test.
    ASSERT_EQ(d.doc.GetActiveImage()->GetBytesPerPixel(), 1);
    EXPECT_EQ(color_balance_begin_without_dialog(nullptr, &d.doc), nullptr);
    EXPECT_EQ(hue_saturation_begin_without_dialog(nullptr, &d.doc, nullptr, TRUE), nullptr);
    // A refused begin must not leave undo recording switched off, since no commit or cancel will
    // follow to turn it on again.
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

} // namespace
