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
#include "test_support_layers.h"

namespace {

enum class Over { Image, Mask, Channel };

struct Row {
    const char* name;
    const char* target; // the layer whose image or mask takes the piece, active as it floats
    Over over;
    const char* activeAfter; // the layer the user makes active afterwards; null: the piece
};

CSprite* FindLayer(const CImageDoc& doc, const std::string& name)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == name)
            return layers.GetAt(i);
    return nullptr;
}

// Three layers side by side as the window shows them: "Top" covers x 0 to 3, "Middle" x 4 to 7
// and "Bottom" x 8 to 11, each lying over the whole of the ones above it, and an alpha channel.
// A piece of 250 floats over the middle of the target's part.
std::unique_ptr<CImageDoc> MakeDocument(const Row& row)
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(12, 4);
    doc->AddLayer(NewImageLayer("Bottom", 12, 4, 80), -1, FALSE, FALSE);
    doc->AddLayer(NewImageLayer("Middle", 8, 4, 120), -1, FALSE, FALSE);
    doc->AddLayer(NewImageLayer("Top", 4, 4, 160), -1, FALSE, FALSE);
    doc->AddChannel(CChannel::NewChannel(12, 4, "Alpha 1", 50, nullptr, doc.get()));
    doc->SetSelection(CChannel::NewSelection(12, 4, doc.get()));
    CSprite* layer = FindLayer(*doc, row.target);
    doc->SetActiveLayer(layer);
    const int x = 4 * doc->GetLayerList().IndexOf(layer) + 1;
    if (row.over == Over::Image) {
        PasteAsFloatingLayer(doc.get(), layer->GetImage(), PASTE_AT_SOURCE,
                             NewGreyImage(2, 2, 250, x, 1), TRUE, FALSE);
    } else {
        CDibImage* image = doc->GetAlphaChannels().front()->GetImage();
        if (row.over == Over::Mask) {
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            image = layer->GetLayerMask()->GetImage();
        }
        doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, x, 1, 2, 2);
        doc->FloatSelection(image, 0, 0, FALSE);
    }
    EXPECT_TRUE(doc->HasFloatingLayer());
    if (row.activeAfter)
        doc->SetActiveLayer(FindLayer(*doc, row.activeAfter));
    return doc;
}

// Where the piece floats: "<layer> image", "<layer> mask", "channel <n>", or "none".
std::string FloatPlace(const CImageDoc& doc)
{
    const CSprite* floating = doc.GetFloatingLayer();
    const CDibImage* target = floating ? floating->GetFloatTarget() : nullptr;
    if (!target)
        return "none";
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (layer->GetImage() == target)
            return layer->GetName() + " image";
        if (layer->GetLayerMask() && layer->GetLayerMask()->GetImage() == target)
            return layer->GetName() + " mask";
    }
    auto& channels = const_cast<CImageDoc&>(doc).GetAlphaChannels();
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i]->GetImage() == target)
            return "channel " + std::to_string(i);
    return "elsewhere";
}

std::string ActiveName(const CImageDoc& doc)
{
    return doc.GetActiveLayer() ? doc.GetActiveLayer()->GetName() : "(none)";
}

// The picture the window shows, each pixel's colour and alpha.
std::vector<long> Picture(CImageDoc& doc)
{
    const std::unique_ptr<CDibImage> picture = doc.ComposePicture();
    std::vector<long> values;
    for (int y = 0; y < picture->GetHeight(); ++y)
        for (int x = 0; x < picture->GetWidth(); ++x) {
            values.push_back(static_cast<long>(picture->GetPixelValue(x, y)));
            values.push_back(picture->GetAlpha(x, y));
        }
    return values;
}

// Every byte of an image's colours and alpha.
std::vector<long> Pixels(const CDibImage& image)
{
    std::vector<long> values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            values.push_back(static_cast<long>(image.GetPixelValue(x, y)));
            values.push_back(image.HasAlpha() ? image.GetAlpha(x, y) : -1);
        }
    return values;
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
    EXPECT_EQ(Picture(copy), Picture(original));
}

const Row kRows[] = {
    {"pasted over the top layer", "Top", Over::Image, nullptr},
    {"pasted over the middle layer", "Middle", Over::Image, nullptr},
    {"pasted over the bottom layer", "Bottom", Over::Image, nullptr},
    {"pasted over the middle layer, the top one active", "Middle", Over::Image, "Top"},
    {"floated over the middle layer's mask", "Middle", Over::Mask, nullptr},
    {"floated over an alpha channel, the middle layer active", "Middle", Over::Channel, nullptr},
    {"floated over an alpha channel, the bottom layer made active", "Middle", Over::Channel,
     "Bottom"},
};

TEST(DuplicateFloating, TheCopyHoldsThePieceWhereTheOriginalHoldsIt)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CImageDoc> original = MakeDocument(row);
        // The window shows the piece through its target first.
        const std::vector<long> shown = Picture(*original);
        const CSprite* floating = original->GetFloatingLayer();
        const CDibImage& target = *floating->GetFloatTarget();
        const std::vector<long> targetBefore = Pixels(target);
        const BOOL restoredBefore = floating->IsTargetRestored();

        std::unique_ptr<CImageDoc> copy = original->Duplicate();
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->HasFloatingLayer());
        // The original is left as it was, its target's pixels to the byte.
        EXPECT_EQ(Pixels(target), targetBefore);
        EXPECT_EQ(floating->IsTargetRestored(), restoredBefore);
        EXPECT_EQ(Picture(*original), shown);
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
