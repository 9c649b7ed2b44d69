// The one-click corrections as commands of the document: what each does to the pixels, the
// selection limiting them, one undo step each, and failures leaving nothing behind.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tests/document/test_support.h"
#include "tests/document/test_support_layers.h"

namespace {

// Gives each test an 8 x 2 canvas without a layer and a prompter whose recorded messages the test
// can read.
class CorrectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        doc.SetCanvasSize(8, 2);
    }
    // Takes the fixture's prompter out again, so the setting does not outlast the test.
    void TearDown() override { SetMessagePrompter(nullptr); }

    // An 8 x 2 layer whose column x has colour(x).
    CDibImage* AddLayer(const std::function<COLORREF(int)>& colour)
    {
        CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 8, 2, 0), -1, FALSE, FALSE);
        CDibImage* image = layer->GetImage();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                image->SetPixelRGB(x, y, colour(x));
        return image;
    }
    // Reads row 1 only; AddLayer fills both rows alike, so one pixel stands for the column.
    static COLORREF At(const CDibImage* image, int x)
    {
        COLORREF value = 0;
        image->GetPixelRGB(x, 1, &value);
        return value;
    }
    static COLORREF Grey(int v) { return RGB(v, v, v); }
    // Runs the document's own command update on a fresh CCmdUI and returns the flag it leaves
    // there.
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        return ui.enabled;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    // Members are built in this order and destroyed in reverse, so the palettes and the undo level
    // are in place before the document exists and outlast it.
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

