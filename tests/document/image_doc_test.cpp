/*
 * Exercises a document's life cycle and state queries: serial numbers, starting values, image
 * ownership, emptying, selection and command enabling. The tests build layers, masks and channels
 * through bare pointers, place them in the document and read the result back through its getters.
 * The message log and the command lock live outside the document, so the tests that use them clear
 * or release them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/MetadataBlock.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "test_support.h"

namespace {

// Gives a 4 by 4 image layer whose mask is tied to doc. The caller gets a bare pointer and has to
// put the layer into that same document's list.
CSprite* NewLayerWithMask(CImageDoc& doc)
{
    auto* layer = new CSprite;
    layer->m_nKind = LAYER_KIND_IMAGE;
    layer->m_pImage = new CDibImage;
    layer->m_pImage->CreateDIB(4, 4, 24);
    layer->m_pMask = CChannel::NewSelection(4, 4, &doc);
    return layer;
}

TEST(ImageDoc, SerialNumbersAreNeverReused)
{
    auto first = std::make_unique<CImageDoc>();
    const int serial = first->GetSerialNumber();
    // Destroyed before the second document exists, so a number handed back on destruction would
    // show up as serial rather than serial + 1.
    first.reset();
    CImageDoc second;
    EXPECT_EQ(second.GetSerialNumber(), serial + 1);
}

TEST(ImageDoc, FreshDocumentDefaults)
{
    CImageDoc doc;
    EXPECT_EQ(doc.GetFileType(), 200);
    EXPECT_TRUE(doc.IsImageMode());
    EXPECT_EQ(doc.GetBitDepth(), 24);
    EXPECT_EQ(doc.GetTiffCompression(), 5);
    EXPECT_EQ(doc.GetActivePathIndex(), -1);
    EXPECT_EQ(doc.GetWorkFileVersion(), 3);
    EXPECT_TRUE(doc.IsUndoEnabled());
    EXPECT_EQ(doc.GetChangeCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.NextPathId(), 1);
    ASSERT_NE(doc.GetOptimizeDlg(), nullptr);
    EXPECT_EQ(doc.GetOptimizeDlg()->GetDocument(), &doc);
    EXPECT_EQ(doc.GetLayerList().GetDocument(), &doc);
}

TEST(ImageDoc, OwnsTheImagesOfItsLayersMasksAndChannels)
{
    CImageDoc doc;
    CSprite* layer = NewLayerWithMask(doc);
    doc.GetLayerList().AddTop(layer);
    CChannel* channel = CChannel::NewSelection(4, 4, &doc);
    doc.GetAlphaChannels().push_back(channel);
    CDibImage stranger;

    EXPECT_TRUE(doc.OwnsImage(layer->GetImage()));
    EXPECT_TRUE(doc.OwnsImage(layer->GetLayerMask()->GetImage()));
    EXPECT_TRUE(doc.OwnsImage(channel->GetImage()));
    EXPECT_FALSE(doc.OwnsImage(&stranger));
    EXPECT_TRUE(doc.IsLayerInStack(layer));
}

TEST(ImageDoc, DeleteContentsEmptiesEverythingAndResets)
{
    // Declared before doc, so it is destroyed after it and still exists while doc is torn down.
    PaletteSet palettes;
    CImageDoc doc;
    doc.GetLayerList().AddTop(NewLayerWithMask(doc));
    doc.FillActivationList();
    doc.GetAlphaChannels().push_back(CChannel::NewSelection(2, 2, &doc));
    doc.GetRetiredLayers().push_back(new CSprite);
    doc.SetSelection(CChannel::NewSelection(2, 2, &doc));
    doc.AddMetadataBlock(metadata_block_new("comment", 1, 3, "hi", 0));
    doc.EnsureGuideList().push_back(new GuideRecord{});
    doc.GetOptimizeDlg()->EnsureCustomPalette();
    doc.SetBitDepth(8);
    doc.DisableUndo();
    // Drops what the setup logged, so that the front entry below is the first message
    // DeleteContents itself sends.
    MessageLog().clear();

    doc.DeleteContents();
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    EXPECT_TRUE(doc.GetActivationList().empty());
    EXPECT_TRUE(doc.GetAlphaChannels().empty());
    EXPECT_TRUE(doc.GetRetiredLayers().empty());
    EXPECT_EQ(doc.GetSelection(), nullptr);
    EXPECT_TRUE(doc.GetMetadataBlocks().empty());
    EXPECT_EQ(doc.GetGuideList(), nullptr);
    EXPECT_EQ(doc.GetOptimizeDlg()->GetCustomPalette(), nullptr);
    EXPECT_EQ(doc.GetBitDepth(), 24);
    EXPECT_TRUE(doc.IsUndoEnabled());
    EXPECT_EQ(LogSummary().front(), "channels:closing");
}

TEST(ImageDoc, SuppressedOrEmptySelectionCountsAsNone)
{
    CImageDoc doc;
    EXPECT_FALSE(doc.HasSelection());
    doc.SetSelection(CChannel::NewSelection(8, 8, &doc));
    EXPECT_FALSE(doc.HasSelection());
    doc.GetSelection()->GetImage()->SetPixel(3, 3, 255);
    // The pixel was written straight into the image, past the channel, so the bounds have to be
    // marked stale before HasSelection can be relied on to see it.
    doc.GetSelection()->InvalidateBounds();
    EXPECT_TRUE(doc.HasSelection());
    doc.SetSelectionSuppressed(TRUE);
    EXPECT_FALSE(doc.HasSelection());
}

TEST(ImageDoc, NewLayerCommandFollowsTheCommandLock)
{
    CImageDoc doc;
    CCmdUI unlocked(ID_LAYER_NEW);
    ASSERT_TRUE(doc.UpdateCommand(&unlocked));
    EXPECT_TRUE(unlocked.enabled);
    // The lock is global, so it is released again before the checks; left on, it would also reach
    // the last check here and later tests.
    SetCommandLock(TRUE);
    CCmdUI locked(ID_LAYER_NEW);
    doc.UpdateCommand(&locked);
    SetCommandLock(FALSE);
    EXPECT_FALSE(locked.enabled);
    EXPECT_TRUE(doc.IsCommandUnlocked());
}

} // namespace
