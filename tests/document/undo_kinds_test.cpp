/*
 * Checks a document's undo steps one kind at a time: image regions, canvas size, channels, layer
 * images, masks, whole layer states and floating layers. A test records a step around a change,
 * then drives Undo and Redo through the fixture and compares the live document after each move.
 * Undoing generally exchanges the stored state with the present one, so one record serves both
 * directions. Some kinds are recorded before the change and others after it, and the tests keep to
 * that order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Channels = std::vector<CChannel*>;

class UndoKinds : public ::testing::Test {
protected:
    void Undo() { doc.UndoLast(TRUE, TRUE, nullptr); }
    void Redo() { doc.RedoLast(); }
    CChannel* NewAlpha(const char* name)
    {
        // The tests settle the channel's place themselves, by assigning the alpha list or by
        // recording the addition.
        return CChannel::NewChannel(4, 4, name, 50, nullptr, &doc);
    }

    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    // Declared last, the document is built after the palettes and the undo level and destroyed
    // before them.
    CImageDoc doc;
};

TEST_F(UndoKinds, RegionStepClampsAndTogglesBetweenTheTwoStates)
{
    std::unique_ptr<CDibImage> image(NewGreyImage(6, 3, 10));
    image->SetDocument(&doc);
    image->CreateAlpha(200);
    // On an image 6 wide, -10 and 99 clamp to 0 and 6. The right end is excluded, so the snapshot
    // is 6 - 0 = 6 pixels wide, and row 0 lies above the rectangle.
    EXPECT_EQ(doc.RecordRegionUndo(image.get(), -10, 1, 99, 2, 0), 1);
    auto* record = static_cast<RegionUndo*>(doc.GetUndoArray().back()->m_pData);
    EXPECT_EQ(record->x1, 0);
    EXPECT_EQ(record->x2, 6);
    EXPECT_EQ(record->snapshot->GetWidth(), 6);

    image->FillRGB(90, 90, 90);
    image->SetAlpha(5, 1, 7);
    Undo();
    EXPECT_EQ(image->GetPixelValue(5, 1), static_cast<LONG>(RGB(10, 10, 10)));
    EXPECT_EQ(image->GetAlpha(5, 1), 200);
    // Outside the rectangle the change stays.
    EXPECT_EQ(image->GetPixelValue(5, 0), static_cast<LONG>(RGB(90, 90, 90)));
    Redo();
    EXPECT_EQ(image->GetPixelValue(5, 1), static_cast<LONG>(RGB(90, 90, 90)));
    EXPECT_EQ(image->GetAlpha(5, 1), 7);
    Undo();
    EXPECT_EQ(image->GetPixelValue(5, 1), static_cast<LONG>(RGB(10, 10, 10)));

    // An empty rectangle records nothing.
    EXPECT_EQ(doc.RecordRegionUndo(image.get(), 7, 0, 9, 3, 0), 0);
}

TEST_F(UndoKinds, CanvasSizeStepExchangesTheSize)
{
    doc.SetCanvasSize(10, 20);
    // Recorded before the change, the step holds 10 by 20. Undo exchanges that with the current 30
    // by 40, which Redo then puts back. The composite image has to follow the restored size.
    doc.RecordCanvasSizeUndo();
    doc.SetCanvasSize(30, 40);
    Undo();
    EXPECT_EQ(doc.GetWidth(), 10);
    EXPECT_EQ(doc.GetHeight(), 20);
    ASSERT_NE(doc.GetCompositeImage(), nullptr);
    EXPECT_EQ(doc.GetCompositeImage()->GetWidth(), 10);
    Redo();
    EXPECT_EQ(doc.GetWidth(), 30);
    EXPECT_EQ(doc.GetUndoName(), "Canvas Size");
}

TEST_F(UndoKinds, DeletedChannelComesBackBeforeItsNeighbour)
{
    Channels& alpha = doc.GetAlphaChannels();
    CChannel* a = NewAlpha("A");
    CChannel* b = NewAlpha("B");
    CChannel* c = NewAlpha("C");
    alpha = {a, b, c};
    // Recording also performs the deletion, moving b from the alpha list to the deleted ones. On
    // Undo it goes back in front of c, the channel that followed it.
    doc.RecordDeleteChannel(b);
    EXPECT_EQ(alpha, (Channels{a, c}));
    EXPECT_EQ(doc.GetDeletedChannels(), (Channels{b}));
    Undo();
    EXPECT_EQ(alpha, (Channels{a, b, c}));
    Redo();
    EXPECT_EQ(alpha, (Channels{a, c}));

    // The last channel has no neighbour and goes back to the end.
    doc.RecordDeleteChannel(c);
    Undo();
    EXPECT_EQ(alpha, (Channels{a, c}));
}

TEST_F(UndoKinds, AddedChannelLeavesAndReturns)
{
    Channels& alpha = doc.GetAlphaChannels();
    CChannel* a = NewAlpha("A");
    CChannel* b = NewAlpha("B");
    alpha = {a};
    // Recording also inserts the channel, at the front. Undo parks it in the deleted list instead
    // of destroying it, so Redo can return the same object.
    doc.RecordAddChannel(b);
    EXPECT_EQ(alpha, (Channels{b, a}));
    Undo();
    EXPECT_EQ(alpha, (Channels{a}));
    EXPECT_EQ(doc.GetDeletedChannels(), (Channels{b}));
    Redo();
    EXPECT_EQ(alpha, (Channels{b, a}));
    EXPECT_TRUE(doc.GetDeletedChannels().empty());
}

TEST_F(UndoKinds, RaisedChannelGoesBackToItsPlace)
{
    Channels& alpha = doc.GetAlphaChannels();
    CChannel* a = NewAlpha("A");
    CChannel* b = NewAlpha("B");
    CChannel* c = NewAlpha("C");
    alpha = {a, b, c};
    // Recorded while c still stands last; the test then makes the move itself. Undo and Redo
    // exchange the two places, so the second Undo needs the old one to have been stored again by
    // Redo.
    doc.RecordMoveChannel(c);
    alpha = {a, c, b}; // the channel palette raises it
    Undo();
    EXPECT_EQ(alpha, (Channels{a, b, c}));
    Redo();
    EXPECT_EQ(alpha, (Channels{a, c, b}));
    Undo();
    EXPECT_EQ(alpha, (Channels{a, b, c}));
}

TEST_F(UndoKinds, LayerImageStepExchangesImagesAndMovesTheMask)
{
    CSprite* layer = doc.AddLayer(NewImageLayer("L", 4, 4, 1), -1, FALSE, TRUE);
    layer->SetLayerMask(CChannel::NewSelection(4, 4, &doc));
    CDibImage* old = layer->GetLayerImage();
    CDibImage* resized = NewGreyImage(8, 8, 2, 3, 5);
    layer->SetLayerImage(resized);
    // Here the change comes first, and the step is given the image that was replaced. The pointer
    // comparisons show that the images themselves change hands and are not copied.
    doc.RecordLayerImageUndo(new LayerImageUndo{layer, old}, 47939);
    Undo();
    EXPECT_EQ(layer->GetLayerImage(), old);
    Redo();
    EXPECT_EQ(layer->GetLayerImage(), resized);
    int x, y;
    // The resized image was made at offset (3, 5), and Redo must bring the mask to the same
    // offset.
    layer->GetLayerMask()->GetImage()->GetOffset(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(doc.GetUndoName(), "Layer Resize");
}

TEST_F(UndoKinds, LayerMaskStepsTakeTheMaskAwayAndGiveItBack)
{
    CSprite* layer = doc.AddLayer(NewImageLayer("L"), -1, FALSE, TRUE);
    CChannel* mask = CChannel::NewSelection(4, 3, &doc);
    layer->SetLayerMask(mask);
    layer->m_bMaskEnabled = TRUE;
    // The new mask is already on the layer, so the step starts with a null mask and takes the real
    // one over on Undo.
    doc.RecordMaskUndo(UNDO_KIND_LAYER_MASK_ADD,
                       new LayerMaskUndo{layer, TRUE, FALSE, TRUE, nullptr, 0}, 47944);
    Undo();
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
    Redo();
    EXPECT_EQ(layer->GetLayerMask(), mask);
    EXPECT_TRUE(layer->IsMaskShown());

    // Deleting: the step holds the mask; undone and purged from the redo side, the mask is
    // the layer's again and stays.
    CChannel* detached = layer->DetachMask();
    doc.RecordMaskUndo(UNDO_KIND_LAYER_MASK_REMOVE,
                       new LayerMaskUndo{layer, TRUE, FALSE, FALSE, detached, 1}, 4254);
    Undo();
    EXPECT_EQ(layer->GetLayerMask(), detached);
    doc.OnEditPurgeUndo();
    EXPECT_EQ(layer->GetLayerMask(), detached);
}

TEST_F(UndoKinds, LayerStateStepRestoresTheWholeLayer)
{
    CSprite* layer = doc.AddLayer(NewImageLayer("Kept", 4, 4, 50), -1, FALSE, TRUE);
    doc.RecordLayerStateUndo(layer, "Edit Text");
    layer->StoreOpacity(20);
    layer->ReplaceImage(NewGreyImage(9, 9, 0), nullptr, &doc);
    layer->SetName("Renamed");
    Undo();
    EXPECT_EQ(layer->GetOpacity(), 100);
    EXPECT_EQ(layer->GetWidth(), 4);
    // The name takes no part in the exchange: it stays "Renamed", while opacity and width go back
    // to 100 and 4.
    EXPECT_EQ(layer->GetName(), "Renamed");
    Redo();
    EXPECT_EQ(layer->GetOpacity(), 20);
    EXPECT_EQ(layer->GetWidth(), 9);
    EXPECT_EQ(doc.GetUndoName(), "Edit Text");
}

TEST_F(UndoKinds, ChannelImageStepExchangesTheMask)
{
    CChannel* channel = NewAlpha("A");
    doc.GetAlphaChannels() = {channel};
    CDibImage* old = channel->GetImage();
    auto* replaced = new CDibImage;
    replaced->CreateGrayDIB(4, 4);
    replaced->SetPixel(0, 0, 255);
    channel->SetImage(replaced);
    // The image was swapped by hand, so the bounds kept for the old one must be dropped before
    // IsEmpty is asked. Undo and Redo have to do this on their own, or IsEmpty would answer for
    // the other image.
    channel->InvalidateBounds();
    EXPECT_FALSE(channel->IsEmpty());
    doc.RecordChannelImageUndo(new ChannelImageUndo{channel, old}, 1058);
    Undo();
    EXPECT_EQ(channel->GetImage(), old);
    EXPECT_TRUE(channel->IsEmpty());
    Redo();
    EXPECT_EQ(channel->GetImage(), replaced);
    EXPECT_FALSE(channel->IsEmpty());
}

TEST_F(UndoKinds, FloatTargetAndAnchorSteps)
{
    CSprite* base = doc.AddLayer(NewImageLayer("Base", 4, 4, 10), -1, FALSE, TRUE);
    CDibImage other;
    CSprite* floating = NewImageLayer("Float", 2, 2, 200, 1, 1);
    floating->SetFloatTarget(base->GetImage());
    doc.AddLayer(floating, -1, FALSE, TRUE);
    floating->SaveBackgroundRect(1, 1, 2, 2);

    doc.RecordFloatTargetUndo(floating, 1026);
    floating->SetFloatTarget(&other);
    Undo();
    EXPECT_EQ(floating->GetFloatTarget(), base->GetImage());
    Redo();
    EXPECT_EQ(floating->GetFloatTarget(), &other);
    // Returns the layer to the base image, the target that the anchor step below must restore.
    Undo();

    // Anchoring: the pixels under the layer are put back on redo, kept again on undo.
    doc.RecordAnchorUndo(floating);
    floating->SetFloatTarget(nullptr);
    doc.SetFloatingLayer(nullptr);
    Undo();
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(floating->GetFloatTarget(), base->GetImage());
    EXPECT_EQ(doc.GetActiveLayer(), floating);
    Redo();
    EXPECT_FALSE(floating->IsFloating());
    EXPECT_FALSE(doc.HasFloatingLayer());
}

TEST_F(UndoKinds, BackgroundStepsDoNothingOnceTheLayerNoLongerFloats)
{
    CSprite* base = doc.AddLayer(NewImageLayer("Base", 4, 4, 10), -1, FALSE, TRUE);
    CSprite* floating = NewImageLayer("Float", 2, 2, 200, 1, 1);
    floating->SetFloatTarget(base->GetImage());
    doc.AddLayer(floating, -1, FALSE, TRUE);
    floating->SaveBackgroundRect(1, 1, 2, 2);
    // The base's grey of 10 was saved just before, so Undo can lay it back over the black fill.
    doc.RecordStoreBackgroundUndo(floating);
    base->GetImage()->FillRGB(0, 0, 0);
    Undo();
    EXPECT_EQ(base->GetImage()->GetPixelValue(1, 1), static_cast<LONG>(RGB(10, 10, 10)));
    EXPECT_TRUE(floating->IsTargetRestored());

    floating->SetFloatTarget(nullptr);
    base->GetImage()->FillRGB(0, 0, 0);
    // Redo moves the step back to the undo side so that the following Undo runs it again. With the
    // target gone neither may write to the base, and the pixel stays 0.
    Redo();
    Undo();
    EXPECT_EQ(base->GetImage()->GetPixelValue(1, 1), 0);
}

} // namespace
