/*
 * Checks gradient filling at three depths: the plain functions that turn a position into a ramp
 * factor, the renderer that writes a region without a document, and the whole fill on a layer with
 * undo, opacity and selection. Expected values come from hand-worked numbers or from rendering
 * pixel by pixel with blend_render_pixel. The code under test reads global colours, the current
 * gradient and the worker count, and it leaves a global shapeburst map behind. The fixtures and
 * tests therefore set these before a fill and put them back or free them afterwards.
 */
#include "tools/blend_fill.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "platform/parallel_for.h"
#include "tests/settings_test_support.h"
#include "tests/tools/white_layer_test.h"
#include "tools/gradients.h"

namespace {

// A unit vector along x: the distance of a point along the line is then simply its x offset from
// the start.
const double kAxisX[2] = {1, 0};

// The factors are computed while the table is built and the loop just compares them. Offset is the
// percentage of the line that keeps the start colour: at 7.5 of 10 with offset 50 the result is
// (0.75 - 0.5) / 0.5 = 0.5. With offset 100 nothing is left to blend, so the factor jumps from 0
// to 1 at the end point.
TEST(BlendShapes, FactorsAtTheirEdges)
{
    const struct {
        const char* what;
        double factor, expected;
    } cases[] = {
        {"linear, offset 100, before the end", blend_calc_linear_factor(10, kAxisX, 100, 9.9, 0),
         0},
        {"linear, offset 100, at the end", blend_calc_linear_factor(10, kAxisX, 100, 10, 0), 1},
        {"linear, offset 50, three quarters", blend_calc_linear_factor(10, kAxisX, 50, 7.5, 0),
         0.5},
        {"linear, zero distance", blend_calc_linear_factor(0, kAxisX, 0, 5, 5), 0},
        {"bi-linear, offset 100, at the end", blend_calc_bilinear_factor(10, kAxisX, 100, 10, 0),
         1},
        {"bi-linear, offset 100, as far behind",
         blend_calc_bilinear_factor(10, kAxisX, 100, -10, 0), 0},
        {"bi-linear, behind the start", blend_calc_bilinear_factor(10, kAxisX, 0, -5, 0), 0.5},
        {"radial", blend_calc_radial_factor(10, 0, 3, 4), 0.5},
        {"radial, zero distance", blend_calc_radial_factor(0, 0, 3, 4), 0},
        {"square", blend_calc_square_factor(10, 0, -2, 5), 0.5},
        {"conical symmetric at the start", blend_calc_conical_sym_factor(10, kAxisX, 0, 0, 0),
         0.5},
        {"conical symmetric, opposite", blend_calc_conical_sym_factor(10, kAxisX, 0, -3, 0), 1},
        {"conical symmetric, square", blend_calc_conical_sym_factor(10, kAxisX, 10, 0, 3), 0.25},
        {"conical asymmetric at the start",
         blend_calc_conical_asym_factor(10, kAxisX, 0, 0, 0), 0.5},
        {"conical asymmetric, a quarter", blend_calc_conical_asym_factor(10, kAxisX, 0, 0, -3),
         0.25},
        {"spiral at the start", blend_calc_spiral_factor(10, kAxisX, 0, 0, 0, true), 0.5},
        {"shapeburst angular", blend_calc_shapeburst_angular_factor(0.25), 0.75},
        {"shapeburst spherical", blend_calc_shapeburst_spherical_factor(1), 0},
        {"shapeburst dimpled", blend_calc_shapeburst_dimpled_factor(0), 1},
        {"repeat none", blend_repeat_none(1.5), 1},
        {"sawtooth", blend_repeat_sawtooth(1.25), 0.25},
        {"sawtooth below 0", blend_repeat_sawtooth(-0.25), 0.75},
        {"triangular, odd", blend_repeat_triangular(1.25), 0.75},
        {"triangular, even", blend_repeat_triangular(-2.25), 0.25},
    };
    // The repeat rows follow from the whole and fractional parts. Sawtooth keeps the distance
    // above the next lower whole number, so -0.25 gives 0.75. Triangular mirrors odd periods: 1.25
    // gives 1 - 0.25 = 0.75, while -2.25 lies in an even one and gives 0.25.
    for (const auto& c : cases)
        EXPECT_NEAR(c.factor, c.expected, 1e-9) << c.what;
}

// Offsets 0.25 and 3.25 differ by three whole turns, which the wrap to one turn must remove in
// both directions of rotation. The points lie in all four quadrants around the start.
TEST(BlendShapes, SpiralsIgnoreWholeOffsets)
{
    for (double x : {-7.0, 2.0, 13.0})
        for (double y : {-4.0, 1.0, 9.0})
            for (bool clockwise : {true, false}) {
                const double base = blend_calc_spiral_factor(10, kAxisX, 0.25, x, y, clockwise);
                EXPECT_NEAR(blend_calc_spiral_factor(10, kAxisX, 3.25, x, y, clockwise), base,
                            1e-9);
            }
}

// Renders into a packed buffer of width x height (colour bytes, then alpha).
class BlendRegion : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        // Red, green and blue all differ between the two colours, so swapped channels or swapped
        // ends show up in the expected bytes.
        g_foregroundColor = RGB(200, 100, 0);
        g_backgroundColor = RGB(0, 50, 250);
    }
    void TearDown() override
    {
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
        // Runs for tests that loaded no gradients too. The index goes back to 0 so that it does
        // not point into a list that is gone.
        gradients_free_all();
        current_gradient_index = 0;
        FreshProfileTest::TearDown();
    }

    // A 11 x 1 linear ramp from x = 0 to x = 10; BGRA of each pixel.
    std::vector<std::vector<int>> Ramp(int mode, int reverse, int bytes = 3)
    {
        // `bytes` counts the colour bytes of a pixel, 3 for colour or 1 for grey; one more channel
        // is asked for to hold the alpha.
        TempBufferPtr buffer =
            make_temp_buffer_ptr(temp_buffer_new(11, 1, bytes + 1, 0, 0, nullptr, false));
        PixelRegion pr;
        pixel_region_attach_temp_buffer(&pr, buffer.get(), 0, 0, 11, 1);
        // The null image and document limit the call to rendering, without layer or selection. The
        // check is an EXPECT because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(blend_fill_region(nullptr, nullptr, &pr, 11, 1, mode, BLEND_SHAPE_LINEAR, 0,
                                      BLEND_REPEAT_NONE, reverse, 0, 3, 0.2, 0, 0, 10, 0,
                                      nullptr));
        std::vector<std::vector<int>> pixels;
        for (int x = 0; x < 11; ++x) {
            // Colour bytes are packed pixel after pixel in `data`, while alpha lies in a plane of
            // its own with one byte per pixel. The two are joined here to make one vector to
            // compare.
            std::vector<int> p(buffer->data + x * bytes, buffer->data + (x + 1) * bytes);
            p.push_back(buffer->alpha[x]);
            pixels.push_back(p);
        }
        return pixels;
    }

    COLORREF m_fg = 0, m_bg = 0;
};

