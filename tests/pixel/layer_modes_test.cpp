/*
 * Checks the layer modes through the region combiner, through single row functions and through the
 * products they are built on. A table holds the bytes each mode must give for one fixed pair of
 * pixels at several opacities, alpha layouts and write flags. The value mode is then compared with
 * the integer HSV conversions over far larger sets of colours, and the dissolve pattern is checked
 * against fixed draws and for its tie to absolute coordinates. Pixels are stored blue, green, red
 * throughout, so red is at index 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pixel/color.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_funcs.h"
#include "pixel/pixel_products.h"
#include "pixel/pixel_region_combine.h"
#include "pixel_fixtures.h"
#include "vector_levels.h"

namespace {

// One backdrop pixel and one layer pixel, stored blue, green, red.
constexpr BYTE kBackdrop[3] = {60, 130, 200};
// The layer is brighter than the backdrop in blue and darker in green and red, so modes that pick
// a side show it: darken gives 60, 90, 20 and lighten 240, 130, 200.
constexpr BYTE kLayer[3] = {240, 90, 20};
constexpr BYTE kBackdropAlpha = 200;
constexpr BYTE kLayerAlpha = 150;

// Composites the layer pixel onto the backdrop pixel in place and returns blue, green, red
// and alpha (255 when the backdrop has no plane).
std::vector<int> composite_pair(int mode, int type, int opacity, const int* affect,
                                int backdropAlpha = kBackdropAlpha)
{
    // The first word of a type's name speaks of the backdrop and the second of the layer. A plane
    // is made only where the type expects one; otherwise the fourth value of the fill goes unused.
    bool src1Alpha = type == COMBINE_ALPHA_OPAQUE || type == COMBINE_ALPHA_ALPHA;
    bool src2Alpha = type == COMBINE_OPAQUE_ALPHA || type == COMBINE_ALPHA_ALPHA;
    TempBufferPtr backdrop = make_filled_buffer(
        1, 1, 3, src1Alpha, {kBackdrop[0], kBackdrop[1], kBackdrop[2], BYTE(backdropAlpha)});
    TempBufferPtr layer =
        make_filled_buffer(1, 1, 3, src2Alpha, {kLayer[0], kLayer[1], kLayer[2], kLayerAlpha});
    PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
    // The backdrop region is both the first source and the destination, so the result is read from
    // the backdrop's buffer. Both buffers are made anew on each call, and no row of the table sees
    // another's result.
    pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, opacity, mode, affect, type);
    return buffer_pixel(backdrop.get(), 0, 0);
}

// Gives an expected colour the four-value shape that buffer_pixel returns, so the two vectors can
// be compared whole.
std::vector<int> with_alpha(const int (&colour)[3], int alpha)
{
    return {colour[0], colour[1], colour[2], alpha};
}

// One mode's expected bytes for five ways of compositing the same two pixels. With both alphas,
// Normal at opacity 128 has layer alpha mul255(150, 128) = 75 and total 200 + mul255(55, 75) =
// 216, so blue is 60 + 180 * 75 / 216 = 122.5, truncated to 122. Multiply uses the same kind of
// ratio but leaves the backdrop's alpha at 200. Adding a mode needs a row here, since the row
// count is asserted against kLayerModeCount.
struct ModeRow {
    const char* name;
    int mode;
    int opaque[3];        // type 8, opacity 255, every byte affected
    int opaquePartial[3]; // type 8, opacity 100, green kept
    int both[4];          // type 11, backdrop alpha 200, layer alpha 150, opacity 255
    int bothPartial[4];   // type 11, opacity 128, alpha kept
    int clearBackdrop[4]; // type 10, backdrop alpha 0, opacity 77
};

// Worked out from the mode formulas and the combiner rules, e.g. multiply blue
// mul255(60, 240) = 56; type 11 normal alpha 200 + mul255(55, 150) = 232 with colour by the
// single-precision ratio 150 / 232.
// clang-format off
const ModeRow kModeRows[] = {
    {"Normal", 0, {240, 90, 20}, {131, 130, 129}, {176, 104, 83, 232}, {122, 116, 137, 200}, {240, 90, 20, 77}},
    {"Dissolve", 1, {240, 90, 20}, {131, 130, 129}, {176, 104, 83, 232}, {122, 116, 137, 200}, {240, 90, 20, 77}},
    {"Behind", 2, {60, 130, 200}, {60, 130, 200}, {84, 124, 175, 232}, {73, 127, 186, 200}, {240, 90, 20, 77}},
    {"Multiply", 3, {56, 46, 16}, {58, 130, 128}, {57, 75, 81, 200}, {58, 100, 136, 200}, {56, 46, 16, 77}},
    {"Screen", 4, {244, 174, 204}, {132, 130, 202}, {178, 158, 202, 200}, {123, 145, 201, 200}, {244, 174, 204, 77}},
    {"Overlay", 5, {100, 111, 164}, {76, 130, 186}, {85, 117, 176, 200}, {73, 123, 187, 200}, {100, 111, 164, 77}},
    {"Difference", 6, {180, 40, 180}, {107, 130, 192}, {137, 71, 187, 200}, {101, 98, 193, 200}, {180, 40, 180, 77}},
    {"Addition", 7, {255, 220, 220}, {136, 130, 208}, {186, 188, 212, 200}, {127, 161, 206, 200}, {255, 220, 220, 77}},
    {"Subtract", 8, {0, 40, 180}, {36, 130, 192}, {21, 71, 187, 200}, {39, 98, 193, 200}, {0, 40, 180, 77}},
    {"DarkenOnly", 9, {60, 90, 20}, {60, 130, 129}, {60, 104, 83, 200}, {60, 116, 137, 200}, {60, 90, 20, 77}},
    {"LightenOnly", 10, {240, 130, 200}, {131, 130, 200}, {176, 130, 200, 200}, {122, 130, 200, 200}, {240, 130, 200, 77}},
    {"Hue", 11, {200, 106, 60}, {115, 130, 145}, {150, 114, 109, 200}, {108, 121, 151, 200}, {200, 106, 60, 77}},
    {"Saturation", 12, {17, 107, 200}, {43, 130, 200}, {32, 115, 200, 200}, {45, 122, 200, 200}, {17, 107, 200, 77}},
    {"Color", 13, {240, 93, 20}, {131, 130, 129}, {176, 106, 83, 200}, {122, 117, 137, 200}, {240, 93, 20, 77}},
    {"Value", 14, {72, 155, 240}, {65, 130, 216}, {67, 146, 225, 200}, {64, 138, 213, 200}, {72, 155, 240, 77}},
    {"Divide", 15, {63, 255, 255}, {61, 130, 222}, {61, 210, 235, 200}, {61, 173, 219, 200}, {63, 255, 255, 77}},
    {"Dodge", 16, {255, 200, 216}, {136, 130, 206}, {186, 175, 210, 200}, {127, 154, 205, 200}, {255, 200, 216, 77}},
    {"Burn", 17, {48, 0, 0}, {55, 130, 122}, {52, 45, 70, 200}, {55, 84, 130, 200}, {48, 0, 0, 77}},
    {"HardLight", 18, {232, 91, 31}, {127, 130, 134}, {171, 104, 90, 200}, {119, 116, 141, 200}, {232, 91, 31, 77}},
    {"SoftLight", 19, {100, 112, 163}, {76, 130, 185}, {85, 118, 176, 200}, {73, 123, 187, 200}, {100, 112, 163, 77}},
    {"GrainExtract", 20, {0, 168, 255}, {36, 130, 222}, {21, 154, 235, 200}, {39, 143, 219, 200}, {0, 168, 255, 77}},
    {"GrainMerge", 21, {172, 92, 92}, {104, 130, 158}, {132, 105, 130, 200}, {98, 116, 162, 200}, {172, 92, 92, 77}},
    {"ColorErase", 22, {240, 90, 20}, {131, 130, 129}, {31, 136, 229, 172}, {47, 133, 213, 186}, {240, 90, 20, 77}},
    {"Erase", 23, {240, 90, 20}, {131, 130, 129}, {60, 130, 200, 82}, {60, 130, 200, 141}, {240, 90, 20, 77}},
    {"Replace", 24, {240, 90, 20}, {240, 130, 20}, {240, 90, 20, 150}, {240, 90, 20, 200}, {240, 90, 20, 0}},
    {"AntiErase", 25, {240, 90, 20}, {131, 130, 129}, {60, 130, 200, 232}, {60, 130, 200, 216}, {240, 90, 20, 77}},
};
// clang-format on
static_assert(std::size(kModeRows) == kLayerModeCount);

} // namespace

TEST(LayerModes, EveryModeAtSeveralOpacitiesAndWriteFlags)
{
    const int all[] = {1, 1, 1, 1};
    // The flags follow the stored bytes, with alpha at index 3 for a 3-byte pixel. At opacity 100
    // Normal gives blue 60 + 180 * 100 / 255 = 131, while green stays at the backdrop's 130.
    const int greenKept[] = {1, 0, 1, 1};
    const int alphaKept[] = {1, 1, 1, 0};
    for (const ModeRow& row : kModeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(composite_pair(row.mode, COMBINE_OPAQUE_OPAQUE, 255, all),
                  with_alpha(row.opaque, 255));
        EXPECT_EQ(composite_pair(row.mode, COMBINE_OPAQUE_OPAQUE, 100, greenKept),
                  with_alpha(row.opaquePartial, 255));
        EXPECT_EQ(composite_pair(row.mode, COMBINE_ALPHA_ALPHA, 255, all),
                  std::vector<int>(row.both, row.both + 4));
        // The alpha flag is off here, and Normal keeps 200. The erasing modes still change it:
        // Erase leaves 200 - mul255(200, 75) = 141.
        EXPECT_EQ(composite_pair(row.mode, COMBINE_ALPHA_ALPHA, 128, alphaKept),
                  std::vector<int>(row.bothPartial, row.bothPartial + 4));
        // Under a fully clear backdrop the mode still works on the hidden colour bytes, so
        // Multiply gives 56, 46, 16. The alpha becomes the opacity, 77, except for Replace, whose
        // row expects 0.
        EXPECT_EQ(composite_pair(row.mode, COMBINE_ALPHA_OPAQUE, 77, all, 0),
                  std::vector<int>(row.clearBackdrop, row.clearBackdrop + 4));
    }
}

TEST(LayerModes, AffectsAlphaFlags)
{
    for (int mode = 0; mode < kLayerModeCount; ++mode) {
        bool expected = mode <= LAYER_MODE_BEHIND || mode >= LAYER_MODE_COLOR_ERASE;
        EXPECT_EQ(layer_mode_affects_alpha(mode), expected) << mode;
    }
    EXPECT_FALSE(layer_mode_affects_alpha(26));
    // A mode outside the table has no row function, so a caller must check for null before calling
    // through the pointer.
    EXPECT_EQ(layer_mode_row_function(-1), nullptr);
}

TEST(LayerModes, ProductsUseTheEnginesRounding)
{
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(mul255(255, a), a);
        for (int b = 0; b < 256; b += 5)
            ASSERT_EQ(mul255(a, b), static_cast<int>(std::lround(a * b / 255.0)));
        for (int s1 = 0; s1 < 256; s1 += 15)
            ASSERT_EQ(blend255(s1, a, 255), a) << "also for s2 < s1";
    }
    // Not plain rounding: 5 * 129 * 252 / 65025 = 2.4997.
    EXPECT_EQ(mul255x3(5, 129, 252), 3);
    EXPECT_EQ(mul255x3(255, 255, 255), 255);
}

// These are the layer values at which the divisors become largest or smallest. Divide by 255 works
// out as a * 256 / 256 = a. Dodge by 255 divides by 1, so anything above 0 reaches 255. Burn by 0
// also divides by 1, so everything below 255 drops to 0.
TEST(LayerModes, DivideDodgeAndBurnAtTheEnds)
{
    // 1-byte rows, opacity 255: the destination is the mode result itself.
    std::vector<BYTE> backdrop(256), full(256, 255), empty(256, 0);
    for (int a = 0; a < 256; ++a)
        backdrop[a] = static_cast<BYTE>(a);
    // The output starts as a copy of the backdrop and is combined in place, which leaves the
    // shared backdrop intact for the next mode. The layer is taken by value because the region is
    // attached to its writable data.
    auto run = [&](int mode, std::vector<BYTE> layer) {
        std::vector<BYTE> out = backdrop;
        PixelRegion src1, src2;
        pixel_region_attach_data(&src1, out.data(), 0, 0, 256, 1, 1, true, 256, 1);
        pixel_region_attach_data(&src2, layer.data(), 0, 0, 256, 1, 1, false, 256, 1);
        pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 255, mode, kAffectAll,
                             COMBINE_OPAQUE_OPAQUE);
        return out;
    };
    std::vector<BYTE> divided = run(LAYER_MODE_DIVIDE, full);
    std::vector<BYTE> dodged = run(LAYER_MODE_DODGE, full);
    std::vector<BYTE> burnt = run(LAYER_MODE_BURN, empty);
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(divided[a], a);
        EXPECT_EQ(dodged[a], std::min(256 * a, 255));
        EXPECT_EQ(burnt[a], a == 255 ? 255 : 0);
    }
}

TEST(LayerModes, ColourModesOnGreyPixelsActAsNormal)
{
    // One-byte pixels have no hue or saturation to exchange, so these modes must fall back to the
    // layer's value, here 180 over 30 with both alphas at 255.
    for (int mode : {LAYER_MODE_HUE, LAYER_MODE_SATURATION, LAYER_MODE_COLOR, LAYER_MODE_VALUE}) {
        SCOPED_TRACE(mode);
        TempBufferPtr backdrop = make_filled_buffer(2, 1, 1, true, {30, 255});
        TempBufferPtr layer = make_filled_buffer(2, 1, 1, true, {180, 255});
        PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
        pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 255, mode, kAffectAll,
                             COMBINE_ALPHA_ALPHA);
        EXPECT_EQ(buffer_pixel(backdrop.get(), 1, 0), (std::vector<int>{180, 255}));
    }
}

// The tests of this suite run once for each level instantiated at the end of the file. The row
// function is looked up inside the test body, so each run fetches its own.
class ValueRowForms : public VectorLevelTest {};

TEST_P(ValueRowForms, ValueRowKeepsTheBackdropsHueAndSaturationThroughTheIntegerConversions)
{
    // Every backdrop colour on a grid of steps of 3 plus the bytes either side of the ends,
    // against layer values from 0 to 255: the row gives what converting the backdrop to hue,
    // saturation and value, taking the layer's value and converting back gives, in the
    // vector form at each level that has one.
    const LayerModeRowFn row = layer_mode_row_function(LAYER_MODE_VALUE);
    ASSERT_NE(row, nullptr);
    // The steps of 3 give 86 values, from 0 to 255 inclusive, and the four listed here are not
    // among them. That makes 90 levels and 90 * 90 * 90 = 729000 backdrop colours.
    std::vector<int> levels{1, 2, 253, 254};
    for (int v = 0; v <= 255; v += 3)
        levels.push_back(v);
    std::vector<BYTE> backdrop, layer;
    for (int r : levels)
        for (int g : levels)
            for (int b : levels) {
                backdrop.insert(backdrop.end(), {BYTE(b), BYTE(g), BYTE(r)});
                const int value = (r * 7 + g * 3 + b) % 256;
                // Green is the largest of the three, so the layer's HSV value is exactly the
                // number chosen above. The unequal bytes catch a row that reads a fixed wrong
                // channel instead of the maximum.
                layer.insert(layer.end(), {BYTE(value / 3), BYTE(value), BYTE(value / 2)});
            }
    // One pixel short of the lists: the row leaves the pixel past its end alone.
    const int pixels = int(backdrop.size() / 3) - 1;
    // Zeroed so that a write past the end shows. The last backdrop is white and its layer value is
    // 2805 % 256 = 245, so an extra pixel would leave 245 in the last three bytes. The count of
    // 728999 is odd, which also leaves a remainder after groups of any even size.
    std::vector<BYTE> out(backdrop.size());
    row(backdrop.data(), layer.data(), out.data(), pixels, 3);
    int wrong = 0;
    for (int i = 0; i < pixels; ++i) {
        // The conversions work in place: h, s and v start as red, green and blue, and after the
        // way back they hold red, green and blue again. That is why red is compared with h below.
        int h = backdrop[3 * i + 2], s = backdrop[3 * i + 1], v = backdrop[3 * i];
        color_rgb_to_hsv_int(h, s, v);
        int lh = layer[3 * i + 2], ls = layer[3 * i + 1], lv = layer[3 * i];
        color_rgb_to_hsv_int(lh, ls, lv);
        v = lv;
        color_hsv_to_rgb_int(h, s, v);
        // Mismatches are counted instead of asserted one by one, so a broken form gives a single
        // failure and not one for every pixel.
        wrong += out[3 * i + 2] != h || out[3 * i + 1] != s || out[3 * i] != v;
    }
    EXPECT_EQ(wrong, 0) << "of " << pixels;
    EXPECT_EQ(std::vector<BYTE>(out.end() - 3, out.end()), std::vector<BYTE>(3, 0));
}

TEST(LayerModes, ValueRowGivesTheConversionsBytesForEveryBackdropAndValue)
{
    // Every backdrop colour, each with a layer value of its own; then, for one backdrop of
    // every hue and saturation the conversion gives, every layer value. What converting back
    // gives depends on nothing else, so this is every input the row can take.
    const LayerModeRowFn row = layer_mode_row_function(LAYER_MODE_VALUE);
    ASSERT_NE(row, nullptr);
    // Takes the layer's value directly, which is right only while that value is the largest byte
    // of the layer pixel. The result is turned back into stored order: v holds blue, s green and h
    // red.
    const auto converted = [](int b, int g, int r, int value) {
        int h = r, s = g, v = b;
        color_rgb_to_hsv_int(h, s, v);
        v = value;
        color_hsv_to_rgb_int(h, s, v);
        return std::array<int, 3>{v, s, h};
    };
    constexpr int kRow = 4096;
    std::vector<BYTE> backdrop(3 * kRow), layer(3 * kRow), out(3 * kRow);
    // Indexed by hue * 256 + saturation, both of which must stay within 0 to 255. Each entry keeps
    // the last colour found for its pair, and -1 marks pairs that no colour produces.
    std::vector<int> representative(256 * 256, -1);
    int wrong = 0;
    // Walks all 16777216 colours in 4096 rows of 4096 pixels. The number itself is the colour,
    // with blue in the low byte.
    for (int first = 0; first < (1 << 24); first += kRow) {
        for (int i = 0; i < kRow; ++i) {
            const int colour = first + i;
            const BYTE b = BYTE(colour), g = BYTE(colour >> 8), r = BYTE(colour >> 16);
            backdrop[3 * i] = b;
            backdrop[3 * i + 1] = g;
            backdrop[3 * i + 2] = r;
            const BYTE value = BYTE(colour * 37 + (colour >> 11));
            layer[3 * i] = BYTE(value / 2);
            layer[3 * i + 1] = value;
            layer[3 * i + 2] = BYTE(value / 3);
            int h = r, s = g, v = b;
            color_rgb_to_hsv_int(h, s, v);
            representative[h * 256 + s] = colour;
        }
        row(backdrop.data(), layer.data(), out.data(), kRow, 3);
        for (int i = 0; i < kRow; ++i) {
            const auto expected = converted(backdrop[3 * i], backdrop[3 * i + 1],
                                            backdrop[3 * i + 2], layer[3 * i + 1]);
            wrong += out[3 * i] != expected[0] || out[3 * i + 1] != expected[1] ||
                     out[3 * i + 2] != expected[2];
        }
    }
    int pairs = 0;
    for (const int colour : representative) {
        if (colour < 0)
            continue;
        ++pairs;
        for (int value = 0; value < 256; ++value) {
            // The temporary array lives until the end of this full statement, so its data pointer
            // is still valid while copy_n reads it.
            std::copy_n(
                std::array<BYTE, 3>{BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16)}.data(), 3,
                &backdrop[3 * value]);
            std::fill_n(&layer[3 * value], 3, BYTE(value));
        }
        // Only the first 256 pixels of the longer rows are used here, one for each layer value.
        row(backdrop.data(), layer.data(), out.data(), 256, 3);
        for (int value = 0; value < 256; ++value) {
            const auto expected =
                converted(BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16), value);
            wrong += out[3 * value] != expected[0] || out[3 * value + 1] != expected[1] ||
                     out[3 * value + 2] != expected[2];
        }
    }
    EXPECT_EQ(wrong, 0);
    // Guards the second pass: had few pairs been collected, it would succeed without having tested
    // much.
    EXPECT_GT(pairs, 30000);
}

TEST(Dissolve, SeedsFollowTheRunTimeGenerator)
{
    // Generator seeded with 314159265, 4096 draws, then shuffled with further draws.
    const int* seeds = pixel_dissolve_seeds();
    EXPECT_EQ(seeds[0], 10124);
    EXPECT_EQ(seeds[1], 13215);
    EXPECT_EQ(seeds[2], 6645);
    EXPECT_EQ(seeds[3], 20104);
}

TEST(Dissolve, AlphaRowIsTiedToAbsoluteCoordinates)
{
    BYTE row[12];
    // A null source stands for an opaque layer. Opacity 128 decides how many pixels survive, but
    // the survivors are written as 255, not 128.
    dissolve_alpha_row(nullptr, row, 5, 3, 128, 12);
    EXPECT_EQ(std::vector<BYTE>(row, row + 12),
              (std::vector<BYTE>{255, 255, 0, 0, 255, 0, 0, 255, 0, 255, 255, 255}));

    // The same pixels drawn from the middle of the row.
    BYTE tail[5];
    // Starting at x = 12 must give what the row from x = 5 has at index 7. Otherwise an area drawn
    // in pieces would show a different pattern from the same area drawn at once.
    dissolve_alpha_row(nullptr, tail, 12, 3, 128, 5);
    EXPECT_EQ(std::vector<BYTE>(tail, tail + 5), std::vector<BYTE>(row + 7, row + 12));

    const BYTE source[8] = {200, 200, 200, 200, 200, 200, 200, 200};
    BYTE first[8], wrapped[8], other[8];
    dissolve_alpha_row(source, first, 0, 1, 255, 8);
    // The seeds repeat every 4096 rows, so rows 1 and 4097 match while row 2 differs. Surviving
    // pixels keep their source alpha of 200.
    dissolve_alpha_row(source, wrapped, 0, 4097, 255, 8);
    dissolve_alpha_row(source, other, 0, 2, 255, 8);
    EXPECT_EQ(std::vector<BYTE>(first, first + 8),
              (std::vector<BYTE>{200, 200, 200, 200, 200, 200, 0, 0}));
    EXPECT_EQ(std::vector<BYTE>(wrapped, wrapped + 8), std::vector<BYTE>(first, first + 8));
    EXPECT_NE(std::vector<BYTE>(other, other + 8), std::vector<BYTE>(first, first + 8));
}

// The mode table looks only at pixel (0, 0), which survives and so matches Normal. Across 64
// pixels both outcomes must occur: white over black gives 255 * 100 / 255 = 100 where the layer
// stays, and 0 where it is dropped.
TEST(Dissolve, OpaqueLayerPixelsAreEitherGoneOrAtOpacity)
{
    const int w = 64;
    TempBufferPtr backdrop = make_filled_buffer(w, 2, 3, false, {0, 0, 0});
    TempBufferPtr layer = make_filled_buffer(w, 2, 3, false, {255, 255, 255});
    PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
    pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 100, LAYER_MODE_DISSOLVE,
                         kAffectAll, COMBINE_OPAQUE_OPAQUE);
    int gone = 0, shown = 0;
    for (int x = 0; x < w; ++x) {
        int v = buffer_pixel(backdrop.get(), x, 0)[0];
        EXPECT_TRUE(v == 0 || v == 100) << x;
        (v == 0 ? gone : shown)++;
    }
    EXPECT_GT(gone, 0);
    EXPECT_GT(shown, 0);
}

VELMORA_VECTOR_LEVELS(ValueRowForms);
