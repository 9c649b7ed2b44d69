// Lining up the linked layers with the active layer or the selection.

#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// Holds a 400 x 100 document whose layers differ only in x, width and linked state, so one
// coordinate is enough to judge an alignment. Members are built from top to bottom and destroyed
// in reverse, so the palettes and the undo level exist before the document and outlast it.
class AlignLayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        doc.SetCanvasSize(400, 100);
    }
    void TearDown() override { SetMessagePrompter(nullptr); }

    CSprite* Add(int x, int width, bool linked = true)
    {
        CSprite* layer = doc.AddLayer(NewImageLayer("L", width, 10, 0, x, 0), -1, FALSE, FALSE);
        layer->SetLinked(linked);
        return layer;
    }
    static int X(const CSprite* layer)
    {
        int x = 0, y = 0;
        layer->GetPosition(&x, &y);
        return x;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

// The active layer gives the target edge: its left side is at 10, so the linked layer goes from 40
// to 10. The unlinked layer at 70 takes no part.
TEST_F(AlignLayersTest, LeftEdgesMeetTheActiveLayerAsOneUndoGroup)
{
    CSprite* linked = Add(40, 20);
    CSprite* unlinked = Add(70, 20, false);
    CSprite* active = Add(10, 30, false);
    doc.SetActiveLayer(active);
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_ALIGN_LEFT));
    EXPECT_EQ(X(linked), 10);
    EXPECT_EQ(X(active), 10);
    EXPECT_EQ(X(unlinked), 70);
    // A single undo call must bring the linked layer back to 40.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(X(linked), 40);
}

TEST_F(AlignLayersTest, RightEdgesMeetTheSelectionAndTheActiveLayerGoesAlongUnlinked)
{
    CSprite* linked = Add(100, 50);
    CSprite* active = Add(0, 30, false);
    doc.SetActiveLayer(active);
    doc.SetSelection(CChannel::NewSelection(400, 100, &doc));
    // The rectangle is given as x, y, width and height, so its right edge lies at 200 + 100 = 300.
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 200, 0, 100, 10);
    ASSERT_TRUE(doc.ExecuteCommand(ID_LINKED_ALIGN_RIGHT));
    // Each layer is placed by its own width against the edge at 300: 300 - 50 = 250 for the linked
    // one and 300 - 30 = 270 for the active one, which moves here although it is not linked.
    EXPECT_EQ(X(linked), 250);
    EXPECT_EQ(X(active), 270);
}

TEST_F(AlignLayersTest, LockedLayersStayAndAreCountedInTheWarning)
{
    CSprite* a = Add(40, 20);
    CSprite* b = Add(60, 20);
    CSprite* moved = Add(80, 20);
    a->SetPositionLocked(TRUE);
    b->SetPositionLocked(TRUE);
    // The active layer is left unlinked at x = 5, which makes 5 the target for the three linked
    // layers. Two of them are locked, so only the third arrives there, and the warning counts 2.
    doc.SetActiveLayer(Add(5, 20, false));
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_ALIGN_LEFT));
    EXPECT_EQ(X(a), 40);
    EXPECT_EQ(X(b), 60);
    EXPECT_EQ(X(moved), 5);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Warning: 2 layers are locked and are not aligned.");
}

TEST_F(AlignLayersTest, CommandsNeedAnActiveLayerOrASelection)
{
    // The document has no layers and no selection at this point, so neither the command for the
    // active layer nor the one for the selection has anything to align with.
    CCmdUI toLayer(ID_LAYER_ALIGN_TOP), toSelection(ID_LINKED_ALIGN_TOP);
    doc.UpdateCommand(&toLayer);
    doc.UpdateCommand(&toSelection);
    EXPECT_FALSE(toLayer.enabled);
    EXPECT_FALSE(toSelection.enabled);
    // Calling the method directly gets past the disabled command; it then returns 0 and says why
    // in a prompt.
    EXPECT_EQ(doc.AlignLinkedLayers(1, ALIGN_TO_ACTIVE_LAYER), 0);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "No active layer to align with");
}

} // namespace
