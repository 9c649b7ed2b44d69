// Quick mask mode and guides on the document, with their undo steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "test_support_layers.h"

namespace {

// Starts each test with one 8 x 6 layer and a selection channel of the same size with nothing
// selected, so quick mask values can be compared cell by cell with the selection.
class QuickMask : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(8, 6);
        doc.AddLayer(NewImageLayer("Layer", 8, 6), -1, FALSE, FALSE);
        doc.SetSelection(CChannel::NewSelection(8, 6, &doc));
    }
    CChannel* Qmask() const { return doc.FindChannel("Qmask"); }
    // Reads row by row, so two channels of the same size give equal lists only if every cell
    // agrees.
    static std::vector<int> Values(CChannel* channel)
    {
        std::vector<int> values;
        for (int y = 0; y < channel->GetHeight(); ++y)
            for (int x = 0; x < channel->GetWidth(); ++x)
                values.push_back(channel->GetValueAt(x, y));
        return values;
    }

    CImageDoc doc;
};

// The command is a toggle. Turning it on makes a channel named "Qmask" that becomes the edited
// channel; turning it off removes that channel and hands its content back as the selection.
TEST_F(QuickMask, EmptySelectionGivesAnEmptyEditedQmask)
{
    EXPECT_TRUE(doc.ExecuteCommand(ID_SELECT_QUICK_MASK_MODE));
    EXPECT_TRUE(doc.IsQuickMaskOn());
    CChannel* qmask = Qmask();
    ASSERT_NE(qmask, nullptr);
    // The channel's colour bytes run blue, green, red, so this is the default red overlay.
    EXPECT_EQ(std::vector<int>(qmask->GetColor(), qmask->GetColor() + 3),
              (std::vector<int>{0, 0, 255}));
    // The default 50 percent on a scale of 255 is 127.5, cut to 127.
    EXPECT_EQ(qmask->GetOpacity(), 127);
    EXPECT_EQ(Values(qmask), std::vector<int>(48, 0));
    EXPECT_EQ(doc.GetEditedChannel(), qmask);
    EXPECT_EQ(doc.GetUndoName(), "Enable Quick Mask");
    CCmdUI ui(ID_SELECT_QUICK_MASK_MODE);
    doc.UpdateCommand(&ui);
    EXPECT_EQ(ui.checked, 1);

    EXPECT_TRUE(doc.ExecuteCommand(ID_SELECT_QUICK_MASK_MODE));
    EXPECT_FALSE(doc.IsQuickMaskOn());
    EXPECT_EQ(Qmask(), nullptr);
    EXPECT_TRUE(doc.GetSelection()->IsEmpty());
    EXPECT_EQ(doc.GetUndoName(), "Disable Quick Mask");
}

// Turning the mode on moves the selection into the channel and leaves the selection empty. Flag,
// channel and selection must come back together in one undo, otherwise the selected area would be
// lost or present twice.
TEST_F(QuickMask, SelectionMovesThereAndBackAndOneUndoRestoresAll)
{
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 3, 2);
    const std::vector<int> selected = Values(doc.GetSelection());
    doc.SetOverlayOptions(40, RGB(10, 20, 30));

    doc.OnQuickMask();
    ASSERT_NE(Qmask(), nullptr);
    EXPECT_EQ(Values(Qmask()), selected);
    EXPECT_TRUE(doc.GetSelection()->IsEmpty());
    // 40 percent of 255 is 102, and RGB(10, 20, 30) is stored with blue first as 30, 20, 10.
    EXPECT_EQ(Qmask()->GetOpacity(), 102);
    EXPECT_EQ(std::vector<int>(Qmask()->GetColor(), Qmask()->GetColor() + 3),
              (std::vector<int>{30, 20, 10}));

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_FALSE(doc.IsQuickMaskOn());
    EXPECT_EQ(Qmask(), nullptr);
    EXPECT_EQ(Values(doc.GetSelection()), selected);

    doc.RedoLast();
    EXPECT_TRUE(doc.IsQuickMaskOn());
    ASSERT_NE(Qmask(), nullptr);
    // Turning the mode off after a redo proves that the restored channel still holds the
    // selection's values, not just its name.
    doc.OnQuickMask();
    EXPECT_EQ(Qmask(), nullptr);
    EXPECT_EQ(Values(doc.GetSelection()), selected);
}

