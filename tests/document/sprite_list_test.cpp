/*
 * Checks a document's layer stack: adding, inserting, moving, sorting by key and saving. Index 0
 * is the top layer, and smaller order keys lie nearer the top. AddTop links a layer to the list's
 * notify object, and through that link a later SetOrderKey makes the list place the layer again.
 * The tests fill the stack by name and compare the names from top to bottom.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/ViewMessages.h"
#include "platform/archive.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Names = std::vector<std::string>;

// A document's stack holding, top first, the named layers.
class SpriteListTest : public ::testing::Test {
protected:
    // Goes through the names backwards because each AddTop lands above the last: for A, B, C it
    // adds C, then B, then A.
    void Fill(const Names& topFirst)
    {
        for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
            layers.AddTop(Layer(*it));
    }
    // Looks in the stack first, so a name gives the same pointer once its layer is in. A name that
    // is not in the stack gets a new layer on each call.
    CSprite* Layer(const std::string& name)
    {
        for (int i = 0; i < layers.GetCount(); ++i)
            if (layers.GetAt(i)->GetName() == name)
                return layers.GetAt(i);
        owned.emplace_back(NewImageLayer(name));
        return owned.back().get();
    }
    // Layers not in the stack are freed by the test; those in it by the document.
    void TearDown() override
    {
        // release gives up the pointer without freeing the layer. Without it, owned, which is
        // destroyed before doc, would delete layers that the document still holds.
        for (auto& layer : owned)
            if (layers.Contains(layer.get()))
                layer.release();
    }

    CImageDoc doc;
    CSpriteList& layers = doc.GetLayerList();
    std::vector<std::unique_ptr<CSprite>> owned;
};

TEST_F(SpriteListTest, AddTopLinksTheLayerAndRefusesDuplicates)
{
    CSprite* a = Layer("A");
    EXPECT_TRUE(layers.AddTop(a));
    EXPECT_EQ(a->GetNotifyLink(), layers.GetNotifyObject());
    EXPECT_EQ(a->GetDocument(), &doc);
    EXPECT_FALSE(layers.AddTop(a));
    EXPECT_EQ(layers.GetCount(), 1);
}

TEST_F(SpriteListTest, TopBottomAndBelow)
{
    EXPECT_FALSE(layers.IsTop(nullptr));
    EXPECT_EQ(layers.GetBelow(nullptr), nullptr);
    Fill({"A", "B", "C"});
    EXPECT_TRUE(layers.IsTop(Layer("A")));
    EXPECT_TRUE(layers.IsBottom(Layer("C")));
    // Null stands for the place above the stack, so the layer below it is the top one.
    EXPECT_EQ(layers.GetBelow(nullptr), Layer("A"));
    EXPECT_EQ(layers.GetBelow(Layer("A")), Layer("B"));
    EXPECT_EQ(layers.GetBelow(Layer("C")), nullptr);
    EXPECT_EQ(layers.GetBelow(Layer("Absent")), nullptr);
    EXPECT_EQ(layers.GetBelowOrBottom(nullptr), Layer("C"));
    EXPECT_EQ(layers.IndexOf(Layer("Absent")), -1);
}

TEST_F(SpriteListTest, InsertsByIndexAndReference)
{
    Fill({"A", "B"});
    layers.InsertAtIndex(Layer("Top"), 0);
    // Index 99 is past the end and means the bottom. Index 2 then counts in Top, A, B, Bottom and
    // puts Mid above B.
    layers.InsertAtIndex(Layer("Bottom"), 99);
    layers.InsertAtIndex(Layer("Mid"), 2);
    EXPECT_EQ(StackNames(layers), (Names{"Top", "A", "Mid", "B", "Bottom"}));
    // The index inserts leave the layer unlinked.
    EXPECT_EQ(Layer("Mid")->GetNotifyLink(), nullptr);

    EXPECT_TRUE(layers.InsertAboveIfAbsent(Layer("X"), Layer("B")));
    EXPECT_FALSE(layers.InsertAboveIfAbsent(Layer("X"), Layer("A")));
    EXPECT_FALSE(layers.InsertAboveIfAbsent(Layer("Y"), Layer("Absent")));
    EXPECT_TRUE(layers.InsertAboveIfAbsent(Layer("Z"), nullptr));
    EXPECT_TRUE(layers.InsertBelowIfAbsent(Layer("W"), Layer("Top")));
    EXPECT_EQ(StackNames(layers), (Names{"Top", "W", "A", "Mid", "X", "B", "Bottom", "Z"}));
}

TEST_F(SpriteListTest, InsertAtIndexFromBottom)
{
    Fill({"A", "B", "C"});
    // Index 0 puts P just above the bottom layer, not below it; 9 is past the top, so Q becomes
    // the top layer.
    layers.InsertAtIndexFromBottom(Layer("P"), 0);
    layers.InsertAtIndexFromBottom(Layer("Q"), 9);
    EXPECT_EQ(StackNames(layers), (Names{"Q", "A", "B", "P", "C"}));
}

TEST_F(SpriteListTest, MovesRefuseAbsentLayersAndReferences)
{
    Fill({"A", "B", "C"});
    EXPECT_FALSE(layers.MoveUp(Layer("A")));
    EXPECT_FALSE(layers.MoveDown(Layer("C")));
    EXPECT_FALSE(layers.MoveToTop(Layer("Absent")));
    EXPECT_FALSE(layers.MoveBelow(Layer("A"), Layer("Absent")));
    EXPECT_FALSE(layers.MoveAbove(Layer("A"), Layer("A")));
    EXPECT_EQ(StackNames(layers), (Names{"A", "B", "C"}));

    EXPECT_TRUE(layers.MoveDown(Layer("A")));
    EXPECT_EQ(StackNames(layers), (Names{"B", "A", "C"}));
    EXPECT_TRUE(layers.MoveUp(Layer("C")));
    EXPECT_EQ(StackNames(layers), (Names{"B", "C", "A"}));
    EXPECT_TRUE(layers.MoveBelow(Layer("B"), Layer("A")));
    EXPECT_EQ(StackNames(layers), (Names{"C", "A", "B"}));
    EXPECT_TRUE(layers.MoveAbove(Layer("B"), Layer("C")));
    EXPECT_EQ(StackNames(layers), (Names{"B", "C", "A"}));
    // Above null means the bottom and below null the top: B, C, A becomes C, A, B and then A, C,
    // B.
    EXPECT_TRUE(layers.MoveAbove(Layer("B"), nullptr));
    EXPECT_TRUE(layers.MoveBelow(Layer("A"), nullptr));
    EXPECT_EQ(StackNames(layers), (Names{"A", "C", "B"}));
}

TEST_F(SpriteListTest, SortedInsertPutsALayerAboveEqualKeys)
{
    Fill({"A", "B"});
    layers.InsertSorted(Layer("New"));
    EXPECT_EQ(StackNames(layers), (Names{"New", "A", "B"}));

    Layer("A")->m_nOrderKey = 10;
    Layer("B")->m_nOrderKey = 60;
    Layer("New")->m_nOrderKey = 70;
    // Writing the key fields directly moves nothing, so Resort has to place New: its 70 is the
    // largest key and goes to the bottom.
    layers.Resort(Layer("New"));
    EXPECT_EQ(StackNames(layers), (Names{"A", "B", "New"}));
}

TEST_F(SpriteListTest, KeyChangeThroughTheLinkResortsAndInvalidatesViews)
{
    PaletteSet palettes;
    RecordingWindow view("view");
    doc.AddView(&view);
    Fill({"A", "B", "C"});
    // Cleared after Fill so that messages from filling are not taken for those of the key change.
    MessageLog().clear();
    Layer("C")->SetOrderKey(10);
    EXPECT_EQ(StackNames(layers), (Names{"C", "A", "B"}));
    ASSERT_FALSE(MessageLog().empty());
    EXPECT_EQ(MessageLog().back().hint, HINT_INVALIDATE);

    // The call also moves the layer: A ends up below B, as the next check shows.
    EXPECT_EQ(layers.KeyAboveBottom(Layer("A")), 51);
    EXPECT_EQ(StackNames(layers), (Names{"C", "B", "A"}));
    EXPECT_EQ(layers.KeyFromAbove(Layer("C")), 0);
    EXPECT_EQ(layers.KeyAboveOf(Layer("C"), Layer("B")), 51);
}

TEST_F(SpriteListTest, RecordWritesBottomFirstAndReadsBackInOrder)
{
    Fill({"A", "B", "C"});
    CArchive out;
    // Writing bottom first suits a reader that puts each layer on top of the last: C, B, A builds
    // up A, B, C again.
    layers.Serialize(out);
    ASSERT_TRUE(out.IsOk());
    std::vector<BYTE> bytes = out.TakeStoredBytes();

    CImageDoc other;
    CArchive in(bytes);
    other.GetLayerList().Serialize(in);
    ASSERT_TRUE(in.IsOk());
    EXPECT_EQ(StackNames(other.GetLayerList()), (Names{"A", "B", "C"}));
    EXPECT_EQ(other.GetLayerList().GetAt(2)->GetDocument(), &other);
    EXPECT_EQ(other.GetLayerList().GetAt(2)->GetNotifyLink(),
              other.GetLayerList().GetNotifyObject());
}

TEST_F(SpriteListTest, RecordWithABadCountFails)
{
    for (std::int32_t count : {-1, 1000000}) {
        CArchive out;
        out << count;
        CArchive in(out.TakeStoredBytes());
        CImageDoc other;
        other.GetLayerList().Serialize(in);
        EXPECT_EQ(in.GetError(), ArchiveError::Corrupt) << count;
        EXPECT_TRUE(other.GetLayerList().IsEmpty());
    }
    // A null object in place of a layer.
    CArchive out;
    out << std::int32_t(1) << WORD(0) << WORD(0) << WORD(0);
    CArchive in(out.TakeStoredBytes());
    CImageDoc other;
    other.GetLayerList().Serialize(in);
    EXPECT_EQ(in.GetError(), ArchiveError::Corrupt);
}

} // namespace
