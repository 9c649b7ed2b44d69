/*
 * Tests the curve code from single points up to undo on a document: how points become 256 entries,
 * how curves combine in the lookup tables, which point lists are refused, and what picking,
 * previewing, committing and cancelling do. The helpers build a curve state either alone or bound
 * to an AdjustDocument with an image map, and each test that opens such a map ends it with a
 * commit or a cancel. The last two tests cover lightness desaturation and red-eye removal on
 * pixels.
 */
#include "adjust/curves.h"
#include "image/desaturate_lightness.h"
#include "pixel/red_eye_pixels.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adjust/image_map.h"
#include "adjust_fixtures.h"
#include "image/DibImage.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"

namespace {

using CurvesPtr = std::unique_ptr<CurvesState, decltype(&curves_state_free)>;

// The value curve from points given as x0, y0, x1, y1, ...
std::vector<int> value_curve(const std::vector<int>& values)
{
    CurvesPtr state(curves_state_new(), curves_state_free);
    // An x of -1 marks an unused slot. Clearing the defaults first leaves the given points alone
    // to shape the curve.
    std::fill(std::begin(state->points[0]), std::end(state->points[0]), CurvePoint{-1, -1});
    for (size_t k = 0; k < values.size() / 2; ++k)
        state->points[0][k] = {values[2 * k], values[2 * k + 1]};
    curves_calculate_curve(state.get());
    return {state->curve[0], state->curve[0] + 256};
}

// The owner kind is set too, since the mask test needs an image that counts as a layer mask.
std::unique_ptr<CDibImage> grey_image(int owner, BYTE value)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateGrayDIB(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image->SetPixel(x, y, value);
    image->SetOwnerKind(owner);
    return image;
}

// The red channel's curve state over a document, with a map as the tool opens it.
struct CurvesOnDocument {
    // The state points at the document's image, so the AdjustDocument must outlive this object.
    // The channel is chosen before the curve is calculated.
    explicit CurvesOnDocument(AdjustDocument& d) : state(curves_state_new(), curves_state_free)
    {
        state->image = d.image;
        state->image_map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_CURVE);
        state->channel = 1;
        curves_calculate_curve(state.get());
    }
    CurvesPtr state;
};

} // namespace

