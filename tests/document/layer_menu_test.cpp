// The Layer menu's commands on the document: their enabling rules over small stacks, the
// order workers and their refusals, rename, merge down and new layers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "test_support_layers.h"

namespace {

using Names = std::vector<std::string>;

// The commands whose states the rule table lists, in its order.
constexpr UINT kRuleCommands[] = {
    ID_LAYER_DELETE,    ID_LAYER_DUPLICATE,  ID_LAYER_ANCHOR,
    ID_LAYER_MOVE_UP,   ID_LAYER_MOVE_DOWN,  ID_LAYER_MERGE_DOWN,
    ID_LAYER_ADD_MASK_REVEAL_ALL, ID_LAYER_DELETE_MASK, ID_LAYER_EDIT_MASK,
};

// Turns the enabled states into one digit per rule command, so "110000100" means Delete, Duplicate
// and Add Mask are on and the rest are off. An id the document does not handle fails the
// expectation, and its digit is still written, so later digits keep their positions.
std::string States(CImageDoc& doc)
{
    std::string states;
    for (UINT id : kRuleCommands) {
        CCmdUI ui(id);
        EXPECT_TRUE(doc.UpdateCommand(&ui)) << id;
        states += ui.enabled ? '1' : '0';
    }
    return states;
}

// Gives each test an empty document and a prompter that records messages where a user would be
// asked. The prompter, the command lock and the dialog table live outside the document, so
// TearDown puts them back and the next test starts from the same state.
class LayerMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(4, 3);
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        SetCommandLock(FALSE);
        TheDocumentDialogs() = DocumentDialogs{};
    }
    // Layers named from the bottom up, the last one active.
    void Build(const Names& bottomUp)
    {
        // Each layer lands above the ones before it, while stack indices count from the top. After
        // Build({"c", "b", "a"}), Stack() reads a, b, c and Layer(0) is "a".
        for (const std::string& name : bottomUp)
            doc.AddLayer(NewImageLayer(name), -1, FALSE, FALSE);
    }
    CSprite* Layer(int index) { return doc.GetLayerList().GetAt(index); }
    Names Stack() const { return StackNames(doc.GetLayerList()); }
    // Collects the message texts in the order they were shown. Comparing the result with a
    // one-element list therefore also proves that no second message followed.
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : prompts->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    CImageDoc doc;
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

// One row of the rule table. The mask and floating flags work on the layer at the active index, so
// a row that sets either of them needs an index of 0 or more.
struct RuleCase {
    const char* name;
    int layers;
    int active; // stack index, -1 for none
    bool mask;
    bool floating;
    bool locked;
    int mode;
    // Delete, Duplicate, Anchor, Move Up, Move Down, Merge Down, Add Mask, Delete Mask,
    // Edit Mask.
    const char* expected;
};

class LayerMenuRules : public LayerMenu, public ::testing::WithParamInterface<RuleCase> {};

// Builds the stack a row describes, then compares all nine command states at once, so a change in
// one rule shows up as one differing digit.
TEST_P(LayerMenuRules, EnableByStackAndState)
{
    const RuleCase& c = GetParam();
    for (int i = 0; i < c.layers; ++i)
        doc.AddLayer(NewImageLayer("L" + std::to_string(i)), -1, FALSE, FALSE);
    // Adding layers leaves the last one active, so the row without an active layer has to clear it
    // explicitly.
    if (c.active >= 0)
        doc.SetActiveLayer(Layer(c.active));
    else
        doc.SetActiveLayer(nullptr);
    if (c.mask)
        Layer(c.active)->AttachMask(Layer(c.active)->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    if (c.floating) {
        // The selection must exist and cover pixels before the float, because the floating piece
        // is cut from it.
        doc.SetSelection(CChannel::NewSelection(4, 3, &doc));
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 1, 1, 2, 1);
        ASSERT_NE(doc.FloatSelection(Layer(c.active)->GetImage(), 0, 0, FALSE), nullptr);
    }
    // The mode and the lock come last, so neither can affect how the stack, the mask or the
    // floating piece is built.
    doc.SetEditMode(c.mode);
    SetCommandLock(c.locked);
    EXPECT_EQ(States(doc), c.expected);
}

