/*
 * Runs an image map through its life on a small document: create it, apply a table as a preview,
 * then commit, abort or free it. The fixture supplies document, layer and image, and the tests
 * read pixels, undo step count and undo state before and after. The map turns undo off while it
 * lives, and each of the three endings is checked to turn it on again. They differ in what stays:
 * commit keeps the result and can add a step, abort restores the pixels, free keeps them without a
 * commit. The tests leave a map alone once it has been ended.
 */
#include "adjust/image_map.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adjust/lut_builders.h"
#include "adjust_fixtures.h"
#include "res/adjust_strings.h"

namespace {

using LutPtr = std::unique_ptr<Lut, decltype(&lut_free)>;

constexpr int kW = 8, kH = 6;

// Walks row by row, so entry i is the pixel at x = i % 8, y = i / 8; entry 5 is (5, 0). Comparing
// two such lists compares the whole image, alpha included.
std::vector<Rgba> all_pixels(const AdjustDocument& d)
{
    std::vector<Rgba> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out.push_back(d.At(x, y));
    return out;
}

// Alpha is passed through because the invert builder leaves the alpha table as the identity.
Rgba inverted(Rgba p)
{
    return {255 - p.r, 255 - p.g, 255 - p.b, p.a};
}

} // namespace

TEST(ImageMap, TwoAppliesThenCommitKeepTheSecondAsOneStep)
{
    AdjustDocument d(kW, kH, ramp_pixel, true);
    const std::vector<Rgba> before = all_pixels(d);
    // Counted after the fixture is built, so whatever steps its setup made do not enter the
    // comparison.
    const int steps = d.doc.GetUndoStepCount();
    LutPtr first(lut_new_threshold(0.5, 4), lut_free);
    LutPtr second(lut_new_invert(4), lut_free);

    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_LEVEL);
    EXPECT_FALSE(d.doc.IsUndoEnabled());
    // The threshold turns each colour component into 0 or 255. If the invert worked on that
    // output, a component of 200 would end as 0 instead of 55, and the comparison below would
    // fail.
    image_map_apply(map, lut_apply_region_callback, first.get());
    image_map_apply(map, lut_apply_region_callback, second.get());
    image_map_commit(map);

    // Only the second table shows: the previews do not accumulate.
    for (int i = 0; i < kW * kH; ++i)
        ASSERT_EQ(all_pixels(d)[i], inverted(before[i])) << "pixel " << i;
    EXPECT_TRUE(d.doc.IsUndoEnabled());
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps + 1);
    EXPECT_EQ(d.doc.GetUndoName(), "Level");
    // One undo must reach the pixels from before the first preview, not the threshold result in
    // between.
    d.doc.OnEditUndo();
    EXPECT_EQ(all_pixels(d), before);
}

TEST(ImageMap, AbortPutsBackColourAndAlpha)
{
    AdjustDocument d(kW, kH, ramp_pixel, true);
    const std::vector<Rgba> before = all_pixels(d);
    // Index 0 holds the value channel, 1 to 3 red, green and blue, 4 alpha. The value gamma
    // changes the colours and the low input of 128 changes alpha, so the abort has both to
    // restore.
    const double gamma[5] = {2, 1, 1, 1, 1};
    const int lowIn[5] = {0, 0, 0, 0, 128}, highIn[5] = {255, 255, 255, 255, 255};
    const int lowOut[5] = {0, 0, 0, 0, 0}, highOut[5] = {255, 255, 255, 255, 255};
    LutPtr lut(lut_setup_levels(lut_new(), gamma, lowIn, highIn, lowOut, highOut, 4), lut_free);

    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_LEVEL);
    image_map_apply(map, lut_apply_region_callback, lut.get());
    // Alpha below 128 went to 0 in the preview.
    EXPECT_EQ(d.At(0, 0).a, 0);
    EXPECT_NE(all_pixels(d), before);
    const int steps = d.doc.GetUndoStepCount();
    image_map_abort(map);

    EXPECT_EQ(all_pixels(d), before);
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps);
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST(ImageMap, LabelZeroKeepsTheResultWithoutAStep)
{
    AdjustDocument d(kW, kH, ramp_pixel, false);
    const std::vector<Rgba> before = all_pixels(d);
    const int steps = d.doc.GetUndoStepCount();
    // Three tables fit this image, which is built without an alpha plane.
    LutPtr lut(lut_new_invert(3), lut_free);
    // The label is also the switch for undo: with 0 the commit below keeps the pixels but records
    // nothing.
    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, 0);
    image_map_apply(map, lut_apply_region_callback, lut.get());
    image_map_commit(map);
    EXPECT_EQ(all_pixels(d)[5], inverted(before[5]));
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps);
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST(ImageMap, SelectionLimitsAndSoftEdgeMixes)
{
    AdjustDocument d(
        kW, kH,
        [](int, int) {
            return Rgba{200, 100, 0, 255};
        },
        false);
    // Right and bottom are exclusive: this selects columns 2 to 4 and rows 1 to 3, and the next
    // call adds column 5 at 128 of 255.
    d.Select(2, 1, 5, 4, 255);
    d.Select(5, 1, 6, 4, 128); // a soft right edge
    LutPtr lut(lut_new_invert(3), lut_free);
    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_LEVEL);
    image_map_apply(map, lut_apply_region_callback, lut.get());
    image_map_commit(map);

    // Fully selected, so the plain inverse: 255 - 200 = 55, 255 - 100 = 155, 255 - 0 = 255. The
    // next two pixels lie left of and above the selection.
    EXPECT_EQ(d.At(3, 2), (Rgba{55, 155, 255, 255}));
    EXPECT_EQ(d.At(1, 2), (Rgba{200, 100, 0, 255}));
    EXPECT_EQ(d.At(3, 0), (Rgba{200, 100, 0, 255}));
    // Half selected: about halfway between the two.
    const Rgba edge = d.At(5, 2);
    // Red mixes 200 and 55 with weight 128/255, which gives about 127.2. The tolerance of 2 leaves
    // room for rounding in the mix.
    EXPECT_NEAR(edge.r, 127, 2);
    EXPECT_NEAR(edge.g, 128, 2);
    EXPECT_NEAR(edge.b, 128, 2);
}

