/*
 * Builds a document for each row of a table, runs five command update rules on it and compares the
 * enabled states, joined into a string of digits, with the row's expectation. A separate test
 * follows which image counts as the active one while a layer, its mask or an alpha channel is
 * being edited. The command lock is state outside the document, so the fixture resets it after
 * each row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "test_support_layers.h"

namespace {

enum Edit { NONE, CHANNEL, MASK };

// The alpha, mask, selected and floating settings need a layer to act on, so they have no effect
// in a row whose activeLayer is false.
struct RuleCase {
    const char* name;
    int mode;
    bool locked;
    bool activeLayer;
    bool alpha;
    Edit edit;
    bool selected;
    bool floating;
    // Enabled by UpdateActiveLayerCommand, UpdateLayerCommand, UpdateLayerPixelCommand,
    // UpdateLayerAlphaCommand and UpdateCopyCommand, in that order.
    std::string expected;
};

class CommandRulesTest : public ::testing::TestWithParam<RuleCase> {
protected:
    // The lock outlives the document, so a locked row would otherwise disable commands in the
    // tests that run after it.
    void TearDown() override { SetCommandLock(FALSE); }
};

std::string Enabled(CImageDoc& doc)
{
    // The order here fixes the meaning of each digit: "11101" says that the fourth rule alone, the
    // one for layer alpha, left its command disabled.
    void (CImageDoc::*const rules[])(CCmdUI*) = {
        &CImageDoc::UpdateActiveLayerCommand, &CImageDoc::UpdateLayerCommand,
        &CImageDoc::UpdateLayerPixelCommand, &CImageDoc::UpdateLayerAlphaCommand,
        &CImageDoc::UpdateCopyCommand};
    std::string states;
    for (auto rule : rules) {
        // Each rule gets a fresh object, so the state one rule sets cannot show up in the digit of
        // the next.
        CCmdUI ui(1);
        (doc.*rule)(&ui);
        states += ui.enabled ? '1' : '0';
    }
    return states;
}

TEST_P(CommandRulesTest, SharedRulesOverDocumentStates)
{
    const RuleCase& c = GetParam();
    CImageDoc doc;
    doc.SetCanvasSize(6, 4);
    doc.SetSelection(CChannel::NewSelection(6, 4, &doc));
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(6, 4, "Alpha", 50, nullptr, &doc));
    if (c.activeLayer) {
        CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 6, 4, 0x40), -1, FALSE, FALSE);
        if (c.alpha)
            layer->GetImage()->CreateAlpha(255);
        if (c.edit == MASK) {
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            layer->SetMaskEdited(TRUE);
        }
        // A piece is floated from selected pixels, so a floating row also needs this 2 x 2
        // selection at (1, 1), even when its selected field is false.
        if (c.selected || c.floating)
            doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 1, 1, 2, 2);
        if (c.floating)
            ASSERT_NE(doc.FloatSelection(layer->GetImage(), 0, 0, FALSE), nullptr);
    }
    if (c.edit == CHANNEL)
        doc.SetEditedChannelMember(channel.get());
    // Mode and lock come last, so the layer, mask and floating piece are built before either can
    // affect the result.
    doc.SetEditMode(c.mode);
    SetCommandLock(c.locked);
    EXPECT_EQ(Enabled(doc), c.expected);
    // The channel is declared after the document and is destroyed before it, so the document must
    // let go of the pointer first.
    doc.SetEditedChannelMember(nullptr);
}

// In mode 3 the lock turns all five commands off, while in mode 2 copying stays enabled under it:
// "11001" becomes "00001".
INSTANTIATE_TEST_SUITE_P(
    States, CommandRulesTest,
    ::testing::Values(
        RuleCase{"OpaqueLayer", 3, false, true, false, NONE, false, false, "11100"},
        RuleCase{"LayerWithAlpha", 3, false, true, true, NONE, false, false, "11110"},
        RuleCase{"Selected", 3, false, true, false, NONE, true, false, "11101"},
        RuleCase{"FloatingWithoutSelection", 3, false, true, true, NONE, false, true, "11111"},
        RuleCase{"Locked", 3, true, true, true, NONE, true, false, "00000"},
        RuleCase{"NoActiveLayer", 3, false, false, false, NONE, false, false, "00000"},
        RuleCase{"ChannelEdited", 3, false, true, true, CHANNEL, false, false, "10000"},
        RuleCase{"MaskEdited", 3, false, true, true, MASK, false, false, "10000"},
        RuleCase{"ModeFour", 4, false, true, true, NONE, true, false, "00000"},
        RuleCase{"OptimizedMode", 2, false, true, true, NONE, false, false, "11001"},
        RuleCase{"OptimizedModeLocked", 2, true, true, true, NONE, false, false, "00001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActiveImageTest, KindFollowsWhatIsEdited)
{
    CImageDoc doc;
    doc.SetCanvasSize(6, 4);
    // Starts at a value that matches neither the layer nor the mask kind checked below.
    int kind = -1;
    EXPECT_EQ(doc.GetActiveImage(&kind), nullptr);
    EXPECT_EQ(doc.GetActiveLayerImage(), nullptr);

    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 6, 4), -1, FALSE, FALSE);
    EXPECT_EQ(doc.GetActiveImage(&kind), layer->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_LAYER);

    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    layer->SetMaskEdited(FALSE);
    EXPECT_EQ(doc.GetActiveImage(&kind), layer->GetImage()) << "a mask not in edit";
    layer->SetMaskEdited(TRUE);
    EXPECT_EQ(doc.GetActiveImage(&kind), layer->GetLayerMask()->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_LAYER_MASK);
    // The layer's own image is still returned here, although the active image is now the mask.
    EXPECT_EQ(doc.GetActiveLayerImage(), layer->GetImage());

    // An edited alpha channel wins over the layer's edited mask.
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(6, 4, "Alpha", 50, nullptr, &doc));
    doc.SetEditedChannelMember(channel.get());
    EXPECT_EQ(doc.GetActiveImage(&kind), channel->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_CHANNEL);
    doc.SetEditedChannelMember(nullptr);
}

} // namespace