// Takes each command through a full cycle: enabled, executed, pixels compared, one undo step more,
// then undone back to the first colour.
TEST_F(CorrectionsTest, EachCorrectionChangesThePixelsAsOneUndoStep)
{
    struct Case {
        UINT command;
        std::function<COLORREF(int)> before;
        std::vector<std::pair<int, COLORREF>> after; // column, colour
    };
    // Inverting (200, 100, 0) gives 55, 155 and 255. The red ramp runs from 50 at column 0 to 100
    // at column 7 and is stretched to 0 and 255, while the flat green and blue stay 9. For black
    // and white, 124 is neither the plain mean of 200, 100 and 50 (116) nor the middle of the
    // largest and smallest (125), so the case tells a weighted grey from both.
    const Case cases[] = {
        {ID_ADJUST_AUTO_CONTRAST, [](int x) { return Grey(x < 4 ? 10 : 200); },
         {{0, Grey(0)}, {7, Grey(254)}}},
        {ID_ADJUST_EQUALIZE, [](int) { return Grey(77); }, {{0, Grey(255)}}},
        {ID_ADJUST_EQUALIZE, [](int) { return Grey(0); }, {{0, Grey(0)}}},
        {ID_ADJUST_AUTO_STRETCH_CHANNELS, [](int x) { return RGB(50 + x * 50 / 7, 9, 9); },
         {{0, RGB(0, 9, 9)}, {7, RGB(255, 9, 9)}}},
        {ID_ADJUST_INVERT, [](int) { return RGB(200, 100, 0); }, {{3, RGB(55, 155, 255)}}},
        {ID_ADJUST_BLACK_AND_WHITE, [](int) { return RGB(200, 100, 50); }, {{3, Grey(124)}}},
        {ID_ADJUST_AUTO_GAMMA, [](int) { return Grey(0); }, {{3, Grey(255)}}},
        {ID_ADJUST_AUTO_COLOR, [](int x) { return Grey(x < 4 ? 40 : 160); },
         {{0, Grey(0)}, {7, Grey(254)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        doc.DeleteContents();
        doc.SetCanvasSize(8, 2);
        CDibImage* image = AddLayer(c.before);
        const COLORREF original = At(image, 0);
        // Counted after the layer is added, so that only the command's own step is measured.
        const int steps = doc.GetUndoStepCount();
        ASSERT_TRUE(Enabled(c.command));
        ASSERT_TRUE(doc.ExecuteCommand(c.command));
        for (const auto& [x, colour] : c.after)
            EXPECT_EQ(At(image, x), colour) << std::hex << At(image, x);
        EXPECT_EQ(doc.GetUndoStepCount(), steps + 1);
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(At(image, 0), original);
    }
    // The recorder is not cleared between cases, so one check covers them all.
    EXPECT_TRUE(prompter->prompts.empty());
}

// Columns 0 and 1 set the ends of the span and the others hold its middle: (100 - 50) x 255 / 100
// = 127.5, so the expected 127 pins truncation.
TEST_F(CorrectionsTest, StretchingARedSpanOf50To150Maps100To127)
{
    CDibImage* image = AddLayer([](int x) { return RGB(x == 0 ? 50 : x == 1 ? 150 : 100, 0, 0); });
    ASSERT_TRUE(doc.ApplyAutoStretchChannels());
    EXPECT_EQ(GetRValue(At(image, 2)), 127);
}

TEST_F(CorrectionsTest, ASelectionLimitsTheChangeToItsMask)
{
    CDibImage* image = AddLayer([](int) { return Grey(40); });
    doc.SetSelection(CChannel::NewSelection(8, 2, &doc));
    // The last two numbers are a width and a height: columns 2 to 4 must invert from 40 to 215,
    // the others stay.
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 0, 3, 2);
    ASSERT_TRUE(doc.ApplyInvert());
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(At(image, x), Grey(x >= 2 && x < 5 ? 215 : 40)) << x;
}

// ExecuteCommand still returns true here, as the command was handled; the failure shows in the
// message, the unchanged pixels and the undo count.
TEST_F(CorrectionsTest, AOneColourAutoContrastFailsLeavingNoStep)
{
    CDibImage* image = AddLayer([](int) { return Grey(90); });
    const int steps = doc.GetUndoStepCount();
    ASSERT_TRUE(doc.ExecuteCommand(ID_ADJUST_AUTO_CONTRAST));
    EXPECT_EQ(At(image, 3), Grey(90));
    EXPECT_EQ(doc.GetUndoStepCount(), steps);
    // A step begun and then undone could leave something to redo, so this is checked as well.
    EXPECT_FALSE(doc.CanRedo());
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to auto contrast image");
}

// The fixture adds no layer of its own. One command is executed although it is disabled, to show
// that it checks for the layer itself and reports the lack.
TEST_F(CorrectionsTest, WithoutAnActiveLayerTheCommandsAreOffAndStretchSaysSo)
{
    for (UINT id : {ID_ADJUST_INVERT, ID_ADJUST_AUTO_CONTRAST, ID_ADJUST_EQUALIZE,
                    ID_ADJUST_BLACK_AND_WHITE, ID_ADJUST_AUTO_STRETCH_CHANNELS,
                    ID_FILTER_REDUCE_NOISE, ID_ADJUST_AUTO_LEVELS, ID_ADJUST_AUTO_GAMMA,
                    ID_ADJUST_AUTO_COLOR})
        EXPECT_FALSE(Enabled(id)) << id;
    doc.ExecuteCommand(ID_ADJUST_AUTO_STRETCH_CHANNELS);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "No active layer!");
}

// The grey runs from 60 at column 0 to 200 at column 7, so stretching must push both ends
// outwards; the inequalities leave the exact mapping open.
TEST_F(CorrectionsTest, AutoLevelsStretchesEachChannelAsOneLevelStep)
{
    CDibImage* image = AddLayer([](int x) { return RGB(60 + x * 20, 60 + x * 20, 60 + x * 20); });
    const int steps = doc.GetUndoStepCount();
    ASSERT_TRUE(doc.ExecuteCommand(ID_ADJUST_AUTO_LEVELS));
    EXPECT_LT(GetRValue(At(image, 0)), 60);
    EXPECT_GT(GetRValue(At(image, 7)), 200);
    EXPECT_EQ(doc.GetUndoStepCount(), steps + 1);
}

} // namespace
