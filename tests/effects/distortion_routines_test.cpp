// Spherize and glass: where the displaced pixels come from, their texts and their one step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effect_doc.h"
#include "effects/command_executor.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

namespace {

// Red and green give a pixel's own x and y (times 4), so a result pixel tells where it was
// sampled.
Rgba coordinates(int x, int y)
{
    return {4 * x, 4 * y, 100, 255};
}

class Distortions : public FreshProfileTest {
protected:
    ScopedPrompter prompter;
};

TEST_F(Distortions, SpherizeBulgesEvenAtAmountZeroAndMoreWithALargerAmount)
{
    // Where the pixel half way out along the middle row is sampled from, per amount.
    const auto sampled_x = [](int amount) {
        WriteProfileInt("spherize", "amount", amount);
        AdjustDocument d(61, 61, coordinates, false);
        EXPECT_EQ(d.doc.ApplySpherize(nullptr, nullptr), 1);
        return d.At(45, 30).r / 4.0;
    };
    const double zero = sampled_x(0), more = sampled_x(50), less = sampled_x(-50);
    // The centre is at 30: every amount shows a point nearer to it than 45.
    EXPECT_LT(zero, 44.5);
    EXPECT_GT(zero, 30);
    EXPECT_LT(more, zero);
    EXPECT_GT(less, zero);
}

TEST_F(Distortions, SpherizeShowsTheCentreOutsideTheLensAndTakesOneStep)
{
    AdjustDocument d(61, 41, coordinates, false);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplySpherize(&status, nullptr), 1);
    // The corners lie outside the lens ellipse: they show the pixel at the centre (30, 20).
    for (const auto& [x, y] : {std::pair{0, 0}, {60, 0}, {0, 40}, {60, 40}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(d.At(x, y).r, 120);
        EXPECT_EQ(d.At(x, y).g, 80);
    }
    EXPECT_EQ(UndoNames(d.doc), (std::vector<std::string>{"Spherize"}));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Spherize", "Done"}));
}

TEST_F(Distortions, SpherizeOfAWideSelectionUsesAnEllipticalLens)
{
    // A 300 x 200 area: the lens reaches 150 pixels along its long side, not 100.
    AdjustDocument d(320, 220, [](int x, int y) { return Rgba{x / 2, y, 7, 255}; }, false);
    d.Select(10, 10, 310, 210, 255);
    const Rgba centre = d.At(159, 109);
    const Rgba outside = d.At(0, 0);
    ASSERT_EQ(d.doc.ApplySpherize(nullptr, nullptr), 1);
    EXPECT_NE(d.At(160 + 140, 110).r, centre.r) << "inside the ellipse";
    EXPECT_EQ(d.At(160 + 140, 110 + 95).r, d.At(160 - 140, 110 - 95).r) << "both outside it";
    EXPECT_EQ(d.At(0, 0), outside) << "outside the selection nothing changes";
    EXPECT_EQ(UndoNames(d.doc), (std::vector<std::string>{"Spherize"}));
}

TEST_F(Distortions, GlassWithoutSpreadChangesNothing)
{
    WriteProfileInt("disperse", "spread", 0);
    AdjustDocument d(40, 30, varied_pixel, true);
    const std::vector<Rgba> before = Pixels(d);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyGlass(&status, nullptr), 1);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_EQ(UndoNames(d.doc), (std::vector<std::string>{"Glass Effect"}));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Disperse", "Add noise", "Blur",
                                                      "Contrast Stretch", "Evaluate",
                                                      "Displace", "Done"}));
}

TEST_F(Distortions, GlassMovesEveryPixelByAtMostTheSpread)
{
    AdjustDocument d(64, 64, coordinates, false);
    ASSERT_EQ(d.doc.ApplyGlass(nullptr, nullptr), 1); // spread 5 by default
    int moved = 0;
    for (int y = 6; y < 58; ++y)
        for (int x = 6; x < 58; ++x) {
            const Rgba p = d.At(x, y);
            ASSERT_LE(std::abs(p.r - 4 * x), 4 * 5 + 2) << x << ", " << y;
            ASSERT_LE(std::abs(p.g - 4 * y), 4 * 5 + 2) << x << ", " << y;
            moved += p.r != 4 * x || p.g != 4 * y;
        }
    EXPECT_GT(moved, 52 * 52 / 2);
}

