// A layer copied with its mask (Layer > Duplicate, Image > Duplicate, the state a text layer's
// step keeps) owns the copy of the mask: a piece floated off it floats over the copy's own
// mask, also once the original is gone, and follows that mask through Scale Image.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "document/WorkFile.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_floating.h"
#include "test_support_layers.h"

namespace {

constexpr int kPhotoCanvasWidth = 12, kPhotoCanvasHeight = 8;

// "Background" over the canvas and "Photo", 8 x 6 at (2, 1), with a mask that shows all of
// it; the photo is active.
std::unique_ptr<CImageDoc> NewMaskedPhoto()
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(kPhotoCanvasWidth, kPhotoCanvasHeight);
    doc->AddLayer(NewImageLayer("Background", kPhotoCanvasWidth, kPhotoCanvasHeight, 90), -1, FALSE, FALSE);
    doc->AddLayer(NewImageLayer("Photo", 8, 6, 160, 2, 1), -1, FALSE, FALSE);
    doc->SetSelection(CChannel::NewSelection(kPhotoCanvasWidth, kPhotoCanvasHeight, doc.get()));
    EXPECT_TRUE(doc->ExecuteCommand(ID_LAYER_ADD_MASK_REVEAL_ALL));
    return doc;
}

// The mask names the layer and the channel that hold it, and the document they are in.
void ExpectOwnsItsMask(const CImageDoc& doc, const CSprite& layer)
{
    const CChannel* mask = layer.GetLayerMask();
    ASSERT_NE(mask, nullptr);
    const CDibImage* image = mask->GetImage();
    EXPECT_EQ(image->GetOwnerLayer(), &layer);
    EXPECT_EQ(image->GetOwnerChannel(), mask);
    EXPECT_EQ(mask->GetDocument(), &doc);
    EXPECT_EQ(image->GetDocument(), &doc);
}

// The user's steps on the layer's mask: a part of it filled, another part selected and
// floated (Select > Float). The piece floats over the layer's own mask.
void FloatPartOfTheMask(CImageDoc& doc, CSprite* layer)
{
    doc.SetActiveLayer(layer);
    layer->SetMaskEdited(TRUE);
    CDibImage* mask = doc.GetActiveImage();
    ASSERT_EQ(mask, layer->GetLayerMask()->GetImage());
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 3, 2, 3, 4);
    ASSERT_TRUE(doc.FillSelection(mask, FILL_FOREGROUND, TRUE, nullptr));
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 4, 3, 4, 2);
    ASSERT_NE(doc.FloatSelection(mask, 0, 0, TRUE), nullptr);
    EXPECT_EQ(FloatPlace(doc), layer->GetName() + " mask");
}

struct Copy {
    std::unique_ptr<CImageDoc> doc;
    CSprite* layer;
    std::unique_ptr<CImageDoc> original; // when it stays open beside the copy
};

struct GoneOriginal {
    const char* name;
    // The document holding the copy of the photo and the copy itself, its original gone.
    std::function<Copy()> make;
};

TextLayerSettings SmallTextSettings()
{
    TextLayerSettings settings;
    settings.font.lfHeight = -8;
    settings.font.lfWeight = 400;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    settings.color = RGB(200, 10, 20);
    return settings;
}

const GoneOriginal kGoneOriginals[] = {
    {"Image > Duplicate, the original closed",
     [] {
         std::unique_ptr<CImageDoc> original = NewMaskedPhoto();
         std::unique_ptr<CImageDoc> copy = original->Duplicate();
         original.reset();
         CSprite* layer = FindLayer(*copy, "Photo");
         return Copy{std::move(copy), layer, nullptr};
     }},
    {"Layer > Duplicate, the original's mask deleted and its step dropped",
     [] {
         std::unique_ptr<CImageDoc> doc = NewMaskedPhoto();
         CSprite* photo = doc->GetActiveLayer();
         EXPECT_TRUE(doc->ExecuteCommand(ID_LAYER_DUPLICATE));
         CSprite* copy = doc->GetActiveLayer();
         doc->SetActiveLayer(photo);
         EXPECT_TRUE(doc->ExecuteCommand(ID_LAYER_DELETE_MASK));
         // Later moves fill the history: the deleted mask leaves with its step.
         for (int i = 0; i < 3; ++i)
             doc->MoveActiveAndLinkedLayersBy(1, 0);
         return Copy{std::move(doc), copy, nullptr};
     }},
    {"a text layer's change undone",
     [] {
         std::unique_ptr<CImageDoc> doc = NewMaskedPhoto();
         CSprite* text = doc->CreateTextLayer(SmallTextSettings(), "Ab", 1, 8, TRUE);
         EXPECT_NE(text, nullptr);
         EXPECT_TRUE(doc->ExecuteCommand(ID_LAYER_ADD_MASK_REVEAL_ALL));
         doc->ChangeText(text, SmallTextSettings(), "Abc");
         doc->OnEditUndo();
         return Copy{std::move(doc), text, nullptr};
     }},
};