// The rectangle covers columns 2 to 4 and rows 1 to 2, so (3, 2) is selected and stays grey while
// (0, 0) is tinted.
TEST_F(QuickMask, OverlayTintsWhatIsNotSelected)
{
    doc.GetLayerList().GetAt(0)->GetImage()->FillRGB(200, 200, 200);
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 3, 2);
    const auto composite = [this](int x, int y) {
        doc.CompositeRegion(0, 0, 8, 6);
        COLORREF value = 0;
        doc.GetCompositeImage()->GetPixelRGB(x, y, &value);
        return value;
    };
    doc.OnQuickMask();
    EXPECT_EQ(composite(3, 2), RGB(200, 200, 200));
    const COLORREF tinted = composite(0, 0);
    // Half red over grey 200 lifts red to about 227 and halves green and blue to about 100. The
    // bounds leave room for rounding.
    EXPECT_GT(GetRValue(tinted), 200);
    EXPECT_LT(GetGValue(tinted), 120);
    EXPECT_EQ(GetGValue(tinted), GetBValue(tinted));

    doc.OnQuickMask();
    EXPECT_EQ(composite(0, 0), RGB(200, 200, 200));
}

// If a "Qmask" channel is already there, turning the mode on uses it and records no undo step. If
// it has been removed meanwhile, turning the mode off must still clear the flag.
TEST_F(QuickMask, AnExistingQmaskOrNoneChangesOnlyTheFlag)
{
    doc.AddChannel(CChannel::NewChannel(8, 6, "Qmask", 10, nullptr, &doc));
    const int steps = doc.GetUndoStepCount();
    doc.OnQuickMask();
    EXPECT_TRUE(doc.IsQuickMaskOn());
    EXPECT_EQ(doc.GetUndoStepCount(), steps);

    doc.DisableQuickMask(Qmask());
    EXPECT_FALSE(doc.IsQuickMaskOn());
    EXPECT_EQ(Qmask(), nullptr);
    EXPECT_TRUE(doc.GetSelection()->IsEmpty());
    // Counted before the mode goes on again, since making a new channel is recorded, unlike the
    // flag change above.
    const int after = doc.GetUndoStepCount();
    doc.OnQuickMask(); // on: a new Qmask
    doc.RemoveChannel(Qmask(), FALSE);
    doc.OnQuickMask(); // off without a Qmask
    EXPECT_FALSE(doc.IsQuickMaskOn());
    EXPECT_GT(doc.GetUndoStepCount(), after);
}

TEST_F(QuickMask, OptionsCommandOffInQuickMaskModeAndKeepsValuesOnCancel)
{
    // Being static, it can be read by the lambda without a capture and switched between the two
    // runs.
    static BOOL accept;
    TheDocumentDialogs().askQuickMaskOptions = [](int& opacity, COLORREF& color) {
        EXPECT_EQ(opacity, 50);
        EXPECT_EQ(color, 255u);
        opacity = 80;
        color = RGB(0, 255, 0);
        return accept;
    };
    accept = FALSE;
    EXPECT_TRUE(doc.ExecuteCommand(ID_SELECT_QUICK_MASK_OPTIONS));
    EXPECT_EQ(doc.GetOverlayOpacity(), 50);
    EXPECT_EQ(doc.GetOverlayColor(), 255u);

    doc.SetChannelOverlay(50, 255); // turns quick mask on
    CCmdUI ui(ID_SELECT_QUICK_MASK_OPTIONS);
    doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
    // The command is disabled while quick mask is on, so the mode must end before the accepted
    // run.
    doc.SetQuickMaskFlag(FALSE);

    accept = TRUE;
    const int steps = doc.GetUndoStepCount();
    EXPECT_TRUE(doc.ExecuteCommand(ID_SELECT_QUICK_MASK_OPTIONS));
    EXPECT_EQ(doc.GetOverlayOpacity(), 80);
    EXPECT_EQ(doc.GetOverlayColor(), RGB(0, 255, 0));
    // Overlay options are settings, not edits, and leave the undo history as it was.
    EXPECT_EQ(doc.GetUndoStepCount(), steps);
    // The dialog hooks are shared by the whole program. Resetting them keeps this lambda and its
    // expectations out of later tests.
    TheDocumentDialogs() = DocumentDialogs{};
}

class Guides : public ::testing::Test {
protected:
    // Odd sizes make the halves fall between pixels, which the crosshair test relies on.
    void SetUp() override { doc.SetCanvasSize(101, 51); }
    // Lists each guide as orientation, 0 for horizontal and 1 for vertical, with its position. A
    // document without a guide list gives an empty result.
    std::vector<std::pair<int, int>> Placed() const
    {
        std::vector<std::pair<int, int>> placed;
        if (const auto* guides = doc.GetGuideList())
            for (const GuideRecord* guide : *guides)
                placed.emplace_back(guide->orientation, guide->position);
        return placed;
    }
    CImageDoc doc;
};