// In a stack of two, the top layer has Move Down on and Move Up off ("01"), and the bottom layer
// has the reverse ("10"). Merge Down is on for both, and off only for a lone layer among the plain
// rows. A mask flips the last three digits from "100" to "011". Mode 4 turns off even the mask
// toggle that works under the lock.
INSTANTIATE_TEST_SUITE_P(
    Stacks, LayerMenuRules,
    ::testing::Values(RuleCase{"OneLayer", 1, 0, false, false, false, 3, "110000100"},
                      RuleCase{"TopOfTwo", 2, 0, false, false, false, 3, "110011100"},
                      RuleCase{"BottomOfTwo", 2, 1, false, false, false, 3, "110101100"},
                      RuleCase{"MiddleOfThree", 3, 1, false, false, false, 3, "110111100"},
                      RuleCase{"WithMask", 3, 1, true, false, false, 3, "110111011"},
                      // The floating layer is the active top layer of two.
                      RuleCase{"Floating", 1, 0, false, true, false, 3, "101001000"},
                      // The mask toggles ignore the lock.
                      RuleCase{"LockedWithMask", 2, 0, true, false, true, 3, "000000001"},
                      RuleCase{"NoActiveLayer", 2, -1, false, false, false, 3, "000000000"},
                      RuleCase{"ModeFour", 2, 0, true, false, false, 4, "000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer being moved is "bottom", at index 1. It has no alpha plane, which stops Bring to Top
// but not Move Up, although in a stack of two both would lead to the same order.
TEST_F(LayerMenu, BringToTopNeedsAlphaWhereMoveUpDoesNot)
{
    Build({"bottom", "top"});
    doc.SetActiveLayer(Layer(1));
    ASSERT_FALSE(Layer(1)->GetImage()->HasAlpha());

    // The command returns true although the move is refused. The refusal can be seen in the
    // message, the unchanged order and the empty undo list.
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_BRING_TO_TOP));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Can't move Layer up without alpha channel"});
    EXPECT_EQ(Stack(), (Names{"top", "bottom"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 0);

    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_MOVE_UP));
    EXPECT_EQ(Stack(), (Names{"bottom", "top"}));
    EXPECT_EQ(doc.GetUndoName(), "Layer Reposition");
}

TEST_F(LayerMenu, OrderWorkersRefuseAtTheEnds)
{
    Build({"c", "b", "a"});
    // Layer "a" gets an alpha plane so that its refusal can only be about its place. It also needs
    // the plane at the end of the test, where it is brought back to the top from the bottom.
    Layer(0)->GetImage()->CreateAlpha(255);
    // Each row pairs a worker with the index at which it has nowhere to go: 0 for the upward moves
    // and 2, the last of three, for the downward ones.
    struct {
        CSprite* (CImageDoc::*worker)(CSprite*);
        int index;
        const char* message;
    } refusals[] = {
        {&CImageDoc::BringLayerToTop, 0, "Layer is already on top"},
        {&CImageDoc::MoveLayerUp, 0, "Layer is already on top"},
        {&CImageDoc::MoveLayerDown, 2, "Layer is already on bottom"},
        {&CImageDoc::SendLayerToBottom, 2, "Layer is already on bottom"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        // The prompter keeps adding to its list, so it is emptied before each worker to leave just
        // that worker's message.
        prompts->prompts.clear();
        EXPECT_EQ((doc.*r.worker)(Layer(r.index)), nullptr);
        EXPECT_EQ(Prompts(), std::vector<std::string>{r.message});
    }
    EXPECT_EQ(Stack(), (Names{"a", "b", "c"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 0);

    CSprite* a = Layer(0);
    // A worker returns the layer it moved, where a refusal returns null.
    EXPECT_EQ(doc.SendLayerToBottom(a), a);
    EXPECT_EQ(Stack(), (Names{"b", "c", "a"}));
    EXPECT_NE(doc.BringLayerToTop(Layer(2)), nullptr);
    EXPECT_EQ(Stack(), (Names{"a", "b", "c"}));
}

TEST_F(LayerMenu, RepositionUndoesAndRedoes)
{
    Build({"c", "b", "a"});
    CSprite* a = Layer(0);
    EXPECT_EQ(doc.MoveLayerTo(a, 99, TRUE), a); // clamped to the bottom
    EXPECT_EQ(Stack(), (Names{"b", "c", "a"}));
    EXPECT_EQ(doc.MoveLayerTo(a, 2, TRUE), nullptr); // already there: nothing recorded
    // Two moves were asked for but one step is recorded, since the second found the layer already
    // at index 2.
    EXPECT_EQ(doc.GetUndoStepCount(), 1);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Stack(), (Names{"a", "b", "c"}));
    doc.RedoLast();
    EXPECT_EQ(Stack(), (Names{"b", "c", "a"}));
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Stack(), (Names{"a", "b", "c"}));

    // A layer that is not in the document's stack is refused with null. It stays owned by the
    // test, which frees it.
    std::unique_ptr<CSprite> outside(NewImageLayer("outside"));
    EXPECT_EQ(doc.MoveLayerTo(outside.get(), 0, TRUE), nullptr);
}

TEST_F(LayerMenu, RenameThroughItsDialogWithUndo)
{
    Build({"Layer"});
    static std::string answer;
    TheDocumentDialogs().askLayerName = [](std::string& name) {
        // The dialog receives the current name to edit. Both calls see "Layer", because the first
        // answer leaves the name as it was.
        EXPECT_EQ(name, "Layer");
        name = answer;
        return TRUE;
    };
    answer = "Layer";
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_RENAME));
    EXPECT_EQ(doc.GetUndoStepCount(), 0); // the same name records nothing

    answer = "Sky";
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_RENAME));
    EXPECT_EQ(Stack(), Names{"Sky"});
    EXPECT_EQ(doc.GetUndoName(), "Layer Rename");
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Stack(), Names{"Layer"});
    doc.RedoLast();
    EXPECT_EQ(Stack(), Names{"Sky"});

    // With no dialog to ask for a name, the command is disabled.
    TheDocumentDialogs().askLayerName = nullptr;
    CCmdUI ui(ID_LAYER_RENAME);
    doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
}