// Pixel 5 of the ramp has factor 0.5: blue runs from 0 to 250 and gives 125, green from 100 to 50
// gives 75, red from 200 to 0 gives 100. A half of 255 is 127.5 and is cut to 127, not rounded up.
// The custom row relies on this test loading no gradients, which makes the renderer fall back to
// the RGB ramp.
TEST_F(BlendRegion, EndColoursByModeAndReverse)
{
    using P = std::vector<int>;
    const struct {
        const char* what;
        int mode, reverse;
        P first, middle, last; // blue, green, red, alpha
    } cases[] = {
        {"RGB", BLEND_FG_BG_RGB, 0, {0, 100, 200, 255}, {125, 75, 100, 255}, {250, 50, 0, 255}},
        {"RGB reversed", BLEND_FG_BG_RGB, 1, {250, 50, 0, 255}, {125, 75, 100, 255},
         {0, 100, 200, 255}},
        {"to transparent", BLEND_FG_TRANSPARENT, 0, {0, 100, 200, 255}, {0, 100, 200, 127},
         {0, 100, 200, 0}},
        {"to transparent reversed", BLEND_FG_TRANSPARENT, 1, {0, 100, 200, 0},
         {0, 100, 200, 127}, {0, 100, 200, 255}},
        {"black to white", BLEND_BLACK_WHITE, 0, {0, 0, 0, 255}, {127, 127, 127, 255},
         {255, 255, 255, 255}},
        {"black to white reversed", BLEND_BLACK_WHITE, 1, {255, 255, 255, 255},
         {127, 127, 127, 255}, {0, 0, 0, 255}},
        {"custom without a gradient paints RGB", BLEND_CUSTOM, 0, {0, 100, 200, 255},
         {125, 75, 100, 255}, {250, 50, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pixels = Ramp(c.mode, c.reverse);
        EXPECT_EQ(pixels[0], c.first);
        EXPECT_EQ(pixels[5], c.middle);
        EXPECT_EQ(pixels[10], c.last);
    }
}

TEST_F(BlendRegion, HsvAndCustomGradients)
{
    // Orange (hue 1/12) to blue (hue 0.6) in HSV passes through green, not through magenta.
    const auto hsv = Ramp(BLEND_FG_BG_HSV, 0);
    EXPECT_EQ(hsv[0], (std::vector<int>{0, 100, 200, 255}));
    // Index 0 is blue, 1 green and 2 red. The middle hue is about (0.083 + 0.6) / 2 = 0.34, close
    // to pure green at 1/3.
    EXPECT_GT(hsv[5][1], hsv[5][0]);
    EXPECT_GT(hsv[5][1], hsv[5][2]);

    // "Spectrum" runs red, magenta, blue ... red whatever the reverse switch says.
    gradients_load_all();
    // Must follow the loading of the gradients, as the index counts into that list.
    current_gradient_index = 48;
    for (int reverse : {0, 1}) {
        const auto spectrum = Ramp(BLEND_CUSTOM, reverse);
        EXPECT_EQ(spectrum[0], (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(spectrum[10], (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(spectrum[5][0], 255); // cyan: blue and green full
        EXPECT_EQ(spectrum[5][2], 0);
    }
    // A grey region takes the weighted grey and the alpha.
    const auto grey = Ramp(BLEND_FG_TRANSPARENT, 0, 1);
    // The foreground has no blue, so two weights are enough: 0.2353 + 0.2314 + 0.001 = 0.4677,
    // times 255 is 119.3, cut to 119.
    EXPECT_EQ(grey[0], (std::vector<int>{static_cast<int>((0.30 * 200 / 255 + 0.59 * 100 / 255 +
                                                            0.001) *
                                                           255),
                                         255}));
    // A grey pixel has two entries, so index 1 is the alpha, which has faded to 0 at the end of
    // the ramp.
    EXPECT_EQ(grey[10][1], 0);
}

// The render data of a fill from (sx, sy) to (ex, ey) in `mode`, built as the fill builds
// it, foreground to background without reverse.
BlendRenderData RenderData(int shape, int mode, double offset, BlendRepeatFunc repeat, double sx,
                           double sy, double ex, double ey)
{
    // The renderer calculates with channels from 0 to 1, and both ends start out opaque.
    const auto colour = [](COLORREF c) {
        return ColorRGBA{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, 1.0};
    };
    BlendRenderData rd;
    rd.offset = offset;
    rd.sx = sx;
    rd.sy = sy;
    rd.shape = shape;
    rd.blend_mode = mode;
    rd.start = colour(g_foregroundColor);
    rd.end = colour(g_backgroundColor);
    // Converts in place: from here on the r, g and b fields of both ends hold hue, saturation and
    // value.
    if (mode == BLEND_FG_BG_HSV) {
        color_rgb_to_hsv_double(rd.start.r, rd.start.g, rd.start.b);
        color_rgb_to_hsv_double(rd.end.r, rd.end.g, rd.end.b);
    } else if (mode == BLEND_FG_TRANSPARENT) {
        // Both ends keep the same colour and just the alpha falls, so no background colour creeps
        // into the fade.
        rd.end = rd.start;
        rd.end.a = 0;
    } else if (mode == BLEND_CUSTOM) {
        // Takes the gradient from the global list, so the caller must have loaded the gradients
        // and set the index first.
        rd.gradient = gradient_get(gradients_list, current_gradient_index);
    }
    rd.dist = std::hypot(ex - sx, ey - sy);
    // A line without length has no direction. The guard avoids dividing by zero and leaves the
    // axis as the struct initialises it.
    if (rd.dist > 0) {
        rd.axis[0] = (ex - sx) / rd.dist;
        rd.axis[1] = (ey - sy) / rd.dist;
    }
    rd.repeat = repeat;
    return rd;
}

// A ramp whose axis runs along the rows or the columns is rendered once a band or once a row
// and repeated; every pixel must still be the colour of its own position.
TEST_F(BlendRegion, RampsAlongAnAxisGiveEveryPixelItsOwnColour)
{
    gradients_load_all();
    current_gradient_index = 48;
    constexpr int kWidth = 9, kHeight = 40; // more rows than a band
    // The lines cover both axes in both directions, some of them outside the 9 x 40 area, such as
    // y = 50.5 or x = 20. Position across the line must not matter there. The slanting line
    // changes along rows and columns alike, so repeating one row or one column would give wrong
    // pixels.
    const struct {
        const char* what;
        double sx, sy, ex, ey;
    } lines[] = {
        {"along the rows", 1.5, 3, 7.5, 3},
        {"along the rows, backwards", 7, 50.5, 0.5, 50.5},
        {"along the columns", 2.5, 4.5, 2.5, 30},
        {"along the columns, backwards", 20, 35, 20, -2.5},
        {"without length", 4, 20.5, 4, 20.5},
        {"slanting", 0.5, 1, 8, 37.5},
    };
    // Pairs the repeat constant that the region renderer takes with the function that the
    // reference needs. The two must name the same repeat, or the comparison fails for correct
    // output.
    const struct {
        double offset;
        int repeat;
        BlendRepeatFunc function;
    } repeats[] = {{0, BLEND_REPEAT_NONE, blend_repeat_none},
                   {30, BLEND_REPEAT_SAWTOOTH, blend_repeat_sawtooth},
                   {0, BLEND_REPEAT_TRIANGULAR, blend_repeat_triangular}};
    // The loops make 2 x 6 x 2 x 4 x 3 = 288 renders of 360 pixels. With three workers the rows
    // can be split among threads, and the result still has to match the pixel-by-pixel reference.
    for (int workers : {1, 3}) {
        SetParallelWorkerCount(workers);
        for (const auto& line : lines)
            for (int shape : {BLEND_SHAPE_LINEAR, BLEND_SHAPE_BILINEAR})
                for (int mode : {BLEND_FG_BG_RGB, BLEND_FG_BG_HSV, BLEND_FG_TRANSPARENT,
                                 BLEND_CUSTOM})
                    for (const auto& r : repeats) {
                        SCOPED_TRACE(testing::Message() << line.what << ", shape " << shape
                                                        << ", mode " << mode << ", repeat "
                                                        << r.repeat << ", workers " << workers);
                        TempBufferPtr buffer = make_temp_buffer_ptr(
                            temp_buffer_new(kWidth, kHeight, 4, 0, 0, nullptr, false));
                        PixelRegion pr;
                        pixel_region_attach_temp_buffer(&pr, buffer.get(), 0, 0, kWidth, kHeight);
                        ASSERT_TRUE(blend_fill_region(nullptr, nullptr, &pr, kWidth, kHeight, mode,
                                                      shape, r.offset, r.repeat, 0, 0, 3, 0.2,
                                                      line.sx, line.sy, line.ex, line.ey,
                                                      nullptr));
                        BlendRenderData rd = RenderData(shape, mode, r.offset, r.function,
                                                        line.sx, line.sy, line.ex, line.ey);
                        for (int y = 0; y < kHeight; ++y)
                            for (int x = 0; x < kWidth; ++x) {
                                ColorRGBA c{0, 0, 0, 0};
                                // The reference: each pixel is calculated from its own
                                // coordinates, with nothing carried over from a neighbour.
                                blend_render_pixel(x, y, &c, &rd);
                                // Scales and cuts to bytes in the order of the buffer, blue first.
                                // Rounding instead would differ by one in many pixels.
                                const std::vector<int> expected{
                                    BYTE(c.b * 255), BYTE(c.g * 255), BYTE(c.r * 255),
                                    BYTE(c.a * 255)};
                                // Rows follow each other without padding: pixel (2, 1) is number 1
                                // x 9 + 2 = 11, so its colour starts at byte 33 and its alpha is
                                // entry 11.
                                const BYTE* got = buffer->data + (y * kWidth + x) * 3;
                                ASSERT_EQ((std::vector<int>{got[0], got[1], got[2],
                                                            buffer->alpha[y * kWidth + x]}),
                                          expected)
                                    << x << ", " << y;
                            }
                    }
    }
    // The TearDown of this fixture leaves the worker count alone, so the test puts it back itself.
    SetParallelWorkerCount(0);
}

// A white 12 x 8 layer of a document of the same size, black on white as the colours.
class BlendFill : public WhiteLayerTest {
protected:
    // Select builds its mask with the same 12 x 8, so a change of size has to be made in both
    // places.
    BlendFill() : WhiteLayerTest(12, 8) {}
    void TearDown() override
    {
        // The shapeburst tests read the map after their fill, which is why it is freed here and
        // not by the fill itself.
        blend_shapeburst_free();
        WhiteLayerTest::TearDown();
    }

    // The line runs from x = 0 to x = 11, the first and last columns, so column x has factor x /
    // 11 and both end colours are reached exactly.
    void Fill(int shape, double opacity, int pushUndo, int supersample = 0)
    {
        blend_gradient_fill(m_image, &m_doc, BLEND_FG_BG_RGB, LAYER_MODE_NORMAL, shape, opacity,
                            0, BLEND_REPEAT_NONE, 0, supersample, 3, 0.2, 0, 0, 11, 0, pushUndo,
                            nullptr);
    }
    // Selects x1 to x2 - 1 and y1 to y2 - 1 in a new mask that replaces the former selection. The
    // bounds are invalidated last, after the pixels have been written.
    void Select(int x1, int y1, int x2, int y2)
    {
        m_doc.SetSelection(CChannel::NewSelection(12, 8, &m_doc));
        CDibImage* mask = m_doc.GetSelection()->GetImage();
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                mask->SetPixel(x, y, 255);
        m_doc.GetSelection()->InvalidateBounds();
    }
};

TEST_F(BlendFill, OneUndoStepThatRestoresTheImage)
{
    Fill(BLEND_SHAPE_LINEAR, 100, 1);
    // Row 3 and row 7 are read although the line lies on y = 0: a horizontal ramp covers the full
    // height of the layer.
    EXPECT_EQ(Red(0, 3), 0);
    EXPECT_EQ(Red(11, 3), 255);
    EXPECT_EQ(Red(5, 7), 115); // trunc(5 / 11 x 255)
    ASSERT_TRUE(m_doc.CanUndo());
    EXPECT_EQ(m_doc.GetUndoName(), "Gradient");
    EXPECT_EQ(m_doc.GetUndoArray().size(), 1u);
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    for (int x : {0, 5, 11})
        EXPECT_EQ(Red(x, 3), 255) << x;

    // Without push undo nothing is recorded.
    Fill(BLEND_SHAPE_LINEAR, 100, 0);
    EXPECT_EQ(Red(0, 3), 0);
    // The earlier step has been undone already, so a step found here could only come from the
    // second fill.
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(BlendFill, OpacityAndSelectionBounds)
{
    // 50 % is opacity 128: black over white gives 255 - 128.
    Fill(BLEND_SHAPE_LINEAR, 50, 0);
    EXPECT_EQ(Red(0, 0), 127);

    // The half-opaque fill has darkened the layer. White is needed again, because the pixels
    // outside the selection are expected to be 255.
    m_image->FillRGB(255, 255, 255);
    Select(4, 2, 8, 6);
    Fill(BLEND_SHAPE_LINEAR, 100, 0);
    // The ramp runs from the start point relative to the image, inside the selection only.
    EXPECT_EQ(Red(4, 3), static_cast<int>(4.0 / 11 * 255));
    // The neighbours just left of and just above the selected corner must stay white.
    EXPECT_EQ(Red(3, 3), 255);
    EXPECT_EQ(Red(4, 1), 255);
}

TEST_F(BlendFill, ShapeburstMapRunsFromTheEdgeToTheDeepestPoint)
{
    // Covers columns 2 to 10 and rows 1 to 7. The map has the size of these bounds, 9 x 7, and not
    // that of the layer.
    Select(2, 1, 11, 8);
    Fill(BLEND_SHAPE_SHAPEBURST_ANGULAR, 100, 0);
    const ShapeburstMap& map = blend_shapeburst_map;
    ASSERT_NE(map.values, nullptr);
    EXPECT_EQ(map.width, 9);
    EXPECT_EQ(map.height, 7);
    float lowest = 1, highest = 0;
    for (int i = 0; i < map.width * map.height; ++i) {
        lowest = std::min(lowest, map.values[i]);
        highest = std::max(highest, map.values[i]);
    }
    // Even pixels at the edge have some depth, so 0 does not occur inside the selection. Depths
    // are relative to the deepest point, which therefore holds exactly 1.
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LT(lowest, 0.5f);
    EXPECT_EQ(highest, 1.0f);
    // Angular: the deepest point gets the start colour, the edge nearly the end colour.
    int darkest = 255;
    for (int y = 1; y < 8; ++y)
        for (int x = 2; x < 11; ++x)
            darkest = std::min(darkest, Red(x, y));
    // The angular factor is 1 - depth: depth 1 gives 0, the black start colour. A corner depth
    // below 0.5 gives more than half of 255, and (1, 1) lies outside the selection and stays
    // white.
    EXPECT_EQ(darkest, 0);
    EXPECT_GT(Red(2, 1), 127);
    EXPECT_EQ(Red(1, 1), 255);
}

TEST_F(BlendFill, EveryShapeburstPixelTakesTheColourOfItsDepth)
{
    // A selection with flat stretches of equal depth and a notch that breaks them up.
    Select(1, 1, 12, 8);
    CDibImage* selection = m_doc.GetSelection()->GetImage();
    // Clears (6, 3) and (6, 4), a hole inside the selection. The bounds stay 11 x 7, but the
    // depths around the hole change.
    for (int y = 3; y < 5; ++y)
        selection->SetPixel(6, y, 0);
    // This half-selected pixel ends as a mix of fill and white. The loop below therefore handles
    // 255 and 0 and makes no claim about values between them.
    selection->SetPixel(9, 6, 128);
    m_doc.GetSelection()->InvalidateBounds();
    const struct {
        int shape;
        double (*factor)(double);
    } shapes[] = {{BLEND_SHAPE_SHAPEBURST_ANGULAR, blend_calc_shapeburst_angular_factor},
                  {BLEND_SHAPE_SHAPEBURST_SPHERICAL, blend_calc_shapeburst_spherical_factor},
                  {BLEND_SHAPE_SHAPEBURST_DIMPLED, blend_calc_shapeburst_dimpled_factor}};
    for (const auto& s : shapes) {
        // Each shape starts from white again, as unselected pixels are compared with 255.
        m_image->FillRGB(255, 255, 255);
        Fill(s.shape, 100, 0);
        const ShapeburstMap& map = blend_shapeburst_map;
        ASSERT_EQ(map.width, 11);
        ASSERT_EQ(map.height, 7);
        // Black to white: the red byte is the factor of the pixel's depth, where selected.
        for (int y = 1; y < 8; ++y)
            for (int x = 1; x < 12; ++x) {
                // The map starts at the selection corner (1, 1), so both coordinates are shifted
                // by one: pixel (3, 2) is entry 1 x 11 + 2 = 13.
                const float depth = map.values[(y - 1) * 11 + x - 1];
                // Repeats the steps of the fill: clamp to the ramp, scale, then cut. Foreground is
                // black and background white, so the factor itself appears as the red byte.
                const int fill = static_cast<BYTE>(std::clamp(s.factor(depth), 0.0, 1.0) * 255);
                const int selected = static_cast<int>(selection->GetPixelValue(x, y));
                if (selected == 255) {
                    EXPECT_EQ(Red(x, y), fill) << s.shape << " at " << x << ", " << y;
                } else if (selected == 0) {
                    EXPECT_EQ(Red(x, y), 255) << s.shape << " at " << x << ", " << y;
                }
            }
    }
}

TEST_F(BlendFill, SupersamplingSmoothsAHardEdge)
{
    // Offset 100 makes a step at the end point; supersampled, the step pixel is mixed.
    blend_gradient_fill(m_image, &m_doc, BLEND_FG_BG_RGB, LAYER_MODE_NORMAL, BLEND_SHAPE_LINEAR,
                        100, 100, BLEND_REPEAT_NONE, 0, 0, 3, 0.2, 0, 0, 6, 0, 0, nullptr);
    EXPECT_EQ(Red(5, 2), 0);
    EXPECT_EQ(Red(6, 2), 255);
    // No refill with white is needed in between: an opaque fill in normal mode without a selection
    // replaces every pixel.
    blend_gradient_fill(m_image, &m_doc, BLEND_FG_BG_RGB, LAYER_MODE_NORMAL, BLEND_SHAPE_LINEAR,
                        100, 100, BLEND_REPEAT_NONE, 0, 1, 3, 0.2, 0, 0, 6, 0, 0, nullptr);
    EXPECT_EQ(Red(4, 2), 0);
    // The bounds are wide on purpose, as the exact mix depends on where the samples fall. Columns
    // 5 and 7, right beside the step, are not checked for the same reason.
    EXPECT_GT(Red(6, 2), 64);
    EXPECT_LT(Red(6, 2), 192);
    EXPECT_EQ(Red(8, 2), 255);
}

} // namespace