TEST_F(Distortions, SliversAndSinglePixelsAreDistortedWithoutHarm)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 7}, {9, 1}, {2, 2}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        AdjustDocument d(w, h, varied_pixel, true);
        EXPECT_EQ(d.doc.ApplySpherize(nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.ApplyGlass(nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetUndoArray().size(), 2u);
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Distortions, AGreyImageIsDistortedAsAGreyPicture)
{
    // A grey layer image stands for a mask or channel being edited: spread 0 leaves it as it
    // is, the lens moves its pixels, each as one step.
    CImageDoc doc;
    doc.SetCanvasSize(31, 31);
    auto* image = new CDibImage;
    ASSERT_TRUE(image->CreateGrayDIB(31, 31));
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x)
            *image->GetPixelPtr(x, y) = BYTE(8 * x);
    auto* layer = new CSprite;
    layer->SetLayerImage(image);
    layer->AttachImageAtView(nullptr, nullptr);
    doc.AddLayer(layer, -1, FALSE, FALSE);
    const auto row = [&] {
        std::vector<int> values;
        for (int x = 0; x < 31; ++x)
            values.push_back(*image->GetPixelPtr(x, 15));
        return values;
    };
    const std::vector<int> before = row();
    WriteProfileInt("disperse", "spread", 0);
    ASSERT_EQ(doc.ApplyGlass(nullptr, nullptr), 1);
    EXPECT_EQ(row(), before);
    ASSERT_EQ(doc.ApplySpherize(nullptr, nullptr), 1);
    EXPECT_NE(row(), before);
    EXPECT_GT(row()[22], 8 * 15) << "still right of the centre";
    EXPECT_LT(row()[22], 8 * 22) << "drawn towards it";
    EXPECT_EQ(UndoNames(doc), (std::vector<std::string>{"Glass Effect", "Spherize"}));
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Distortions, AFailedRunTakesItsSnapshotBackAndSaysSo)
{
    // A 4-bit image cannot be displaced.
    CImageDoc doc;
    doc.SetCanvasSize(20, 20);
    auto* image = new CDibImage;
    ASSERT_TRUE(image->CreateDIB(20, 20, 4));
    auto* layer = new CSprite;
    layer->SetLayerImage(image);
    layer->AttachImageAtView(nullptr, nullptr);
    doc.AddLayer(layer, -1, FALSE, FALSE);

    const struct {
        int (CImageDoc::*apply)(HWND, CProgressCtrl*);
        const char* box;
    } routines[] = {{&CImageDoc::ApplySpherize, "Failed to spherize image"},
                    {&CImageDoc::ApplyGlass, "Failed to create glass effect"}};
    for (const auto& r : routines) {
        SCOPED_TRACE(r.box);
        prompter.prompter->prompts.clear();
        EXPECT_EQ((doc.*r.apply)(nullptr, nullptr), 0);
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{r.box}));
        EXPECT_TRUE(doc.GetUndoArray().empty());
        // With a status window the word goes there, and no box.
        StatusWindow status;
        prompter.prompter->prompts.clear();
        EXPECT_EQ((doc.*r.apply)(&status, nullptr), 0);
        EXPECT_TRUE(prompter.Texts().empty());
        EXPECT_EQ(status.texts.back(), "Failed");
        EXPECT_TRUE(doc.GetUndoArray().empty());
    }
}

TEST_F(Distortions, ApplyLastFilterRunsBothWithTheStoredSettings)
{
    WriteProfileInt("disperse", "spread", 0);
    AdjustDocument d(30, 30, coordinates, false);
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_EFFECT_GLASS, nullptr, nullptr), 1);
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_EFFECT_SPHERIZE, nullptr, nullptr), 1);
    EXPECT_EQ(UndoNames(d.doc), (std::vector<std::string>{"Glass Effect", "Spherize"}));
}

} // namespace