TEST(ImageMap, NullMapsAndLostImagesChangeNothing)
{
    image_map_apply(nullptr, lut_apply_region_callback, nullptr);
    image_map_abort(nullptr);
    image_map_commit(nullptr);
    image_map_free(nullptr);

    AdjustDocument d(kW, kH, ramp_pixel, false);
    const std::vector<Rgba> before = all_pixels(d);
    LutPtr lut(lut_new_invert(3), lut_free);
    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_LEVEL);
    // The image leaves the document; the test holds it from now on.
    d.layer->SetLayerImage(nullptr);
    // Declared after the document, so the image is deleted before the document goes, yet lives
    // through the last pixel comparison.
    const std::unique_ptr<CDibImage> lost(d.image);
    image_map_apply(map, lut_apply_region_callback, lut.get());
    EXPECT_EQ(map->applied, 0);
    const int steps = d.doc.GetUndoStepCount();
    // The map carries a real label, so the missing step comes from the lost image and not from
    // label 0.
    image_map_commit(map);
    EXPECT_EQ(all_pixels(d), before);
    EXPECT_EQ(d.doc.GetUndoStepCount(), steps);
}

TEST(ImageMap, FreeKeepsThePixelsAndTurnsUndoBackOn)
{
    AdjustDocument d(kW, kH, ramp_pixel, false);
    const Rgba before = d.At(4, 4);
    LutPtr lut(lut_new_invert(3), lut_free);
    ImageMap* map = image_map_new(nullptr, &d.doc, d.image, IDS_UNDO_LEVEL);
    image_map_apply(map, lut_apply_region_callback, lut.get());
    // Freed with no commit before it: the preview stays in the image, where an abort would have
    // taken it back.
    image_map_free(map);
    EXPECT_EQ(d.At(4, 4), inverted(before));
    EXPECT_TRUE(d.doc.IsUndoEnabled());
}

TEST(ImageMap, GetColorGivesBlueGreenRedAlphaAndZero)
{
    struct Case {
        std::string name;
        bool alpha;
        int x, y;
        std::vector<int> expected; // empty: no colour
    };
    // Both inside cases read the same pixel, so only the fourth byte differs: 255 without an alpha
    // plane, the stored 100 with one. kW and kH are the first coordinates outside.
    const std::vector<Case> cases = {
        {"opaque image", false, 3, 2, {40, 205, 50, 255, 0}},
        {"alpha plane", true, 3, 2, {40, 205, 50, 100, 0}},
        {"left of the image", false, -1, 0, {}},
        {"right of the image", true, kW, 0, {}},
        {"below the image", false, 0, kH, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustDocument d(kW, kH, ramp_pixel, c.alpha);
        ImageMap* map = image_map_new(nullptr, &d.doc, d.image, 0);
        // The caller owns the returned array, which is null for a point outside the image.
        const std::unique_ptr<BYTE[]> color = image_map_get_color(map, c.x, c.y);
        if (c.expected.empty()) {
            EXPECT_EQ(color, nullptr);
        } else {
            ASSERT_NE(color, nullptr);
            // Copied into ints so that a failure prints numbers instead of characters.
            EXPECT_EQ(std::vector<int>(color.get(), color.get() + 5), c.expected);
        }
        image_map_free(map);
    }
}