TEST_F(LayerMenu, MergeDownTakesTheNextVisibleLayer)
{
    Build({"bottom", "hidden", "top"});
    // The stack is top, hidden, bottom. The merge passes over index 1 and joins "top" with
    // "bottom", which leaves "hidden" at index 0 and the merged layer below it.
    Layer(1)->SetVisible(FALSE, FALSE);
    doc.SetActiveLayer(Layer(0));
    CSprite* merged = doc.MergeLayerDown(Layer(0), 0, TRUE);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(Layer(0)->GetName(), "hidden");

    // The bottom layer has nothing below it: it is merged alone, into a layer in its place.
    CSprite* bottom = Layer(1);
    CSprite* alone = doc.MergeLayerDown(bottom, 0, TRUE);
    ASSERT_NE(alone, nullptr);
    // The lone merge makes a new layer object while the count stays at 2. The old pointer is
    // compared by address and not read, as its layer has left the stack.
    EXPECT_NE(alone, bottom);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(doc.GetLayerList().GetBottom(), alone);
}

// A plain first layer gets no alpha plane, and a plain layer above others gets an opaque one. A
// transparent layer has a plane of zeros in either case.
TEST_F(LayerMenu, NewLayerAlphaByStackAndContent)
{
    struct {
        const char* name;
        bool emptyStack;
        int content;
        int alpha; // -1: no alpha plane
    } cases[] = {
        {"FirstLayer", true, 0, -1},
        {"OnAStack", false, 0, 255},
        {"Transparent", false, NEW_LAYER_TRANSPARENT, 0},
        {"TransparentFirst", true, NEW_LAYER_TRANSPARENT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps one case's layers and undo steps out of the next.
        CImageDoc fresh;
        fresh.SetCanvasSize(4, 3);
        if (!c.emptyStack)
            fresh.AddLayer(NewImageLayer("under"), -1, FALSE, FALSE);
        // The request asks for 3 x 2 on a canvas of 4 x 3, so the size checks show that the layer
        // follows the request and not the canvas.
        CSprite* layer = fresh.AddNewLayer(NewLayerRequest{3, 2, c.content, c.name});
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(fresh.GetActiveLayer(), layer);
        EXPECT_EQ(fresh.GetLayerList().GetTop(), layer);
        EXPECT_EQ(fresh.GetUndoName(), "Add Layer");
        CDibImage* image = layer->GetImage();
        EXPECT_EQ(image->GetWidth(), 3);
        EXPECT_EQ(image->GetHeight(), 2);
        EXPECT_EQ(image->HasAlpha() ? image->GetAlphaPlane()[0] : -1, c.alpha);
    }
}

TEST_F(LayerMenu, NewLayerAsksOnlyWithoutAFloatingLayer)
{
    EXPECT_FALSE(doc.HasCommandHandler(ID_LAYER_NEW)); // no dialog to ask with

    static int asked;
    // The counter is static and outlives the test body, so it is reset in case the test runs again
    // in the same process.
    asked = 0;
    TheDocumentDialogs().askNewLayer = [](CImageDoc&, NewLayerRequest& request) {
        ++asked;
        // The request arrives filled in with the canvas size, and the dialog changes just the
        // name.
        EXPECT_EQ(request.width, 4);
        EXPECT_EQ(request.height, 3);
        request.name = "Fresh";
        return TRUE;
    };
    CImageDoc withDialog;
    withDialog.SetCanvasSize(4, 3);
    withDialog.AddLayer(NewImageLayer("Background"), -1, FALSE, FALSE);
    EXPECT_TRUE(withDialog.ExecuteCommand(ID_LAYER_NEW));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(StackNames(withDialog.GetLayerList()), (Names{"Fresh", "Background"}));

    // A piece is floated over "Fresh" so that the same command can be run a second time with a
    // floating layer present.
    withDialog.SetSelection(CChannel::NewSelection(4, 3, &withDialog));
    withDialog.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 2);
    CSprite* floating =
        withDialog.FloatSelection(withDialog.GetLayerList().GetAt(0)->GetImage(), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    // With a piece floating, New Layer turns that piece into an ordinary layer. The count of
    // questions stays at 1, and the same layer object stops floating.
    EXPECT_TRUE(withDialog.ExecuteCommand(ID_LAYER_NEW));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(withDialog.HasFloatingLayer());
    EXPECT_FALSE(floating->IsFloating());
}

TEST_F(LayerMenu, DuplicateAndDeleteAsOneStepEach)
{
    Build({"Layer"});
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_DUPLICATE));
    EXPECT_EQ(Stack(), (Names{"Layer Copy", "Layer"}));
    // The copy has an alpha plane although the layer it was made from has none.
    EXPECT_TRUE(Layer(0)->GetImage()->HasAlpha());
    EXPECT_EQ(doc.GetUndoName(), "Duplicate Layer");

    // Delete acts on the active layer, which is the copy, so "Layer" is what remains. The first
    // undo brings the copy back and the second takes the duplication back.
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_DELETE));
    EXPECT_EQ(Stack(), Names{"Layer"});
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Stack(), (Names{"Layer Copy", "Layer"}));
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Stack(), Names{"Layer"});
}

TEST_F(LayerMenu, MaskCommandsAddApplyAndToggle)
{
    Build({"Layer"});
    CSprite* layer = Layer(0);
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_ADD_MASK_HIDE_ALL));
    ASSERT_NE(layer->GetLayerMask(), nullptr);
    // Adding a mask also leaves the layer with alpha.
    EXPECT_TRUE(layer->HasAlpha());

    // The starting state is read and not assumed. Two toggles must then give the opposite state
    // and the starting state again, and the menu's check mark must follow both times.
    const bool edited = layer->IsMaskEdited();
    for (bool expected : {!edited, edited}) {
        EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_EDIT_MASK));
        CCmdUI ui(ID_LAYER_EDIT_MASK);
        doc.UpdateCommand(&ui);
        EXPECT_EQ(ui.checked, expected ? 1 : 0);
    }
    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_SHOW_MASK));
    EXPECT_TRUE(layer->IsMaskShown());

    EXPECT_TRUE(doc.ExecuteCommand(ID_LAYER_DELETE_MASK));
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
    doc.UndoLast(TRUE, TRUE, nullptr);
    // The undo is checked for a mask being present, not for it being the same channel object.
    EXPECT_NE(layer->GetLayerMask(), nullptr);
}

} // namespace
