// Image > Duplicate of a document with floating pixels: the copy holds the piece in its own
// place over its own target, and every later step gives the copy what it gives the original.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "test_support_floating.h"
#include "test_support_layers.h"

namespace {

struct Row {
    const char* name;
    const char* target; // the layer whose image or mask takes the piece, active as it floats
    PieceOver over;
    const char* activeAfter; // the layer the user makes active afterwards; null: the piece
};

std::unique_ptr<CImageDoc> MakeDocument(const Row& row)
{
    std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece(row.target, row.over);
    if (row.activeAfter)
        doc->SetActiveLayer(FindLayer(*doc, row.activeAfter));
    return doc;
}

// What the user sees of the two documents is the same: the stack, the active layer and
// channel, the piece's place and the picture.
void ExpectSameDocument(CImageDoc& original, CImageDoc& copy)
{
    EXPECT_EQ(StackNames(copy.GetLayerList()), StackNames(original.GetLayerList()));
    EXPECT_EQ(ActiveName(copy), ActiveName(original));
    EXPECT_EQ(copy.GetLayerList().IndexOf(copy.GetActiveLayer()),
              original.GetLayerList().IndexOf(original.GetActiveLayer()));
    EXPECT_EQ(copy.GetEditedChannel() != nullptr, original.GetEditedChannel() != nullptr);
    EXPECT_EQ(FloatPlace(copy), FloatPlace(original));
    EXPECT_EQ(copy.GetLayerList().IndexOf(copy.GetFloatingLayer()),
              original.GetLayerList().IndexOf(original.GetFloatingLayer()));
    EXPECT_EQ(ShownPicture(copy), ShownPicture(original));
}

const Row kRows[] = {
    {"pasted over the top layer", "Top", PieceOver::Image, nullptr},
    {"pasted over the middle layer", "Middle", PieceOver::Image, nullptr},
    {"pasted over the bottom layer", "Bottom", PieceOver::Image, nullptr},
    {"pasted over the middle layer, the top one active", "Middle", PieceOver::Image, "Top"},
    {"floated over the middle layer's mask", "Middle", PieceOver::Mask, nullptr},
    {"floated over an alpha channel, the middle layer active", "Middle", PieceOver::Channel,
     nullptr},
    {"floated over an alpha channel, the bottom layer made active", "Middle", PieceOver::Channel,
     "Bottom"},
};

TEST(DuplicateFloating, TheCopyHoldsThePieceWhereTheOriginalHoldsIt)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CImageDoc> original = MakeDocument(row);
        // The window shows the piece through its target first.
        const std::vector<long> shown = ShownPicture(*original);
        const CSprite* floating = original->GetFloatingLayer();
        const CDibImage& target = *floating->GetFloatTarget();
        const std::vector<long> targetBefore = PixelValues(target);
        const BOOL restoredBefore = floating->IsTargetRestored();

        std::unique_ptr<CImageDoc> copy = original->Duplicate();
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->HasFloatingLayer());
        // The original is left as it was, its target's pixels to the byte.
        EXPECT_EQ(PixelValues(target), targetBefore);
        EXPECT_EQ(floating->IsTargetRestored(), restoredBefore);
        EXPECT_EQ(ShownPicture(*original), shown);
        ExpectSameDocument(*original, *copy);

        // Taken away, the piece leaves each target with its own pixels.
        RemoveFloatingLayer(original->GetFloatingLayer(), FALSE);
        RemoveFloatingLayer(copy->GetFloatingLayer(), FALSE);
        ExpectSameDocument(*original, *copy);
    }
}

TEST(DuplicateFloating, MergeDownAndAnchorGiveTheCopyWhatTheyGiveTheOriginal)
{
    const struct {
        const char* name;
        std::function<void(CImageDoc&)> step;
    } steps[] = {
        {"Merge Down",
         [](CImageDoc& doc) {
             doc.MergeLayerDown(doc.GetActiveLayer(), MERGE_BOUNDS_UNION, TRUE);
         }},
        {"Anchor", [](CImageDoc& doc) { AnchorFloatingLayer(doc.GetFloatingLayer(), TRUE); }},
    };
    for (const auto& step : steps)
        for (const Row& row : kRows) {
            SCOPED_TRACE(testing::Message() << step.name << ", " << row.name);
            std::unique_ptr<CImageDoc> original = MakeDocument(row);
            std::unique_ptr<CImageDoc> copy = original->Duplicate();
            ASSERT_NE(copy, nullptr);
            step.step(*original);
            step.step(*copy);
            ExpectSameDocument(*original, *copy);
        }
}

} // namespace
