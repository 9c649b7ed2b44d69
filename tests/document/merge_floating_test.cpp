// Merge Down and Anchor with a floating piece whose pixels the window has drawn into its
// target: the picture stays as shown and the piece never floats over an image that left the
// document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "test_support_floating.h"

namespace {

struct Piece {
    const char* name;
    int opacity;
    bool partlyClear;  // pixels of alpha 255, 128, 64 and 0
    int targetOpacity; // of the layer the piece floats over or stands above
};

const Piece kPieces[] = {
    {"an opaque piece", 100, false, 100},
    {"a piece at 50 %", 50, false, 100},
    {"a piece at 20 %", 20, false, 100},
    {"a partly transparent piece", 100, true, 100},
    {"a piece over a layer at 50 %", 100, false, 50},
};

const struct {
    const char* name;
    PieceOver over;
} kOvers[] = {
    {"over the image", PieceOver::Image},
    {"over the mask", PieceOver::Mask},
    {"over an alpha channel", PieceOver::Channel},
};

std::unique_ptr<CImageDoc> MakeDocument(const std::string& target, PieceOver over,
                                        const Piece& piece)
{
    std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece(target, over);
    CSprite* floating = doc->GetFloatingLayer();
    floating->StoreOpacity(piece.opacity);
    if (piece.partlyClear) {
        const BYTE alpha[] = {255, 128, 64, 0};
        for (int i = 0; i < 4; ++i)
            floating->GetImage()->SetAlpha(i % 2, i / 2, alpha[i]);
    }
    FindLayer(*doc, target)->StoreOpacity(piece.targetOpacity);
    return doc;
}

TEST(MergeFloating, MergeDownGivesThePictureTheWindowShowed)
{
    // Which layer the user merges down, the piece floating over or above "Middle" or "Top".
    const struct {
        const char* name;
        const char* target;
        const char* merged; // null: the piece itself
    } merges[] = {
        {"the piece over the top layer", "Top", nullptr},
        {"the piece over the middle layer", "Middle", nullptr},
        {"the layer under the piece", "Top", "Top"},
        {"the layer under the piece, above another", "Middle", "Middle"},
        {"the layer above onto the piece", "Middle", "Top"},
    };
    for (const auto& merge : merges)
        for (const auto& over : kOvers)
            for (const Piece& piece : kPieces) {
                SCOPED_TRACE(testing::Message() << "Merge Down of " << merge.name << ", "
                                                << over.name << ", " << piece.name);
                std::unique_ptr<CImageDoc> doc = MakeDocument(merge.target, over.over, piece);
                const SeenDocument before = Look(*doc);
                CSprite* layer =
                    merge.merged ? FindLayer(*doc, merge.merged) : doc->GetFloatingLayer();
                doc->SetActiveLayer(layer);

                ASSERT_NE(doc->MergeLayerDown(layer, MERGE_BOUNDS_UNION, TRUE), nullptr);
                EXPECT_EQ(doc->GetUndoName(), "Merge");
                ExpectWholeStack(*doc);
                const SeenDocument after = Look(*doc);
                EXPECT_EQ(after.picture, before.picture);

                doc->OnEditUndo();
                EXPECT_EQ(Look(*doc), before);
                ExpectWholeStack(*doc);
                doc->OnEditRedo();
                EXPECT_EQ(Look(*doc), after);
                ExpectWholeStack(*doc);
            }
}

// Anchored or taken away, a piece over an alpha channel leaves the channel edited: painting
// goes on in it.
TEST(MergeFloating, AChannelUnderAPieceIsEditedOnceThePieceGoes)
{
    const struct {
        const char* name;
        void (*end)(CSprite* floating);
    } ends[] = {
        {"Anchor", [](CSprite* floating) { AnchorFloatingLayer(floating, TRUE); }},
        {"removal", [](CSprite* floating) { RemoveFloatingLayer(floating, TRUE); }},
        {"Merge Down",
         [](CSprite* floating) {
             floating->GetDocument()->MergeLayerDown(floating, MERGE_BOUNDS_UNION, TRUE);
         }},
    };
    const struct {
        const char* name;
        const char* clicked; // the layer made active while the piece floats; null: none
        const char* activeAfter;
    } actives[] = {
        {"the piece active", nullptr, "Middle"},
        {"another layer made active", "Bottom", "Bottom"},
    };
    for (const auto& end : ends)
        for (const auto& active : actives) {
            SCOPED_TRACE(testing::Message() << end.name << ", " << active.name);
            std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece("Middle", PieceOver::Channel);
            CChannel* channel = doc->GetAlphaChannels().front();
            const SeenDocument before = Look(*doc);
            if (active.clicked)
                doc->SetActiveLayer(FindLayer(*doc, active.clicked));

            end.end(doc->GetFloatingLayer());
            EXPECT_EQ(doc->GetEditedChannel(), channel);
            EXPECT_EQ(ActiveName(*doc), active.activeAfter);
            EXPECT_EQ(FloatPlace(*doc), "none");
            const SeenDocument after = Look(*doc);

            doc->OnEditUndo();
            EXPECT_EQ(Look(*doc), before);
            doc->OnEditRedo();
            EXPECT_EQ(doc->GetEditedChannel(), channel);
            EXPECT_EQ(ActiveName(*doc), active.activeAfter);
            EXPECT_EQ(Look(*doc), after);
        }
}

} // namespace
