/*
 * Checks the layer stack of a document: where new layers land, which layer becomes active after a
 * removal, and how undo and redo restore both. The stack is listed from the top, so index 0 is the
 * topmost layer, and a floating layer keeps that place until it is removed or anchored. A separate
 * activation list, most recent first, decides which layer takes over when the active one goes.
 * Layers taken out for good move to a retired list, while those an undo or redo step still needs
 * stay out of it until the step is discarded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Names = std::vector<std::string>;

// Fixture around one document, with helpers that name layers instead of holding pointers. Layer
// names must be unique within a test, because Find returns the first match from the top.
class LayerStack : public ::testing::Test {
protected:
    // An index of -1 places the layer directly above the active one. The document takes over the
    // new layer, and the returned pointer is only borrowed.
    CSprite* Add(const std::string& name, int index = -1, BOOL recordUndo = FALSE)
    {
        return doc.AddLayer(NewImageLayer(name), index, recordUndo, TRUE);
    }
    // Gives null for a name not in the stack. Removed layers can't be found this way, so tests
    // save the pointer before they remove one.
    CSprite* Find(const std::string& name) const
    {
        const CSpriteList& layers = doc.GetLayerList();
        for (int i = 0; i < layers.GetCount(); ++i)
            if (layers.GetAt(i)->GetName() == name)
                return layers.GetAt(i);
        return nullptr;
    }
    Names Stack() const { return StackNames(doc.GetLayerList()); }
    std::string Active() const
    {
        // The placeholder keeps the comparison valid when no layer is active.
        return doc.GetActiveLayer() ? doc.GetActiveLayer()->GetName() : "(none)";
    }
    bool IsRetired(const CSprite* layer)
    {
        auto& retired = doc.GetRetiredLayers();
        // Exactly one entry is required, so a layer retired twice fails the check as well.
        return std::count(retired.begin(), retired.end(), layer) == 1;
    }

    // Members are destroyed in reverse order, so the palettes and the undo level outlive the
    // document declared after them.
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(LayerStack, NewLayersLandAboveTheActiveLayerAndBecomeActive)
{
    Add("Bottom");
    Add("Top");
    // With "Bottom" active, placing above the active layer and placing on top of the stack give
    // different results.
    doc.SetActiveLayer(Find("Bottom"));
    Add("Middle");
    EXPECT_EQ(Stack(), (Names{"Top", "Middle", "Bottom"}));
    EXPECT_EQ(Active(), "Middle");
    EXPECT_EQ(doc.GetActivationList().front(), Find("Middle"));
    EXPECT_EQ(Find("Middle")->GetImage()->GetDocument(), &doc);
    EXPECT_EQ(doc.GetEditedChannel(), nullptr);
}

TEST_F(LayerStack, NothingGoesAboveAFloatingLayerButItself)
{
    Add("Base");
    CDibImage* target = Find("Base")->GetImage();
    CSprite* floating = NewImageLayer("Float");
    // The target is what makes the layer floating, and it has to be set before the layer is added.
    floating->SetFloatTarget(target);
    doc.AddLayer(floating, 0, FALSE, TRUE);
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    // Index 0 is asked for, but the floating layer holds it, so "Other" lands at 1.
    Add("Other", 0);
    EXPECT_EQ(Stack(), (Names{"Float", "Other", "Base"}));

    // A reference not in the stack: below inserts at index 0 (here 1), above over the active.
    CSprite stranger;
    doc.InsertLayerBelow(NewImageLayer("Below"), &stranger, FALSE);
    EXPECT_EQ(Stack(), (Names{"Float", "Below", "Other", "Base"}));
    doc.SetActiveLayer(Find("Base"));
    doc.InsertLayerAbove(NewImageLayer("Above"), &stranger, FALSE);
    EXPECT_EQ(Stack(), (Names{"Float", "Below", "Other", "Above", "Base"}));
}

TEST_F(LayerStack, RemovingTheActiveLayerFallsBackToTheMostRecentlyActive)
{
    Add("A");
    Add("B");
    Add("C");
    // The two calls leave the activation order C, A, B while the stack is C, B, A. Falling back to
    // the neighbour would pick B; falling back by recent use picks A.
    doc.SetActiveLayer(Find("A"));
    doc.SetActiveLayer(Find("C"));
    CSprite* c = Find("C");
    doc.RemoveLayer(c, FALSE);
    EXPECT_EQ(Active(), "A");
    EXPECT_TRUE(IsRetired(c));
    // Without undo the layer is emptied but kept.
    EXPECT_EQ(c->GetImage(), nullptr);

    doc.RemoveLayer(Find("A"), FALSE);
    doc.RemoveLayer(Find("B"), FALSE);
    EXPECT_EQ(Active(), "(none)");
    // A null layer is accepted and yields 0.
    EXPECT_EQ(doc.RemoveLayer(nullptr, TRUE), 0);
}

TEST_F(LayerStack, RemovingTheFloatingLayerReturnsToItsTarget)
{
    Add("Base");
    CSprite* floating = NewImageLayer("Float");
    floating->SetFloatTarget(Find("Base")->GetImage());
    doc.AddLayer(floating, -1, FALSE, TRUE);
    doc.RemoveLayer(floating, FALSE);
    EXPECT_FALSE(doc.HasFloatingLayer());
    EXPECT_EQ(Active(), "Base");
}

// The document composites its layers in colour: an 8-bit picture (grey values, whatever its
// colour table) takes the same greys in 24 bits as it becomes a layer, its alpha and place
// kept. A floating layer keeps the depth of the image it floats over.
TEST_F(LayerStack, GreyPicturesBecomeColourLayers)
{
    struct Row {
        const char* name;
        bool rampTable;
        bool floating;
        int bitCount;
        // Maps a stored 8-bit value to the colour GetPixelRGB should report. For the image that
        // stays 8-bit, the value comes back in the blue component alone.
        COLORREF (*colour)(int value);
    };
    const Row rows[] = {
        {"grey", true, false, 24, [](int v) { return RGB(v, v, v); }},
        {"grey values under a halftone table", false, false, 24,
         [](int v) { return RGB(v, v, v); }},
        {"grey floating over a grey mask", true, true, 8, [](int v) { return RGB(0, 0, v); }},
    };
    Add("Base");
    // The mask serves as the 8-bit image that the floating row hovers over.
    CChannel* mask =
        Find("Base")->AttachMask(Find("Base")->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* image = new CDibImage;
        ASSERT_TRUE(row.rampTable ? image->CreateGrayDIB(3, 2) : image->CreateDIB(3, 2, 8));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image->SetPixel(x, y, 40 * x + 9 * y);
        image->CreateAlpha(120);
        CSprite* layer = CreateLayerFromImage(nullptr, image, row.name, 100, 0, nullptr, &doc);
        layer->SetImageOffset(1, 2);
        // Set before AddLayer, which decides on the depth conversion as the layer enters the
        // stack.
        if (row.floating)
            layer->SetFloatTarget(mask->GetImage());
        doc.AddLayer(layer, -1, FALSE, TRUE);

        const CDibImage* added = layer->GetImage();
        EXPECT_EQ(added, image) << "callers holding the image keep it";
        ASSERT_EQ(added->GetBitCount(), row.bitCount);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                COLORREF colour = 0;
                added->GetPixelRGB(x, y, &colour);
                EXPECT_EQ(colour, row.colour(40 * x + 9 * y)) << x << ", " << y;
                EXPECT_EQ(added->GetAlpha(x, y), 120);
            }
        int x = 0, y = 0;
        added->GetOffset(x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
        // A floating layer left behind would stay above any layer added after it.
        if (row.floating)
            doc.RemoveLayer(layer, FALSE);
    }
}

TEST_F(LayerStack, SelectionEmptiness)
{
    // A document without a selection doesn't count as having an empty one; only a selection with
    // no selected pixel does.
    EXPECT_FALSE(doc.IsSelectionEmpty());
    doc.SetSelection(CChannel::NewSelection(4, 4, &doc));
    EXPECT_TRUE(doc.IsSelectionEmpty());
    doc.GetSelection()->GetImage()->SetPixel(1, 1, 255);
    // The pixel was written directly into the image, so the bounds held by the channel have to be
    // recomputed.
    doc.GetSelection()->InvalidateBounds();
    EXPECT_FALSE(doc.IsSelectionEmpty());
    // Suppression makes the selection report empty although its pixel is still set.
    doc.SetSelectionSuppressed(TRUE);
    EXPECT_TRUE(doc.IsSelectionEmpty());
}

TEST_F(LayerStack, LayerFromPointTakesTheTopmostHitLayer)
{
    CSprite* bottom = doc.AddLayer(NewImageLayer("Bottom", 10, 10), -1, FALSE, FALSE);
    CSprite* clear = doc.AddLayer(NewImageLayer("Clear", 10, 10), -1, FALSE, FALSE);
    clear->GetImage()->CreateAlpha(0);
    clear->GetImage()->SetAlpha(1, 1, 255);
    CSprite* small = doc.AddLayer(NewImageLayer("Small", 2, 2, 0, 5, 5), -1, FALSE, FALSE);
    // "Small" covers x and y from 5 to 6, so (7,7) misses it. "Clear" is hit only at its one
    // opaque pixel (1,1); elsewhere the point falls through to "Bottom", which ends before 10.
    struct {
        int x, y;
        CSprite* hit;
    } cases[] = {{5, 5, small}, {6, 6, small}, {7, 7, bottom}, {1, 1, clear},
                 {0, 0, bottom}, {10, 10, nullptr}, {-1, 3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(doc.LayerFromPoint(c.x, c.y), c.hit);
    }
    // A hidden layer is skipped, and "Clear" is transparent at this point, so the hit goes down to
    // "Bottom".
    small->GetImage()->SetVisible(FALSE);
    EXPECT_EQ(doc.LayerFromPoint(5, 5), bottom);
    // Only text layers answer the text lookup.
    EXPECT_EQ(doc.TextLayerFromPoint(0, 0), nullptr);
}

// Each stack change, undone and redone, leaves stack, active layer and activation order as
// they were after the change.
class LayerStackUndo : public LayerStack {
protected:
    struct State {
        Names stack;
        std::string active;
        std::vector<const CSprite*> activation;
        bool operator==(const State&) const = default;
    };
    State Snapshot()
    {
        return {
            Stack(), Active(), {doc.GetActivationList().begin(), doc.GetActivationList().end()}};
    }
    // Call it right after the change, with a snapshot taken before it. The second undo and redo
    // catch a step that works once but doesn't restore what it needs for the next pass. The change
    // is in effect again on return.
    void ExpectUndoRedoRoundTrip(const State& before)
    {
        const State after = Snapshot();
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(Snapshot().stack, before.stack);
        EXPECT_EQ(Snapshot().active, before.active);
        doc.RedoLast();
        EXPECT_EQ(Snapshot().stack, after.stack);
        EXPECT_EQ(Snapshot().active, after.active);
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(Snapshot().stack, before.stack);
        EXPECT_EQ(Snapshot().active, before.active);
        doc.RedoLast();
        EXPECT_EQ(Snapshot().stack, after.stack);
    }
};

TEST_F(LayerStackUndo, AddLayer)
{
    Add("A");
    Add("B");
    doc.SetActiveLayer(Find("A"));
    const State before = Snapshot();
    Add("New", -1, TRUE);
    EXPECT_EQ(doc.GetUndoName(), "Add Layer");
    ExpectUndoRedoRoundTrip(before);
}

TEST_F(LayerStackUndo, RemoveLayer)
{
    Add("A");
    Add("B");
    Add("C");
    doc.SetActiveLayer(Find("B"));
    const State before = Snapshot();
    CSprite* b = Find("B");
    doc.RemoveLayer(b, TRUE);
    EXPECT_EQ(doc.GetUndoName(), "Delete Layer");
    // With undo recorded, the removed layer keeps its image, since undo has to bring it back.
    EXPECT_NE(b->GetImage(), nullptr);
    ExpectUndoRedoRoundTrip(before);
    // Out of the stack once more, it is retired when its step is discarded.
    EXPECT_FALSE(IsRetired(b));
    // The round trip ended with a redo, so the layer is out of the stack and only the undo step
    // still holds it.
    doc.OnEditPurgeUndo();
    EXPECT_TRUE(IsRetired(b));
}

TEST_F(LayerStackUndo, DeleteUndoneThenRedoneKeepsAnActiveLayerOfTheStack)
{
    Add("A");
    Add("B");
    doc.RemoveLayer(Find("B"), TRUE);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Active(), "B");
    doc.RedoLast();
    // Undo made B active again, so redo has to move activation to A as well as take B out.
    EXPECT_EQ(Active(), "A");
    EXPECT_EQ(Stack(), (Names{"A"}));
}

TEST_F(LayerStackUndo, MoveAsRemoveAndInsertInOneGroup)
{
    Add("A");
    Add("B");
    Add("C");
    const State before = Snapshot();
    CSprite* c = Find("C");
    // The group makes removal and insertion one step. Without it a single UndoLast would take back
    // only the insertion and leave the layer out of the stack.
    doc.BeginUndoGroup(0);
    doc.RemoveLayer(c, TRUE);
    doc.InsertLayerBelow(c, Find("A"), TRUE);
    doc.EndUndoGroup(0);
    EXPECT_EQ(Stack(), (Names{"B", "A", "C"}));
    // Back in the stack, the layer is no longer among the retired ones.
    EXPECT_FALSE(IsRetired(c));
    ExpectUndoRedoRoundTrip(before);
    // Discarding the removal step must not retire a layer that is in use in the stack again.
    doc.OnEditPurgeUndo();
    EXPECT_FALSE(IsRetired(c));
}

TEST_F(LayerStackUndo, DuplicateLayer)
{
    Add("A");
    Add("B");
    doc.SetActiveLayer(Find("A"));
    const State before = Snapshot();
    auto* copy = new CSprite(*Find("A"));
    // Renamed before it is added; otherwise the stack would hold two layers called "A".
    copy->SetName(MakeUniqueLayerName(&doc, "A"));
    doc.AddLayer(copy, -1, TRUE, TRUE);
    EXPECT_EQ(Stack(), (Names{"B", "A#1", "A"}));
    ExpectUndoRedoRoundTrip(before);
}

TEST_F(LayerStackUndo, AddUndoneAndPurgedRetiresTheLayer)
{
    Add("A");
    CSprite* added = Add("Added", -1, TRUE);
    doc.UndoLast(TRUE, TRUE, nullptr);
    // The undone add can still be redone, so the layer has to be kept until the purge.
    EXPECT_FALSE(IsRetired(added));
    doc.OnEditPurgeUndo();
    EXPECT_TRUE(IsRetired(added));
    doc.DeleteContents();
    EXPECT_TRUE(doc.GetRetiredLayers().empty());
}

TEST_F(LayerStackUndo, UndoOfAFloatingLayerAddReturnsToItsTarget)
{
    Add("Base");
    CSprite* floating = NewImageLayer("Float");
    floating->SetFloatTarget(Find("Base")->GetImage());
    doc.AddLayer(floating, -1, TRUE, TRUE);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_FALSE(doc.HasFloatingLayer());
    EXPECT_EQ(Active(), "Base");
    doc.RedoLast();
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(Active(), "Float");
}

// A piece floated off "Base" and anchored is out of the stack: a command that still holds it
// as the place for its next layer cannot make it active, and no fallback reaches it.
struct FallbackRow {
    const char* name;
    UINT command; // run on "New", the layer added after the anchor
};

// Runs the same scenario once for each command that takes "New" out of the stack.
class AnchoredPieceFallback : public LayerStack,
                              public ::testing::WithParamInterface<FallbackRow> {};

TEST_P(AnchoredPieceFallback, LandsOnTheLayerUsedBeforeAndEveryLaterFallbackInTheStack)
{
    doc.SetCanvasSize(4, 3);
    doc.SetSelection(CChannel::NewSelection(4, 3, &doc));
    Add("Base");
    Add("Top");
    doc.SetActiveLayer(Find("Base"));
    // One selected pixel is enough for FloatSelection to have something to lift off "Base".
    doc.GetSelection()->GetImage()->SetPixel(1, 1, 255);
    doc.GetSelection()->InvalidateBounds();
    CSprite* piece = doc.FloatSelection(Find("Base")->GetImage(), 0, 0, TRUE);
    ASSERT_NE(piece, nullptr);
    AnchorFloatingLayer(piece, TRUE);
    ASSERT_FALSE(doc.GetLayerList().Contains(piece));

    // The request is ignored because the piece is no longer in the stack, so "Base" stays active.
    doc.SetActiveLayer(piece);
    EXPECT_EQ(Active(), "Base");
    // Recorded for undo, because the undo row takes this very step back.
    Add("New", -1, TRUE);
    EXPECT_EQ(Stack(), (Names{"Top", "New", "Base"}));
    ASSERT_TRUE(doc.ExecuteCommand(GetParam().command));
    EXPECT_EQ(Stack(), (Names{"Top", "Base"}));
    EXPECT_EQ(Active(), "Base");

    // Each removal of the active layer falls back to a layer of the stack until none is left.
    const CSpriteList& layers = doc.GetLayerList();
    // Each pass removes one layer, so the loop ends. The assertion leaves the test as soon as the
    // active layer isn't one of the stack, before it is passed to RemoveLayer.
    while (!layers.IsEmpty()) {
        CSprite* active = doc.GetActiveLayer();
        ASSERT_TRUE(layers.Contains(active)) << Active();
        doc.RemoveLayer(active, FALSE);
    }
    EXPECT_EQ(Active(), "(none)");
}

// The row name becomes the last part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Commands, AnchoredPieceFallback,
                         ::testing::Values(FallbackRow{"Delete", ID_LAYER_DELETE},
                                           FallbackRow{"MergeDown", ID_LAYER_MERGE_DOWN},
                                           FallbackRow{"UndoOfAdd", ID_EDIT_UNDO}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
