// The lighting effect repeated without its dialog: the default light whatever the dialog left,
// the light colour from the settings store, one undo step.

#include "effects/lighting_routine.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "effect_doc.h"
#include "effects/lighting_engine.h"
#include "platform/progress.h"
#include "settings_test_support.h"

namespace {

Rgba grey(int, int)
{
    return {128, 128, 128, 255};
}

class LightingRoutine : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        // What a dialog run could have left behind.
        LightingSettings& left = lighting_settings();
        left.lightType = 1;
        left.diffuseIntensity = 3.0;
        left.highlight = 5;
    }
    void TearDown() override
    {
        lighting_settings() = LightingSettings{};
        FreshProfileTest::TearDown();
    }
};

TEST_F(LightingRoutine, LightsWithTheDefaultLightAsOneStep)
{
    AdjustDocument d{100, 100, grey, false};
    StatusWindow status;
    CProgressCtrl progress;
    EXPECT_EQ(ApplyLighting(&status, &progress, &d.doc), 1);
    EXPECT_EQ(d.At(50, 50), (Rgba{122, 122, 122, 255})); // the white point light at (1, 0, 1)
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Create lighting", "Done"}));
    EXPECT_EQ(progress.GetPos(), progress.GetUpper());
    EXPECT_EQ(progress.GetUpper(), 100);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Lighting"});
    d.doc.UndoLast(FALSE, FALSE, nullptr);
    EXPECT_EQ(d.At(50, 50), (Rgba{128, 128, 128, 255}));
}

TEST_F(LightingRoutine, TheStoredColourTintsOnlyTheHighlight)
{
    AdjustDocument white{100, 100, grey, false};
    ApplyLighting(nullptr, nullptr, &white.doc);
    WriteProfileInt("lighting", "color", int(RGB(255, 0, 0)));
    AdjustDocument red{100, 100, grey, false};
    EXPECT_EQ(ApplyLighting(nullptr, nullptr, &red.doc), 1);
    // (60, 40) mirrors the light at (1, 0, 1) into the eye at (0.5, 0.5, 0.25).
    const Rgba a = white.At(60, 40), b = red.At(60, 40);
    EXPECT_EQ(b.r, a.r);
    EXPECT_EQ(b.g, b.b);
    EXPECT_LT(b.g + 40, a.g);
}

TEST_F(LightingRoutine, WithoutAnActiveImageNothingHappens)
{
    AdjustDocument d{10, 10, grey, false};
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    EXPECT_EQ(ApplyLighting(&status, nullptr, &d.doc), 1);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

} // namespace