// Undoing the add takes the guide out of the list and sets its position to -1, but the record
// itself lives on, held by the step, so redo can put it back at 100.
TEST_F(Guides, AddUndoRedo)
{
    GuideRecord* guide = doc.AddHorizontalGuide(100, TRUE);
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{0, 100}}));
    EXPECT_EQ(doc.GetUndoName(), "Add Horizontal Guide");
    EXPECT_EQ(guide->refCount, 1);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(guide->position, -1);
    doc.RedoLast();
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{0, 100}}));
    // An undone add that is dropped leaves the guide to the document, which frees it.
    doc.UndoLast(TRUE, FALSE, nullptr);
}

// A vertical guide may stand from 0 to the width itself: on a canvas 101 wide, 101 is the far edge
// and 102 is refused. A refused move returns null, keeps the position and records no step.
TEST_F(Guides, MoveStaysOnTheCanvas)
{
    GuideRecord* vertical = doc.AddVerticalGuide(10, FALSE);
    EXPECT_EQ(doc.MoveGuide(vertical, 101, TRUE), vertical);
    EXPECT_EQ(vertical->position, 101);
    EXPECT_EQ(doc.GetUndoName(), "Move Guide");
    for (int refused : {102, -1, -5}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(doc.MoveGuide(vertical, refused, TRUE), nullptr);
        EXPECT_EQ(vertical->position, 101);
    }
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    GuideRecord* horizontal = doc.AddHorizontalGuide(3, FALSE);
    // 52 would fit the width but not the height of 51, so a horizontal guide is measured against
    // the height.
    EXPECT_EQ(doc.MoveGuide(horizontal, 52, TRUE), nullptr);
    EXPECT_EQ(doc.MoveGuide(horizontal, 51, TRUE), horizontal);

    // Only the two moves were recorded, as both guides were added without a step. Undoing them
    // returns the guides to 3 and 10 and removes neither.
    doc.UndoLast(TRUE, TRUE, nullptr);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{0, 3}, {1, 10}}));
}

// Whether the record is freed depends on the undo steps that refer to it. The guide at 5 has none
// and goes at once; the one at 7 has a move step that would otherwise reach freed memory.
TEST_F(Guides, ReleaseFreesAGuideNoStepHolds)
{
    doc.AddHorizontalGuide(4, FALSE);
    GuideRecord* loose = doc.AddHorizontalGuide(5, FALSE);
    doc.ReleaseGuide(loose); // freed: the sanitizer sees any later use
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{0, 4}}));

    // A guide a step holds keeps its place in the list (and in snapping), at -1, until the
    // step places it.
    GuideRecord* held = doc.AddVerticalGuide(7, FALSE);
    doc.MoveGuide(held, 9, TRUE);
    doc.ReleaseGuide(held);
    EXPECT_EQ(held->position, -1);
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{1, -1}, {0, 4}}));
    doc.UndoLast(TRUE, TRUE, nullptr); // the move step still reaches it
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{1, 7}, {0, 4}}));
}

// The crosshair sits at half the canvas in whole numbers, 101 / 2 = 50 and 51 / 2 = 25, and
// records one step per guide. Clearing wraps its steps in a group, so a single undo brings all
// three guides back.
TEST_F(Guides, CrosshairAndClear)
{
    EXPECT_TRUE(doc.ExecuteCommand(ID_VIEW_CROSSHAIR_GUIDES));
    EXPECT_EQ(Placed(), (std::vector<std::pair<int, int>>{{1, 50}, {0, 25}}));
    EXPECT_EQ(doc.GetUndoStepCount(), 2);
    doc.AddVerticalGuide(7, TRUE);

    // Counts raw records, group ends included. Three guides at two steps each plus the two ends
    // make 8.
    const std::size_t before = doc.GetUndoArray().size();
    EXPECT_TRUE(doc.ExecuteCommand(ID_VIEW_CLEAR_GUIDES));
    EXPECT_EQ(doc.GetGuideList(), nullptr);
    // The group's two end records around two steps per guide.
    const auto& undo = doc.GetUndoArray();
    ASSERT_EQ(undo.size() - before, 8u);
    std::vector<std::string> names;
    // Starts one past the group's first record and stops before its last, leaving the six steps
    // between them.
    for (std::size_t i = before + 1; i + 1 < undo.size(); ++i)
        names.push_back(undo[i]->m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"Clear Guides", "Remove Guide", "Clear Guides",
                                               "Remove Guide", "Clear Guides", "Remove Guide"}));
    CCmdUI ui(ID_VIEW_CLEAR_GUIDES);
    doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);

    doc.UndoLast(TRUE, TRUE, nullptr);
    auto placed = Placed();
    // Sorted because only the set of restored guides matters here, not their order in the list.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{0, 25}, {1, 7}, {1, 50}}));
}

} // namespace
