// Exposure blending: the series of gammas, its status texts, the stack and selection left as
// they were, one undo; and the lens flare replayed at (5, 5).

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/exposure_blending.h"

namespace {

// The blending routine takes its range from the profile, so this has to come before the call. The
// values outlive the test that wrote them, which is why tests that choose others end by writing
// 20, 170, 15 again.
void WriteExposure(int lower, int higher, int number)
{
    WriteProfileInt("exposure blending", "lower", lower);
    WriteProfileInt("exposure blending", "higher", higher);
    WriteProfileInt("exposure blending", "number", number);
}

TEST(ExposureBlending, GammaSeries)
{
    struct Case {
        int lower, higher, number;
        std::size_t count;
        int last;
    };
    // The rows fit a whole-number step of (higher - lower) / number, with the series stopping
    // before `higher`. For 20, 100, 15 that is 80 / 15 = 5, so 20, 25 .. 95 makes 16 exposures,
    // one more than the number asked for.
    const Case cases[] = {
        {20, 170, 15, 15, 160},  // step 10: 0.20 .. 1.60
        {20, 100, 15, 16, 95},   // step 5: 0.20 .. 0.95
        {100, 100, 5, 1, 100},   // only the first exposure
        {150, 120, 15, 1, 150},  // higher below lower: the first alone
        {100, 101, 5, 1, 100},   // a step of 0 counts as 1, and the series ends
        {20, 170, 0, 0, 0},      // no images: nothing runs
        {20, 170, -3, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> gammas = ExposureGammas(c.lower, c.higher, c.number);
        ASSERT_EQ(gammas.size(), c.count) << c.lower << " " << c.higher << " " << c.number;
        // An empty series has no first or last element, and calling front() or back() on it would
        // be undefined.
        if (c.count) {
            EXPECT_EQ(gammas.front(), c.lower);
            EXPECT_EQ(gammas.back(), c.last);
        }
    }
}

TEST(ExposureBlending, DefaultsSendFifteenGammasAndLeaveOneUndoStep)
{
    WriteExposure(20, 170, 15);
    AdjustDocument d{20, 14, varied_pixel, false};
    d.Select(3, 3, 12, 10, 255);
    const std::vector<Rgba> before = Pixels(d);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyExposureBlending(&status, nullptr), 1);
    std::vector<std::string> expected;
    // Builds 15 texts, for 20 to 160, at indexes 0 to 14; "Done" follows at 15. The literal texts
    // checked below pin the number format independently of this loop.
    for (int g = 20; g < 170; g += 10) {
        char text[64];
        std::snprintf(text, sizeof text, "Create image with gamma %0.3f", g / 100.0);
        expected.push_back(text);
    }
    expected.push_back("Done");
    EXPECT_EQ(status.texts, expected);
    EXPECT_EQ(status.texts.front(), "Create image with gamma 0.200");
    EXPECT_EQ(status.texts[14], "Create image with gamma 1.600");
    // The exposures must not stay behind as layers: one layer, still the active one, and the
    // selection is still there.
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    ASSERT_TRUE(d.doc.GetSelection());
    EXPECT_NE(Pixels(d), before);
    EXPECT_EQ(d.doc.GetUndoName(), "Exposure Blending");
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    // Nothing is left after a single undo, so the whole run was one step.
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(Pixels(d), before);
}

TEST(ExposureBlending, SixteenExposuresForAnUnevenRangeAndNoneForNoImages)
{
    WriteExposure(20, 100, 15);
    {
        AdjustDocument d{8, 8, varied_pixel, false};
        StatusWindow status;
        ASSERT_EQ(d.doc.ApplyExposureBlending(&status, nullptr), 1);
        // 16 gammas and "Done" make 17 texts, which puts the last gamma at index 15.
        EXPECT_EQ(status.texts.size(), 17u);
        EXPECT_EQ(status.texts[15], "Create image with gamma 0.950");
    }
    WriteExposure(100, 101, 5);
    {
        AdjustDocument d{8, 8, varied_pixel, false};
        StatusWindow status;
        ASSERT_EQ(d.doc.ApplyExposureBlending(&status, nullptr), 1);
        EXPECT_EQ(status.texts, (std::vector<std::string>{"Create image with gamma 1.000", "Done"}));
    }
    WriteExposure(20, 170, 0);
    {
        AdjustDocument d{8, 8, varied_pixel, false};
        StatusWindow status;
        // With no images to make, the routine returns 0 before it sends a text or records a step.
        EXPECT_EQ(d.doc.ApplyExposureBlending(&status, nullptr), 0);
        EXPECT_TRUE(status.texts.empty());
        EXPECT_FALSE(d.doc.CanUndo());
    }
    WriteExposure(20, 170, 15);
}

TEST(ExposureBlending, OnAPreviewCopyTheResultLandsInTheLayer)
{
    // (60 - 20) / 2 = 20, so just two exposures are made, 20 and 40.
    WriteExposure(20, 60, 2);
    AdjustDocument d{8, 8, varied_pixel, false};
    d.doc.SetPreviewCopy(TRUE);
    const std::vector<Rgba> before = Pixels(d);
    ASSERT_EQ(d.doc.ApplyExposureBlending(nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_NE(Pixels(d), before);
    WriteExposure(20, 170, 15);
}

TEST(LensFlareReplay, DrawsAroundTheTopLeftCornerAsOneFlareStep)
{
    // A flat dark picture makes any brightening at (5, 5) show, and gives the undo check an exact
    // colour to return to.
    AdjustDocument d{60, 40, [](int, int) { return Rgba{20, 20, 20, 255}; }, false};
    ASSERT_EQ(d.doc.ApplyLensFlare(), 1);
    EXPECT_GT(d.At(5, 5).r, 20);
    EXPECT_EQ(d.doc.GetUndoName(), "Flare");
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(d.At(5, 5), (Rgba{20, 20, 20, 255}));
    EXPECT_FALSE(d.doc.CanUndo());

    // Without an active layer the replay has nothing to draw on: it returns 0 and adds no undo
    // step.
    d.doc.SetActiveLayer(nullptr);
    EXPECT_EQ(d.doc.ApplyLensFlare(), 0);
    EXPECT_FALSE(d.doc.CanUndo());
}

} // namespace
