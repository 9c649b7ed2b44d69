// Scale Image and Fit Image.

#include <gtest/gtest.h>

#include <memory>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "settings_test_support.h"
#include "test_support.h"
#include "test_support_layers.h"
#include "test_support_state.h"

namespace {

// Drives the image scaling and fitting commands on an in-memory document and checks sizes, guides,
// layers, channels and undo history. The fixture swaps both dialogs for stubs: a test stores its
// answer here first, then runs the command, and the scale stub copies that answer into the
// request. Fitting takes its box from profile values written beforehand instead. Tests that change
// the document by scaling then step back through undo to see the earlier state return.
ScaleImageRequest g_scaleAnswer;

class ScaleImageTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        SetMessagePrompter(prompter);
        TheDocumentDialogs().askScaleImage = [](int, int, unsigned, int,
                                                ScaleImageRequest& request) {
            request = g_scaleAnswer;
            return TRUE;
        };
        TheDocumentDialogs().askFitImage = [] { return TRUE; };
    }
    void TearDown() override
    {
        // The dialog hooks sit in a shared object that outlives the fixture, so a stub left in
        // place would answer for later tests too.
        TheDocumentDialogs() = DocumentDialogs{};
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // Gives the selection and the layer the canvas size, so a test can watch them shrink with it.
    // The layer also becomes the active one that scaling needs.
    void Canvas(int width, int height)
    {
        doc.SetCanvasSize(width, height);
        doc.SetSelection(CChannel::NewSelection(width, height, &doc));
        doc.AddLayer(NewImageLayer("L", width, height, 50), -1, FALSE, FALSE);
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    // Declared before doc, so it is constructed earlier and destroyed later, covering the
    // document's whole life.
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(ScaleImageTest, FitImageKeepsItsSinglePrecisionRatio)
{
    // 1000 x 800 in an 800 x 600 box needs the factor 0.75. Exact arithmetic would give 750 x 600,
    // but the expected size is 749 x 599: the rounded ratio lands just below and the fraction is
    // dropped. 1600 x 1200 halves exactly, so it loses nothing.
    const struct {
        int boxWidth, boxHeight, width, height, fitWidth, fitHeight;
    } cases[] = {
        {800, 600, 1000, 800, 749, 599}, {800, 600, 2000, 1000, 800, 400},
        {800, 600, 700, 500, 700, 500},  {800, 600, 1001, 10, 799, 7},
        {800, 600, 801, 100, 799, 99},   {800, 600, 1600, 1200, 800, 600},
        {1024, 768, 2048, 768, 1024, 384},
    };
    for (const auto& c : cases) {
        WriteProfileInt("fit image", "x", c.boxWidth);
        WriteProfileInt("fit image", "y", c.boxHeight);
        CImageDoc fitted;
        fitted.SetCanvasSize(c.width, c.height);
        const size_t steps = fitted.GetUndoArray().size();
        fitted.FitImage();
        EXPECT_EQ(fitted.GetWidth(), c.fitWidth) << c.width << " x " << c.height;
        EXPECT_EQ(fitted.GetHeight(), c.fitHeight) << c.width << " x " << c.height;
        // Holds only for 700 x 500, which already fits its box: an image left at its size must not
        // add an undo step.
        if (c.fitWidth == c.width)
            EXPECT_EQ(fitted.GetUndoArray().size(), steps);
    }
}

TEST_F(ScaleImageTest, ScalingMovesGuidesAndUndoRestoresEverything)
{
    Canvas(200, 100);
    GuideRecord* vertical = doc.AddVerticalGuide(75, FALSE);
    GuideRecord* horizontal = doc.AddHorizontalGuide(25, FALSE);
    doc.AddChannel(CChannel::NewChannel(200, 100, "A", 50, nullptr, &doc));
    const DocumentState before = CaptureDocument(doc);

    g_scaleAnswer = {100, 50, doc.GetResolutionX(), 2};
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_SCALE));
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_EQ(doc.GetHeight(), 50);
    // Halving 75 gives 37.5 and halving 25 gives 12.5; guide positions drop the fraction.
    EXPECT_EQ(vertical->position, 37);
    EXPECT_EQ(horizontal->position, 12);
    EXPECT_EQ(doc.GetActiveLayer()->GetWidth(), 100);
    EXPECT_EQ(doc.GetSelection()->GetWidth(), 100);
    EXPECT_EQ(doc.GetAlphaChannels()[0]->GetWidth(), 100);
    EXPECT_EQ(doc.GetUndoName(), "Scale");

    // A single undo has to bring back canvas, layer, selection, channel and guides together.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(CaptureDocument(doc) == before);
}

TEST_F(ScaleImageTest, ALayerScaledToNothingIsRemovedAndComesBackOnUndo)
{
    Canvas(8, 8);
    CSprite* tiny = doc.AddLayer(NewImageLayer("Tiny", 1, 1, 9, 4, 4), -1, FALSE, FALSE);
    // Going from 8 to 2 is a quarter, so the 1 x 1 layer would be 0.25 pixels wide and vanishes,
    // while the 8 x 8 layer survives.
    doc.ScaleImage(2, 2, 2);
    EXPECT_FALSE(doc.IsLayerInStack(tiny));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    doc.UndoLast(TRUE, TRUE, nullptr);
    // Undo must put back the same layer object, not a copy, since the old pointer is looked up and
    // then read.
    EXPECT_TRUE(doc.IsLayerInStack(tiny));
    EXPECT_EQ(tiny->GetWidth(), 1);
    EXPECT_EQ(doc.GetWidth(), 8);
}

TEST_F(ScaleImageTest, AResolutionOnlyChangeRecordsResolutionAndScale)
{
    Canvas(20, 10);
    doc.SetResolution(72, 72);
    // The size equals the canvas, so only the resolution differs, from 72 to 300.
    g_scaleAnswer = {20, 10, 300, 2};
    ASSERT_TRUE(doc.ExecuteCommand(ID_IMAGE_SCALE));
    EXPECT_EQ(doc.GetResolutionX(), 300);
    EXPECT_EQ(doc.GetResolutionY(), 300);
    EXPECT_EQ(doc.GetUndoName(), "Scale");
    // Two steps were recorded, with the resolution below the scale. The first undo takes off the
    // scale and leaves 300; the second returns to 72.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetUndoName(), "Resolution");
    EXPECT_EQ(doc.GetResolutionX(), 300);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetResolutionX(), 72);
    EXPECT_EQ(doc.GetResolutionY(), 72);
    doc.RedoLast();
    EXPECT_EQ(doc.GetResolutionY(), 300);
}

TEST_F(ScaleImageTest, ScaleImageNeedsAnActiveLayerAndFitImageIsAlwaysOn)
{
    CCmdUI scale(ID_IMAGE_SCALE), fit(ID_IMAGE_FIT_IMAGE);
    doc.UpdateCommand(&scale);
    doc.UpdateCommand(&fit);
    EXPECT_FALSE(scale.enabled);
    EXPECT_TRUE(fit.enabled);
    Canvas(20, 10);
    doc.UpdateCommand(&scale);
    EXPECT_TRUE(scale.enabled);
}

} // namespace