TEST(Curves, CurvesFromPoints)
{
    struct Case {
        std::string name;
        std::vector<int> points;
        std::vector<std::pair<int, int>> entries;
    };
    // Inversion is 255 - x, so 128 gives 127. With three points, entry 0 is expected to be 1
    // although the point there is (0, 0): the plotted curve counts, not the point.
    const std::vector<Case> cases = {
        {"default points: identity", {0, 0, 255, 255}, {{0, 0}, {1, 1}, {100, 100}, {255, 255}}},
        {"inversion", {0, 255, 255, 0}, {{0, 255}, {1, 254}, {128, 127}, {255, 0}}},
        {"three points",
         {0, 0, 128, 192, 255, 255},
         {{0, 1}, {32, 53}, {64, 105}, {128, 192}, {192, 233}, {255, 255}}},
        // The first plotted step rounds up to 1 at entry 64.
        {"two inner points", {64, 0, 192, 255}, {{0, 0}, {63, 0}, {64, 1}, {192, 255}, {255, 255}}},
        {"one point: constant", {100, 30}, {{0, 30}, {100, 30}, {255, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> curve = value_curve(c.points);
        for (const auto& [x, y] : c.entries)
            EXPECT_EQ(curve[x], y) << "entry " << x;
    }
}

// No point lies below 64 or above 192, so the entries there must hold the nearest point's value,
// and the curve between must not fall.
TEST(Curves, TwoInnerPointsClampBothEnds)
{
    const std::vector<int> curve = value_curve({64, 0, 192, 255});
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(curve[x], 0) << x;
    for (int x = 192; x < 256; ++x)
        ASSERT_EQ(curve[x], 255) << x;
    for (int x = 1; x < 256; ++x)
        ASSERT_GE(curve[x], curve[x - 1]) << x;
}

// The order matters: red 0 inverts to 255, which the value curve takes to 128, and red 255 inverts
// to 0 and stays there. Green keeps its own default curve, so its 255 reaches 128 through the
// value curve alone.
TEST(Curves, LutFollowsTheColourCurveThenTheValueCurve)
{
    AdjustDocument d(2, 1, ramp_pixel, true);
    CurvesOnDocument tool(d);
    CurvesState* s = tool.state.get();
    s->points[1][0] = {0, 255};
    s->points[1][16] = {255, 0};
    curves_calculate_curve(s); // red inverts
    s->channel = 0;
    s->points[0][16] = {255, 128};
    curves_calculate_curve(s); // value halves
    const auto& tables = s->lut->tables;
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0][0], 128);
    EXPECT_EQ(tables[0][255], 0);
    EXPECT_EQ(tables[1][255], 128);
    EXPECT_EQ(tables[3][200], 200); // the value curve never touches alpha
    curves_cancel(s);
}

// Each refused call must return 0 and leave the pixel as it was. Counts must be even: 34 values
// make 17 points and pass. The array holds 35 values, so a count of 36 has to be refused without
// reading the list to its end.
TEST(Curves, ApplyPointsRefusals)
{
    AdjustDocument d(4, 2, ramp_pixel, false);
    const int good[] = {0,  255, 255, 0,  7,  7,  9,  9,  11, 11, 13, 13, 15, 15, 17, 17, 19, 19,
                        21, 21,  23,  23, 25, 25, 27, 27, 29, 29, 31, 31, 33, 33, 35, 35, 36};
    const int outside[] = {0, 0, 256, 255};
    const int below[] = {0, -2, 255, 255};
    struct Case {
        std::string name;
        CDibImage* image;
        int channel;
        const int* values;
        int count;
    };
    const std::vector<Case> cases = {
        {"no image", nullptr, 0, good, 4},    {"count 3", d.image, 0, good, 3},
        {"count 5", d.image, 0, good, 5},     {"count 35", d.image, 0, good, 35},
        {"count 36", d.image, 0, good, 36},   {"channel 5", d.image, 5, good, 4},
        {"channel -1", d.image, -1, good, 4}, {"x 256", d.image, 0, outside, 4},
        {"y -2", d.image, 2, below, 4},
    };
    const Rgba before = d.At(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(curves_apply_points(&d.doc, c.image, c.channel, c.values, c.count), 0);
        EXPECT_EQ(d.At(1, 1), before);
    }
    EXPECT_EQ(curves_apply_points(&d.doc, d.image, 0, good, 34), 1);
}

// A colour channel is refused on a mask and the value stays 40; channel 0 inverts it to 255 - 40 =
// 215. Both calls work without a document.
TEST(Curves, ApplyPointsOnMasksTakesOnlyTheValueChannel)
{
    const int invert[] = {0, 255, 255, 0};
    const std::unique_ptr<CDibImage> mask = grey_image(kOwnerLayerMask, 40);
    EXPECT_EQ(curves_apply_points(nullptr, mask.get(), 1, invert, 4), 0);
    EXPECT_EQ(mask->GetPixelValue(2, 1), 40);
    EXPECT_EQ(curves_apply_points(nullptr, mask.get(), 0, invert, 4), 1);
    EXPECT_EQ(mask->GetPixelValue(2, 1), 215);
}

// The selection covers columns and rows 1 and 2 at strength 128. Blue goes the whole way from 30
// to 225; weighted by the mask it would stop near 128.
TEST(Curves, ApplyPointsMapsTheSelectionBoundsWithoutUndo)
{
    AdjustDocument d(
        6, 4,
        [](int, int) {
            return Rgba{10, 20, 30, 255};
        },
        false);
    d.Select(1, 1, 3, 3, 128);
    const int steps = d.doc.GetUndoStepCount();
    const int invert[] = {0, 255, 255, 0};
    ASSERT_EQ(curves_apply_points(&d.doc, d.image, 3, invert, 4), 1); // blue
    EXPECT_EQ(d.At(2, 2), (Rgba{10, 20, 225, 255})); // not weighted by the mask value
    EXPECT_EQ(d.At(4, 2), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps);
}

TEST(Curves, ShiftClickPinsAPointOnThePresentCurve)
{
    AdjustDocument d(
        4, 2,
        [](int x, int) {
            return Rgba{100 + x, 50, 20, 255};
        },
        false);
    CurvesOnDocument tool(d);
    CurvesState* s = tool.state.get();
    // Kept for comparison: a point pinned exactly on the curve must not bend it.
    const std::vector<BYTE> curveBefore(s->curve[1], s->curve[1] + 256);

    curves_pick_release(s, 0, 0, 0); // no key: only reads the colour
    EXPECT_EQ(s->picked_value[1], 100);
    EXPECT_EQ(s->points[1][6].x, -1);

    curves_pick_release(s, 0, 0, TOOL_STATE_SHIFT);
    EXPECT_EQ(s->points[1][6].x, 100); // slot (100 + 8) / 16
    EXPECT_EQ(s->points[1][6].y, 100);
    EXPECT_EQ(std::vector<BYTE>(s->curve[1], s->curve[1] + 256), curveBefore);

    // A pick within 8 of that point moves it rather than adding one.
    s->points[1][6].y = 90;
    curves_calculate_curve(s);
    // Column 3 has red 103, and (103 + 8) / 16 is again 6, so the same slot is reused. With the
    // two default end points that makes the 3 counted below.
    curves_pick_release(s, 3, 1, TOOL_STATE_SHIFT);
    EXPECT_EQ(s->points[1][6].x, 103);
    int used = 0;
    for (const CurvePoint& p : s->points[1])
        used += p.x != -1;
    EXPECT_EQ(used, 3);

    // Ctrl pins the picked components on every channel; a pick outside the image reads nothing.
    curves_pick_release(s, 9, 9, TOOL_STATE_CONTROL);
    // These values still come from the pick at (3, 1), whose colour is (103, 50, 20): 58 / 16 = 3
    // and 28 / 16 = 1 give the slots for green and blue.
    EXPECT_EQ(s->points[2][3].x, 50);
    EXPECT_EQ(s->points[3][1].x, 20);
    EXPECT_EQ(s->points[0][6].x, 103); // value: the largest component
    curves_cancel(s);
}

// The first block previews and cancels, which must bring the old pixels back without a step; the
// second commits with no preview before it, which must still change the pixels and record one
// step.
TEST(Curves, CommitRecordsOneCurveStepAndCancelRestores)
{
    AdjustDocument d(4, 2, ramp_pixel, false);
    const Rgba before = d.At(2, 1);
    const int steps = d.doc.GetUndoStepCount();
    {
        CurvesOnDocument tool(d);
        tool.state->points[1][0] = {0, 255};
        tool.state->points[1][16] = {255, 0};
        curves_calculate_curve(tool.state.get());
        curves_preview(tool.state.get());
        // Red at (2, 1) is 2 x 16 + 1 = 33, so the preview shows 222 in the document itself.
        EXPECT_EQ(d.At(2, 1).r, 255 - before.r);
        curves_cancel(tool.state.get());
    }
    EXPECT_EQ(d.At(2, 1), before);
    {
        CurvesOnDocument tool(d);
        tool.state->points[1][16] = {255, 128};
        curves_calculate_curve(tool.state.get());
        curves_commit(tool.state.get());
        // A commit ends the image map and clears the pointer, so the state no longer refers to it.
        EXPECT_EQ(tool.state->image_map, nullptr);
    }
    // Adding 127 rounds to the nearest: 33 x 128 + 127 = 4351, and 4351 / 255 = 17.
    EXPECT_EQ(d.At(2, 1).r, (before.r * 128 + 127) / 255);
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
    EXPECT_EQ(d.doc.GetUndoName(), "Curve");
    // Both calls must accept a null state.
    curves_commit(nullptr);
    curves_cancel(nullptr);
}

// The grey is the middle of the largest and smallest component, truncated: (200 + 50) / 2 = 125
// and (255 + 0) / 2 = 127. Alpha keeps its 77 and 200.
TEST(CurvesPixels, DesaturateLightness)
{
    AdjustDocument d(
        2, 1,
        [](int x, int) {
            return x == 0 ? Rgba{200, 100, 50, 77} : Rgba{0, 255, 3, 200};
        },
        true);
    desaturate_lightness(d.image);
    EXPECT_EQ(d.At(0, 0), (Rgba{125, 125, 125, 77}));
    EXPECT_EQ(d.At(1, 0), (Rgba{127, 127, 127, 200}));
    desaturate_lightness(nullptr);
}

// Both pixels start alike and the mask is set for the first alone. Its red drops to the mean of
// green and blue, (40 + 60) / 2 = 50, while the second, under a mask of 0, keeps 250.
TEST(CurvesPixels, RedEyeRemovalUnderTheMask)
{
    AdjustDocument d(
        2, 1,
        [](int, int) {
            return Rgba{250, 40, 60, 255};
        },
        false);
    const BYTE kZero[1] = {0};
    TempBufferPtr mask = make_temp_buffer_ptr(temp_buffer_new(2, 1, 1, 0, 0, kZero, true));
    mask->data[0] = 255;
    PixelRegion image, weights;
    pixel_region_attach_image(&image, d.image, 0, 0, 2, 1, true);
    pixel_region_attach_temp_buffer(&weights, mask.get(), 0, 0, 2, 1);
    red_eye_remove_region(&image, &weights);
    EXPECT_EQ(d.At(0, 0), (Rgba{50, 40, 60, 255}));
    EXPECT_EQ(d.At(1, 0), (Rgba{250, 40, 60, 255}));
}
