// The photo finishing recipes: their fixed steps, texts and undo, the reflection's geometry
// and the generated layers they lay over the photo.

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/perspective_reflection.h"

namespace {

Rgba warm_pixel(int x, int y)
{
    return {200 - x, 120 + y % 40, 60 + (x + y) % 50, 255};
}

class PerspectiveReflection : public testing::Test {
protected:
    void SetUp() override { Write(50, 45, 70, 50, 1); }
    void TearDown() override { Write(50, 45, 70, 50, 1); }
    static void Write(int fade, int angle, int dist, int cameraHeight, int background)
    {
        WriteProfileInt("reflection", "fade", fade);
        WriteProfileInt("reflection", "angle", angle);
        WriteProfileInt("reflection", "dist", dist);
        WriteProfileInt("reflection", "camera height", cameraHeight);
        WriteProfileInt("reflection", "background", background);
        WriteProfileInt("reflection", "background color", 0xFFFFFF);
    }
};

TEST_F(PerspectiveReflection, GeometryOfTheWorkedExample)
{
    const ReflectionGeometry g = PerspectiveReflectionGeometry(100, 100, 45, 70, 50);
    EXPECT_EQ(g.px, 70);
    EXPECT_EQ(g.py, 78);
    EXPECT_DOUBLE_EQ(g.b, 11.0);
    // Seen edge on, the picture has no width left.
    EXPECT_EQ(PerspectiveReflectionGeometry(100, 100, 90, 70, 50).px, 0);
}

TEST_F(PerspectiveReflection, MirrorsThePictureBelowItselfAsOneGroup)
{
    AdjustDocument d{100, 100, warm_pixel, false};
    const std::vector<Rgba> before = Pixels(d);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 1);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Perspective Reflection", "Create Reflection",
                                                      "Create Perspective", "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Perspective Reflection");
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    // Picture from y = 0 down to B + py = 89 at its right edge, the reflection to 2h on the
    // left: the canvas encloses both, 70 wide.
    EXPECT_EQ(d.image->GetWidth(), 70);
    EXPECT_EQ(d.image->GetHeight(), 200);
    EXPECT_EQ(d.doc.GetWidth(), 70);
    EXPECT_EQ(d.doc.GetHeight(), 200);
    // Above the slanted top edge on the right: the white background.
    EXPECT_EQ(d.At(65, 2), (Rgba{255, 255, 255, 255}));
    // The picture's middle keeps its colours; its mirror just below the bottom edge is a
    // lighter blend with the white background, and the far end of it is background alone.
    const Rgba picture = d.At(5, 50);
    EXPECT_NEAR(picture.r, 200, 12);
    const Rgba mirror = d.At(5, 103);
    EXPECT_GT(mirror.b, picture.b);
    EXPECT_LT(mirror.r, 255);
    EXPECT_EQ(d.At(5, 195), (Rgba{255, 255, 255, 255}));

    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.image->GetWidth(), 100);
    EXPECT_EQ(d.doc.GetHeight(), 100);
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(PerspectiveReflection, NoFadeOnlyWarpsAndNoBackgroundStaysTransparent)
{
    Write(0, 45, 70, 50, 0);
    AdjustDocument d{100, 100, warm_pixel, false};
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 1);
    EXPECT_EQ(status.texts,
              (std::vector<std::string>{"Perspective Reflection", "Create Perspective", "Done"}));
    EXPECT_EQ(d.image->GetWidth(), 70);
    EXPECT_EQ(d.image->GetHeight(), 100);
    EXPECT_EQ(d.At(65, 2).a, 0);
    EXPECT_EQ(d.At(5, 50).a, 255);
}

TEST_F(PerspectiveReflection, AWarpWithoutWidthFailsAndLeavesNoStep)
{
    Write(50, 90, 70, 50, 1);
    for (const bool withStatus : {true, false}) {
        SCOPED_TRACE(withStatus);
        ScopedPrompter prompter;
        AdjustDocument d{40, 30, warm_pixel, false};
        const std::vector<Rgba> before = Pixels(d);
        StatusWindow status;
        EXPECT_EQ(d.doc.ApplyPerspectiveReflection(withStatus ? &status : nullptr, nullptr), 0);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_FALSE(d.doc.CanRedo());
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(Pixels(d), before);
        if (withStatus) {
            EXPECT_EQ(status.texts.back(), "Failed");
            EXPECT_TRUE(prompter.Texts().empty());
        } else {
            EXPECT_EQ(prompter.Texts(),
                      (std::vector<std::string>{"Failed to do perspective reflection"}));
        }
    }
}

TEST_F(PerspectiveReflection, WithoutAnActiveLayerImageNothingHappens)
{
    AdjustDocument d{8, 8, warm_pixel, false};
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 0);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_FALSE(d.doc.CanUndo());
}

} // namespace
