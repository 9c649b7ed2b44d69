/*
 * Builds a small document with a floating piece and describes what a user would see of it.
 * NewDocumentWithPiece sets up the stack and floats the piece; Look then gathers layer names, the
 * piece's place and the composed picture into one value, so a test can compare the states before
 * and after a command. FloatPlace finds the piece's target by comparing image addresses, and
 * ExpectWholeStack uses it to catch a target that no longer belongs to the document.
 */
#include "test_support_floating.h"

#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "test_support_layers.h"

// The target must name one of the three layers, since the layer found is used without a null
// check.
std::unique_ptr<CImageDoc> NewDocumentWithPiece(const std::string& target, PieceOver over)
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(12, 4);
    doc->AddLayer(NewImageLayer("Bottom", 12, 4, 80), -1, FALSE, FALSE);
    doc->AddLayer(NewImageLayer("Middle", 8, 4, 120), -1, FALSE, FALSE);
    doc->AddLayer(NewImageLayer("Top", 4, 4, 160), -1, FALSE, FALSE);
    doc->AddChannel(CChannel::NewChannel(12, 4, "Alpha 1", 50, nullptr, doc.get()));
    doc->SetSelection(CChannel::NewSelection(12, 4, doc.get()));
    CSprite* layer = FindLayer(*doc, target);
    doc->SetActiveLayer(layer);
    // The stack index picks the visible part: "Top" has index 0 and gives x = 1, "Middle" gives 5,
    // "Bottom" 9. With y = 1 that centres a 2 x 2 piece in a 4 x 4 part.
    const int x = 4 * doc->GetLayerList().IndexOf(layer) + 1;
    if (over == PieceOver::Image) {
        PasteAsFloatingLayer(doc.get(), layer->GetImage(), PASTE_AT_SOURCE,
                             NewGreyImage(2, 2, 250, x, 1), TRUE, FALSE);
    } else {
        // Starts with the alpha channel as the image to float from; for a mask it is replaced by
        // the image of a mask attached first.
        CDibImage* image = doc->GetAlphaChannels().front()->GetImage();
        if (over == PieceOver::Mask) {
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            image = layer->GetLayerMask()->GetImage();
        }
        // The selection limits what is floated to the 2 x 2 square, so it has to be set before
        // FloatSelection.
        doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, x, 1, 2, 2);
        doc->FloatSelection(image, 0, 0, FALSE);
    }
    EXPECT_TRUE(doc->HasFloatingLayer());
    return doc;
}

CSprite* FindLayer(const CImageDoc& doc, const std::string& name)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == name)
            return layers.GetAt(i);
    return nullptr;
}

std::string FloatPlace(const CImageDoc& doc)
{
    // No floating layer and a floating layer without a target both give "none".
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
    // The cast is needed because the channel list is fetched through a non-const document; the
    // loop only reads it.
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

std::vector<long> ShownPicture(CImageDoc& doc)
{
    return PixelValues(*doc.ComposePicture());
}

// Braced values are evaluated from left to right, so names and place are read before composing the
// picture touches the target's pixels.
SeenDocument Look(CImageDoc& doc)
{
    return {StackNames(doc.GetLayerList()), FloatPlace(doc),
            doc.GetLayerList().IndexOf(doc.GetFloatingLayer()), ShownPicture(doc)};
}

// GoogleTest finds this function by its name and argument type and uses it in failure messages.
// Each pixel value is printed in hex, then the stream is set back to decimal.
void PrintTo(const SeenDocument& seen, std::ostream* os)
{
    *os << "stack";
    for (const std::string& name : seen.stack)
        *os << " " << name;
    *os << ", the piece over " << seen.place << " at " << seen.floatingIndex << ", picture";
    for (long value : seen.picture)
        *os << " " << std::hex << value << std::dec;
}

void ExpectWholeStack(const CImageDoc& doc)
{
    if (doc.GetActiveLayer())
        EXPECT_TRUE(doc.GetLayerList().Contains(doc.GetActiveLayer())) << "the active layer";
    EXPECT_NE(FloatPlace(doc), "elsewhere");
}