// The copy owns its mask: floated off it, anchored, undone and redone, the piece stays over
// it, and nothing reads the original's freed mask on the way.
TEST(CopiedMasks, APieceFloatsOffTheCopysOwnMaskOnceTheOriginalIsGone)
{
    ScopedUndoLevel level{3, TRUE};
    for (const GoneOriginal& row : kGoneOriginals) {
        SCOPED_TRACE(row.name);
        Copy copy = row.make();
        ASSERT_NE(copy.layer, nullptr);
        ExpectOwnsItsMask(*copy.doc, *copy.layer);

        FloatPartOfTheMask(*copy.doc, copy.layer);
        AnchorFloatingLayer(copy.doc->GetFloatingLayer(), TRUE);
        const std::vector<long> anchored = PixelValues(*copy.layer->GetLayerMask()->GetImage());
        EXPECT_EQ(FloatPlace(*copy.doc), "none");
        copy.doc->OnEditUndo();
        EXPECT_EQ(FloatPlace(*copy.doc), copy.layer->GetName() + " mask");
        copy.doc->OnEditRedo();
        EXPECT_EQ(PixelValues(*copy.layer->GetLayerMask()->GetImage()), anchored);
        ExpectOwnsItsMask(*copy.doc, *copy.layer);
    }
}

// Undo of a text change gives the layer back its state, mask included, in the mask it has:
// the steps before it that changed the mask undo into the mask the user sees.
TEST(CopiedMasks, UndoOfATextChangeKeepsTheMaskEarlierStepsChanged)
{
    ScopedUndoLevel level{40, TRUE};
    std::unique_ptr<CImageDoc> doc = NewMaskedPhoto();
    CSprite* text = doc->CreateTextLayer(SmallTextSettings(), "Ab", 1, 8, TRUE);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(doc->ExecuteCommand(ID_LAYER_ADD_MASK_REVEAL_ALL));
    const std::vector<long> revealing = PixelValues(*text->GetLayerMask()->GetImage());
    doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 3, 2, 3, 4);
    ASSERT_TRUE(doc->FillSelection(text->GetLayerMask()->GetImage(), FILL_FOREGROUND, TRUE,
                                   nullptr));
    const std::vector<long> filled = PixelValues(*text->GetLayerMask()->GetImage());
    ASSERT_NE(filled, revealing);
    doc->ChangeText(text, SmallTextSettings(), "Abc");

    doc->OnEditUndo();
    EXPECT_EQ(PixelValues(*text->GetLayerMask()->GetImage()), filled);
    ExpectOwnsItsMask(*doc, *text);
    doc->OnEditUndo();
    EXPECT_EQ(PixelValues(*text->GetLayerMask()->GetImage()), revealing);
    doc->OnEditRedo();
    EXPECT_EQ(PixelValues(*text->GetLayerMask()->GetImage()), filled);
    doc->OnEditRedo();
    ExpectOwnsItsMask(*doc, *text);
}

// Image > Scale Image gives the mask of a copy, or of a work file opened again, a new image:
// the piece floats over it, as over an original mask, after the command, its Undo and its
// Redo.
TEST(CopiedMasks, APieceOverTheMaskOfACopyFollowsItThroughScaleImage)
{
    ScopedUndoLevel level{40, TRUE};
    const struct {
        const char* name;
        std::function<Copy()> make;
    } copies[] = {
        {"Layer > Duplicate",
         [] {
             std::unique_ptr<CImageDoc> doc = NewMaskedPhoto();
             EXPECT_TRUE(doc->ExecuteCommand(ID_LAYER_DUPLICATE));
             CSprite* copy = doc->GetActiveLayer();
             return Copy{std::move(doc), copy, nullptr};
         }},
        {"Image > Duplicate",
         [] {
             std::unique_ptr<CImageDoc> original = NewMaskedPhoto();
             std::unique_ptr<CImageDoc> copy = original->Duplicate();
             CSprite* layer = FindLayer(*copy, "Photo");
             return Copy{std::move(copy), layer, std::move(original)};
         }},
        {"the work file saved and opened again",
         [] {
             const std::vector<BYTE> bytes = WriteWorkFileBytes(*NewMaskedPhoto());
             auto doc = std::make_unique<CImageDoc>();
             EXPECT_TRUE(ReadWorkFileBytes(*doc, bytes.data(), bytes.size()));
             CSprite* layer = FindLayer(*doc, "Photo");
             return Copy{std::move(doc), layer, nullptr};
         }},
    };
    for (const auto& row : copies) {
        SCOPED_TRACE(row.name);
        Copy copy = row.make();
        FloatPartOfTheMask(*copy.doc, copy.layer);
        const CSprite* piece = copy.doc->GetFloatingLayer();
        auto expectOverTheCopysMask = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(piece->GetFloatTarget(), copy.layer->GetLayerMask()->GetImage());
            EXPECT_EQ(piece->GetFloatTargetLayer(), copy.layer);
        };

        copy.doc->ScaleImage(0, 2 * kPhotoCanvasWidth, 2 * kPhotoCanvasHeight);
        expectOverTheCopysMask("scaled");
        copy.doc->OnEditUndo();
        expectOverTheCopysMask("undone");
        copy.doc->OnEditRedo();
        expectOverTheCopysMask("redone");
        ExpectOwnsItsMask(*copy.doc, *copy.layer);
    }
}

} // namespace
